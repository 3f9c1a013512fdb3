// appointment-voucher-link: links appointments to the service vouchers that
// billed them.  Every voucher from a start date to the end of the voucher
// file, in date order, names the appointment of the requested appointment
// date with its professional (the attending one, as ten digits), patient,
// class, procedure (the first line's) and prefix; when that appointment is
// on file it takes the voucher's number and is rewritten, and the voucher's
// key is listed.  An appointment already linked gets the later voucher's
// number; vouchers dated after the appointment date are tried too.  No
// voucher from the start date answers "KQ-1" / "08".
//
// Its answers carry the invoice print's identifier, the errors of its two
// files the voucher-window identifier.  The slot is a number: 0 to 14 and
// 90 to 99 the common agenda, 15 to 89 its own.
#include "endpoints/shared/agenda-file.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-citas.h"
#include "records/factura-servicios.h"

namespace {
using namespace ips;
namespace c = rec::citas;
namespace fs = rec::factura_servicios;

constexpr const char* kFileDetail = "voucher-window-fix";
// The procedure of the voucher's first line: its group and code.
constexpr Field kProcedure = text(fs::line_at(1) + 5, 12, "cups");
constexpr int kDateKey = 2;

void work(Request& req) {
  const std::string date = fit(req.item("appointment-date"), 8);
  File citas(req, rec::ARCHIVO_CITAS, numbered_agenda_file(req, req.item_number("agenda-slot")));
  File facturas(req, rec::FACTURA_SERVICIOS, req.company_name(rec::FACTURA_SERVICIOS.default_name));
  citas.error_detail = kFileDetail;
  facturas.error_detail = kFileDetail;
  citas.open_io();
  facturas.open_input();

  facturas.rec.put(fs::FECHA, fit(req.item("start-date"), 8));
  if (!facturas.start(kDateKey, Relation::GreaterEqual)) {
    facturas.close();
    citas.close();
    req.fail("KQ-1", "08", kFileDetail);
  }
  JsonList list(req, "CITAS", {.close_on_same_line = true});
  while (facturas.next()) {
    const Record& voucher = facturas.rec;
    const std::string key = date + digits(voucher.whole(fs::MED_OTR), 10) + voucher.str(fs::ID_HISTORIA) +
                            voucher.str(fs::CL) + voucher.str(kProcedure) + voucher.str(fs::SUC);
    citas.rec.initialize();
    if (!citas.read_by_key(key)) continue;
    citas.rec.put(c::COMPROB, voucher.get(fs::NRO));
    citas.rewrite_must();
    req.commit_writes();  // a later failure leaves it linked; a second run links the same
    list.add(JsonElement().pair("COMPROB", voucher, fs::LLAVE));
  }
  list.close_line(JsonElement().pair("LLAVE_NUM", "").closed());
  facturas.close();
  citas.close();
  req.end_list();
}

const Endpoint kEndpoint{"invoice-print-header",
                         {kSessionKey, kCompanyDir, kPathPiece, {"agenda-slot", 2, true}, {"start-date", 8},
                          {"appointment-date", 8}},
                         frames::kSessionEqualCompanyDescribedAllSlashes,
                         work,
                         {&rec::ARCHIVO_CITAS, &rec::FACTURA_SERVICIOS},
                         {answers::kList},
                         "Repairs the link between booked appointments and the service vouchers that billed them"};
}  // namespace

IPS_MODULE(kEndpoint)
