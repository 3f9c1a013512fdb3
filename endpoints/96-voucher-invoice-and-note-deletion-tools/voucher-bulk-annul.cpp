// voucher-bulk-annul: annuls (deletes) every service voucher of one invoice
// in the company's eight class files (KQ-FACSA-0 to -7).  The invoice header
// must exist ("KQ-1" / "01") and not be closed ("KQ-1" / "13": the vouchers
// of a closed invoice stay); each class file is positioned on the invoice key
// and its vouchers of the invoice listed (invoice and voucher key) and
// deleted, file after file.  No voucher of the invoice in any file answers
// "KQ-1" / "08" / "SIN MOV".  Each deletion is committed as it is made, so
// a missing or failing class file is answered with its name, the vouchers
// before it staying deleted and named after its text (" - BORRADOS: "),
// the failing one kept.  The invoice header keeps its totals.
//
// Two annulments of one invoice take turns (each holds the invoice's key in
// the invoice header file from before its first read to its answer).
#include "endpoints/shared/voucher-repair-run.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-numeracion.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
using repair::Step;
namespace fs = rec::factura_servicios;
namespace nu = rec::numeracion;

constexpr const char* kIdentifier = "voucher-bulk-annul";

void work(Request& req) {
  const std::string invoice(req.item("invoice-key"));
  File turn(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  turn.hold(invoice);
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_input();
  if (!numeracion.read_by_key(invoice)) req.fail_kq1("01");
  if (numeracion.rec.get(nu::ESTADO_NUM) == "1") req.fail_kq1("13");
  JsonList list(req, "DATOS", {.close_on_same_line = true});
  bool positioned = false;
  routines::KeptRecords deleted;
  routines::naming_deleted_on_failure(req, deleted, [&] {
    for (char d = '0'; d <= '7'; ++d) {
      repair::RepairRun run(req, voucher_class_file_name(req, d), kIdentifier);
      run.noting_deletions(deleted);
      run.committing_each_step();  // a later failure leaves the vouchers before it deleted
      if (run.position(3, Relation::Equal, invoice)) {
        positioned = true;
        run.walk([&](Record& v) {
          if (v.get(fs::FACTURA) != invoice) return Step::End;
          list.add(JsonElement().pair("LLAVE_NUM", invoice, 7).pair("COMPROBANTE", v, fs::LLAVE));
          return Step::Delete;
        });
      }
      run.close();
    }
  });
  if (!positioned) req.fail_kq1("08", "SIN MOV");
  list.close_line(JsonElement().pair("LLAVE_NUM", "").closed());
  numeracion.close();
  req.end_list();
}

const Endpoint kVoucherBulkAnnul{kIdentifier,
                                 {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}},
                                 repair::kOwnRepairFrameCompany,
                                 work,
                                 {&rec::ARCHIVO_NUMERACION, &rec::FACTURA_SERVICIOS},
                                 {answers::kList},
                                 "Annuls every service voucher of one open invoice"};

}  // namespace

IPS_MODULE(kVoucherBulkAnnul)
