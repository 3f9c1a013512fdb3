// service-code-pass: replaces one procedure code by another in the lines of
// the service vouchers of one class dated within a period.  The eight class
// files "\CONTROL\KQ-FACSA-0.DAT" to "-7.DAT" are walked one after another in
// voucher-date order from the first date to the first voucher dated after the
// last date; in each voucher of the class every line 1 to 30 whose code field
// holds the old code (and five blanks) takes the new code, and a voucher
// that changed is rewritten through the handle it was read by.  Nothing else
// of a voucher changes; neither code is looked up in the procedure
// catalogue, which is only opened.  The answer is "Proceso terminado".
// Each voucher rewritten is committed: a failure (a class file missing
// further on) keeps the vouchers changed before it, and the same request
// sent again changes the rest, those changed holding the old code no more.
//
// A blank old code would match every line that carries no item, a blank new
// code would wipe the code of the lines it matches, and equal codes change
// nothing: such a request is refused ("KQ-1" / "02") before any voucher is
// read.
#include <string>

#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-cups.h"
#include "records/factura-servicios.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "service-code-pass";

void work(Request& req) {
  const std::string first(req.item("first-date"));
  const std::string last(req.item("last-date"));
  const std::string klass(req.item("voucher-class"));
  const std::string old_code = fit(req.item("old-code"), fs::ART(1).width);
  const std::string new_code = fit(req.item("new-code"), fs::ART(1).width);
  if (is_blank(old_code) || is_blank(new_code) || old_code == new_code) req.fail_kq1("02");

  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  cups.open_input();
  bool found = false;
  for (char digit = '0'; digit <= '7'; ++digit) {
    File vouchers(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, digit));
    vouchers.open_io();
    vouchers.rec.put(fs::FECHA, first);
    if (!vouchers.start(2, Relation::GreaterEqual)) {
      if (!found && digit == '7') req.fail_kq1("08");
      vouchers.close();
      continue;
    }
    found = true;
    while (vouchers.next()) {
      Record& v = vouchers.rec;
      if (v.get(fs::FECHA) > std::string_view(last)) break;
      if (v.get(fs::CL) != klass) continue;
      bool changed = false;
      for (int i = 1; i <= fs::kItemLines; ++i) {
        if (v.get(fs::ART(i)) != old_code) continue;
        v.put(fs::ART(i), new_code);
        changed = true;
      }
      if (!changed) continue;
      vouchers.rewrite_must();
      req.commit_writes();
    }
    vouchers.close();
  }
  cups.close();
  answer_done_page(req, "Proceso terminado");
}

constexpr FrameBuild kFrame = frames::current({.missing = missing::vali(), .company_record = true});

const Endpoint kServiceCodePass{kIdentifier,
                                {kSessionKey, kCompanyDir, kPathPiece, {"first-date", 8}, {"last-date", 8},
                                 {"voucher-class", 1}, {"old-code", 12}, {"new-code", 12}},
                                kFrame,
                                work,
                                {&rec::ARCHIVO_CUPS, &rec::FACTURA_SERVICIOS},
                                {answers::record_on(frame_pages::kErrorPage)},
                                "Replaces one procedure code by another in a period's captured vouchers"};

}  // namespace

IPS_MODULE(kServiceCodePass)
