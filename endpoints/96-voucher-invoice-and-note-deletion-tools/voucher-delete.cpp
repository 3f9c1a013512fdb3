// voucher-delete: deletes the service vouchers of one invoice, narrowed by
// voucher prefix ("**": any) and voucher class ("*": any).  The invoice
// header must exist ("KQ-1" / "01") and not be closed ("KQ-1" / "13"), and a
// voucher must carry the invoice ("KQ-1" / "08"); then the vouchers of the
// invoice are walked along the invoice key and each one the filters select
// is listed (the invoice and the voucher key) and deleted.  The work is done
// at once: the front end asks before it calls.  The invoice header keeps its
// totals; the list names what went, for the totals rebuild to follow.
//
// Two deletions of one invoice take turns: each holds the invoice's key in
// the invoice header file from before its first read to its answer, so the
// second finds what the first left, as a repeat after it does.  Each
// deletion is committed as it is made: a failure after vouchers went leaves
// them deleted and names them after its text (" - BORRADOS: ").
#include "endpoints/shared/voucher-repair-run.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
using repair::Step;
namespace fs = rec::factura_servicios;
namespace nu = rec::numeracion;

constexpr const char* kIdentifier = "voucher-delete";

void work(Request& req) {
  const std::string prefix(req.item("voucher-prefix"));
  const std::string klass(req.item("voucher-class"));
  const std::string invoice(req.item("invoice-key"));

  File turn(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  turn.hold(invoice);
  repair::RepairRun run(req, kIdentifier);
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_input();
  if (!numeracion.read_by_key(invoice)) req.fail_kq1("01");
  if (numeracion.rec.get(nu::ESTADO_NUM) == "1") req.fail_kq1("13");
  numeracion.close();
  if (!run.position(3, Relation::Equal, invoice)) req.fail_kq1("08");
  JsonList list(req, "DATOS", {.close_on_same_line = true});
  routines::KeptRecords deleted;
  run.noting_deletions(deleted);
  run.committing_each_step();  // a later failure leaves the vouchers before it deleted
  routines::naming_deleted_on_failure(req, deleted, [&] {
    run.walk([&](Record& v) {
      if (v.get(fs::FACTURA) != invoice) return Step::End;
      if (prefix != "**" && v.get(fs::SUC) != prefix) return Step::Pass;
      if (klass != "*" && v.get(fs::LLAVE).substr(2, 1) != klass) return Step::Pass;
      list.add(JsonElement().pair("FACTURA", invoice, 7).pair("COMPROBANTE", v, fs::LLAVE));
      return Step::Delete;
    });
  });
  list.close_line(JsonElement().pair("LLAVE_NUM", "").closed());
  run.close();
  req.end_list();
}

const Endpoint kVoucherDelete{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"voucher-prefix", 2}, {"voucher-class", 1}, {"invoice-key", 7}},
    repair::kOwnRepairFrameCompany,
    work,
    {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_NUMERACION},
    {answers::kList},
    "Deletes the service vouchers of one open invoice by prefix and class"};

}  // namespace

IPS_MODULE(kVoucherDelete)
