// voucher-copy-fix: the sign repair of the drug return vouchers of one year
// (the setting voucher-copy-fix-year, 2020 by default).  The walk starts at
// the first voucher dated on or after the year's first day and reads on in
// date order to the end of the file; every voucher of class 0 in state "2"
// (a return) dated in the year has each of its lines 1 to 30 whose value is
// below zero turned: value and quantity multiplied by -1.  Each turned line
// is listed (voucher key, the first 9 characters of the article code, the
// new value edited) and every selected voucher is rewritten.  A second run
// finds no negative value and lists nothing.
//
// The voucher file is opened a second time beside the first, as the tool
// always has (nothing goes through that handle).  No voucher from the year
// on answers "KQ-1" / "08" / "voucher-window-fix".  It answers as
// "invoice-print-header".
// Each voucher rewritten is committed: a failure keeps the vouchers turned
// before it, and a second run turns the rest (none turned twice).
#include "endpoints/shared/voucher-repair-run.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
using repair::Step;
namespace fs = rec::factura_servicios;

// A sign place (blank: the value listed is above zero), the magnitude at 12
// whole places with its leading zeros as blanks, "." and two decimals, and
// the two blanks that follow it in the list.
std::string listed_value(const Decimal& v) { return std::string(v.negative() ? "-" : " ") + edited_amount(v, 12) + "  "; }

void work(Request& req) {
  const std::string year = fit(Request::setting("voucher-copy-fix-year", "2020"), 4);

  repair::RepairRun run(req, repair::kWindowDetail);

  run.committing_each_step();
  File second(req, rec::FACTURA_SERVICIOS, single_voucher_file_name(req));
  second.error_detail = repair::kWindowDetail;
  second.open_io();
  if (!run.position(2, Relation::GreaterEqual, year + "0101")) {
    run.close();
    req.fail_kq1("08", repair::kWindowDetail);
  }
  JsonList list(req, "DATOS", {.close_on_same_line = true});
  run.walk([&](Record& v) {
    if (digit_value(v.get(fs::CL)[0]) != 0 || v.get(fs::TIPO_DR) != "2") return Step::Pass;
    if (v.num(fs::FECHA_ANO) != text_to_number(year)) return Step::Pass;
    for (int i = 1; i <= repair::kRepairLines; ++i) {
      Decimal value = v.num(fs::VLR(i));
      if (!value.negative()) continue;
      v.set(fs::VLR(i), -value);
      v.set(fs::CANT(i), -v.num(fs::CANT(i)));
      JsonElement e;
      e.pair("LLAVE_NUM", v, fs::LLAVE)
          .pair("ARTICULO", v.get(fs::ART(i)).substr(0, 9), 9)
          .pair("VALOR", listed_value(v.num(fs::VLR(i))));
      list.add(e);
    }
    return Step::Rewrite;  // every selected voucher, turned or not
  });
  list.close_line(JsonElement().pair("LLAVE_NUM", "").closed());
  run.close();
  second.close();
  req.end_list();
}

const Endpoint kVoucherCopyFix{repair::kPrintHeader,
                               {kSessionKey, kCompanyDir, kPathPiece},
                               repair::kRepairFrameCompany,
                               work,
                               {&rec::FACTURA_SERVICIOS},
                               {answers::kList},
                               "Turns the negative line values of a year's drug returns"};

}  // namespace

IPS_MODULE(kVoucherCopyFix)
