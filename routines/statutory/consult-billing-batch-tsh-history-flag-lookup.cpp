// consult-billing-batch-TSH: a folio's hypothyroidism flag on a reference date.

#include "routines/statutory/consult-billing-batch-tsh-history-flag-lookup.h"

#include "records/historia-clinica.h"
#include "routines/call-block.h"
#include "routines/statutory/prevention-routine-kit.h"
#include "routines/statutory/statutory-routine-files.h"

namespace ips::routines {

namespace h = rec::historia_clinica;

// Copies one flag digit from a patient's history folio of a given date into the block, going
// through that patient's folios in key order until the date matches.
ConsultBillingBatchTshBlock::ConsultBillingBatchTshBlock() {
  blank_block(*this);
  flag[0] = '0';
}

void CONSULT_BILLING_BATCH_TSH(Request& req, ConsultBillingBatchTshBlock& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string patient(b.patient, 15), date(b.date, 8);
  File historias(req, rec::HISTORIA_CLINICA, statutory::data_file(server, "\\PROG\\DATOS\\KQ-HCAPER.S17"));
  historias.routine = true;
  try {
    prevention::read_company_first(req, server, directory);
    historias.open_input();
    Record& r = historias.rec;
    r.clear();
    r.put(h::ID_PACIENTE, patient);
    if (historias.start(0, Relation::Equal, 15)) {
      while (historias.next() && r.get(h::ID_PACIENTE) == patient) {
        // Folios of other dates leave the flag alone, so with the constructor's preset a 0 may
        // mean a folio that says 0 or no folio of that date.
        if (r.get(h::DATE) != date) continue;
        // The first folio of the date decides: a 0 ends the scan too, even if a later folio of the
        // same day holds another digit.
        b.flag[0] = as_digit(r.get(h::TSH_FLAG)[0]);
        break;
      }
    }
    historias.close();
  } catch (const RoutineFailure& failure) {
    prevention::fail_block(b.code, b.message, failure);
  }
}

}  // namespace ips::routines
