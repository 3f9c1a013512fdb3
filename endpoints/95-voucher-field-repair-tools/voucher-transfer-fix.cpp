// voucher-transfer-fix: moves every service voucher of one patient
// identification to another.  The walk follows the patient-identification
// key from the source's first voucher and ends at the first voucher of
// another identification; each voucher of the source is listed (its voucher
// key and account key) and rewritten with the target identification.  The
// scan goes on from the key value it read, so a moved voucher is not met
// again, whether the target sorts before or after the source.
//
// The target is checked before anything is read or written: a blank target,
// or one that names no patient of the company's patient file, is refused
// ("KQ-1"), so no voucher is moved to a patient that does not exist.  A
// source with no voucher is answered "KQ-1" / "01" / "voucher-transfer-fix".
// It answers as "invoice-print-header".
// Each voucher moved is committed as it moves: a failure keeps those moved
// before it, and the same request sent again moves the rest.
#include "endpoints/shared/voucher-repair-run.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-pacientes.h"

namespace {
using namespace ips;
using repair::Step;
namespace fs = rec::factura_servicios;

constexpr const char* kTransfer = "voucher-transfer-fix";

void check_target(Request& req, std::string_view target) {
  if (is_blank(target)) req.fail("KQ-1", "PACIENTE DESTINO EN BLANCO", kTransfer);
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  pacientes.error_detail = kTransfer;
  pacientes.open_input();
  bool known = pacientes.read_by_key(target);
  pacientes.close();
  if (!known) req.fail("KQ-1", "NO EXISTE PACIENTE DESTINO", kTransfer);
}

JsonElement element(std::string_view voucher, std::string_view invoice) {
  JsonElement e;
  e.pair("COMPROBANTE", voucher, fs::LLAVE.width).pair("LLAVE_NUM", invoice, fs::FACTURA.width);
  return e;
}

void work(Request& req) {
  const std::string source(req.item("source-id"));
  const std::string target(req.item("target-id"));
  check_target(req, target);

  repair::RepairRun run(req, repair::kWindowDetail);

  run.committing_each_step();
  if (!run.position(5, Relation::Equal, source)) {
    run.close();
    req.fail_kq1("01", kTransfer);
  }
  JsonList list(req, "COMPROBANTES");
  run.walk([&](Record& v) {
    if (v.get(fs::ID_HISTORIA) != source) return Step::End;
    v.put(fs::ID_HISTORIA, target);
    list.add(element(v.get(fs::LLAVE), v.get(fs::FACTURA)));
    return Step::Rewrite;
  });
  list.close(element("", ""));
  run.close();
  req.end_list();
}

const Endpoint kVoucherTransferFix{
    repair::kPrintHeader,
    {kSessionKey, kCompanyDir, kPathPiece, {"source-id", 15}, {"target-id", 15}, {"unused", 7}},
    repair::kRepairFrameCompany,
    work,
    {&rec::ARCHIVO_PACIENTES, &rec::FACTURA_SERVICIOS},
    {answers::kList},
    "Moves a patient identification's vouchers to another patient"};

}  // namespace

IPS_MODULE(kVoucherTransferFix)
