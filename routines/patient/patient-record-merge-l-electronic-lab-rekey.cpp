// patient-record-merge-L: an origin patient's vouchers and their electronic
// laboratory results given to a destination patient.

#include "routines/patient/patient-record-merge-l-electronic-lab-rekey.h"

#include "records/factura-servicios.h"
#include "records/resultados-lab-el.h"
#include "routines/common/record-rekey-move.h"
#include "routines/patient/patient-merge-moves.h"

namespace ips::routines {

namespace {
// The block's fields are fixed-length and carry no terminator, so the length has to be given.
std::string_view view(const char* p, size_t n) { return std::string_view(p, n); }
}  // namespace

void PATIENT_RECORD_MERGE_L(Request& req, PatientRecordMergeLBlock& b) {
  namespace el = rec::resultados_lab_el;
  // Success is set first and only the catch below changes it, so an origin without vouchers also
  // returns "00".
  move_text(b.code, 2, "00");
  try {
    File vouchers(req, rec::FACTURA_SERVICIOS, NameField(100, view(b.voucher_file, 100)));
    File results(req, rec::RESULTADOS_LAB_EL, NameField(100, view(b.results_file, 100)));
    vouchers.routine = true;
    results.routine = true;
    vouchers.open_io();
    results.open_io();
    PatientMoves moves(req, view(b.origin, 15), view(b.destination, 15));
    const VoucherStamp stamp{std::string(view(b.operator_code, 4)), std::string(view(b.date, 8)),
                             std::string(view(b.time, 4))};
    // Runs for each voucher after its rewrite. The return inside ends the work for that voucher
    // only, one without results, and the voucher scan goes on.
    moves.vouchers(vouchers, stamp, [&](const Record& v) {
      const std::string key(v.key(0));
      results.rec.clear();
      results.rec.put(el::COMPROBANTE, key);
      if (!results.start(0, Relation::Equal, 9)) return;
      // Stops at the first result that belongs to another voucher.
      while (results.next() && results.rec.get(el::COMPROBANTE) == key) {
        Record moved = results.rec;
        moved.put(el::ID_PACIENTE, moves.destination());
        // No log is passed here, so these changes do not appear in moves.log(), which notes the
        // voucher moves.
        rekey_in_place(req, results, moved);
      }
    });
    vouchers.close();
    results.close();
  } catch (const RoutineFailure& f) {
    move_text(b.code, 2, f.status.str());
    move_text(b.message, 100, f.name);
  }
}

}  // namespace ips::routines
