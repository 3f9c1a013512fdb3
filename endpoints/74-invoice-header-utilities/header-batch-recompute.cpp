// header-batch-recompute: the values of the active invoice headers of one
// prefix ("*": every prefix) opened and closed within a date range
// recomputed from their vouchers, one bill-value-totals call each with the
// control record's year, answered "Proceso Terminado".  An invalid prefix
// selector recomputes nothing; no header opened from the from date on is
// "KQ-1" / "08"; a failing call ends the request "KQ-2" with its code and
// message, the headers before it staying recomputed.  The selection is the
// routine's of the same name (routines/billing/header-batch-recompute.h).
#include <cstring>
#include <string>

#include "frame/endpoint.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/regcont.h"
#include "routines/billing/header-batch-recompute.h"
#include "routines/billing/invoice-totals.h"

namespace {
using namespace ips;

constexpr const char* kIdentifier = "header-batch-recompute";

void work(Request& req) {
  routines::InvoiceBlock call;
  call.set_server(req.server_name(30).name());
  call.set_directory("\\" + std::string(req.company_dir()));

  // The control record's year; a file without a record is answered as its "10".
  File regcont(req, rec::REGCONT, req.company_name(rec::REGCONT.default_name));
  regcont.open_input();
  if (!regcont.next()) regcont.check(files::Status::of("10"));
  const std::string year(regcont.rec.get(rec::regcont::ANO));
  regcont.close();

  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_input();
  const char selector = req.item("prefix")[0];
  if (routines::valid_batch_prefix(selector)) {
    const bool any = routines::walk_batch_selection(
        numeracion, selector, req.item("from-date"), req.item("to-date"), [&](std::string_view invoice) {
          routines::reset_return(call);
          call.set_invoice(invoice);
          routines::BILL_VALUE_TOTALS(req, call, year);
          if (call.failed()) req.fail("KQ-2", call.return_code(), call.file_message());
          req.commit_writes();  // each header stored on its own: a later failure leaves it recomputed
        });
    if (!any) req.fail_kq1("08");
  }
  numeracion.close();
  req.line("Proceso Terminado");
  req.end_list();
}

const Endpoint kRecompute{kIdentifier,
                          {kSessionKey, kCompanyDir, kPathPiece, {"prefix", 1}, {"from-date", 8}, {"to-date", 8}},
                          frames::newest({.session_equal = true,
                                          .missing = missing::kq2_identified(missing::kUsers),
                                          .company_record = true,
                                          .description_names = true}),
                          work,
                          {&rec::REGCONT, &rec::ARCHIVO_NUMERACION, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_USUARIOS},
                          {answers::kList},
                          "Recomputes the values of a prefix's active headers of a date range from their vouchers"};

}  // namespace

IPS_MODULE(kRecompute)
