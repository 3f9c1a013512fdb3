// voucher-bulk-fix-three: brings the patient identification of every service
// voucher of the company to the repair tools' form (its characters other
// than blanks and NUL bytes right-aligned, "0" in front: the routine
// nit-check-digit, which the invoice header repair shares).  The whole
// voucher file is walked in voucher-key order and every voucher rewritten;
// the identification is an alternate key, the walk follows the prime key, so
// no voucher is met twice.  The answer names no voucher: an empty list.
// Each voucher rewritten is committed: a failure keeps those before it in
// their new form, and a second run walks the file again and finishes.
#include "endpoints/shared/voucher-repair-run.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "routines/words/nit-check-digit.h"

namespace {
using namespace ips;
using repair::Step;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "voucher-bulk-fix-three";

void work(Request& req) {
  repair::RepairRun run(req, kIdentifier);
  run.committing_each_step();
  run.walk([&](Record& v) {
    v.put(fs::ID_HISTORIA, routines::zero_filled_patient_id(v.get(fs::ID_HISTORIA)));
    return Step::Rewrite;  // also when it was in that form already
  });
  JsonList list(req, "DATOS", {.close_on_same_line = true});
  list.close_line(JsonElement().pair("LLAVE_NUM", "").closed());
  run.close();
  req.end_list();
}

const Endpoint kVoucherBulkFixThree{kIdentifier,
                                    {kSessionKey, kCompanyDir, kPathPiece},
                                    repair::kOwnRepairFrameCompany,
                                    work,
                                    {&rec::FACTURA_SERVICIOS},
                                    {answers::kList},
                                    "Brings every patient identification of the vouchers to its zero-filled form"};

}  // namespace

IPS_MODULE(kVoucherBulkFixThree)
