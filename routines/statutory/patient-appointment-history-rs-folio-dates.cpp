// patient-appointment-history-RS: the first clinical-history folio of a patient on a date.

#include <cstring>

#include "records/archivo-usuarios.h"
#include "records/historia-clinica.h"
#include "routines/call-block.h"
#include "routines/statutory/patient-appointment-history-care-dates.h"
#include "routines/statutory/statutory-plain-lines.h"
#include "routines/statutory/statutory-routine-files.h"

namespace ips::routines {

namespace h = rec::historia_clinica;

// Looks for a patient's first folio on a date and copies its date and time to the block. The folio
// passed in decides where the scan starts: at that folio, or at the patient's first one when its
// number is zero. From there the file is read in key order until a date matches or the patient
// changes; with no match the outputs keep their zeros.
PatientAppointmentHistoryRsBlock::PatientAppointmentHistoryRsBlock() { blank_block(*this); }

void PATIENT_APPOINTMENT_HISTORY_RS(Request& req, PatientAppointmentHistoryRsBlock& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string patient(b.patient, 15), folio(b.folio, 8), date(b.date, 8);
  try {
    Record company(rec::ARCHIVO_USUARIOS);
    plain::read_company(req, server, directory, company);
    File historias(req, rec::HISTORIA_CLINICA, statutory::data_file(server, "\\PROG\\DATOS\\KQ-HCAPER.S17"));
    historias.routine = true;
    std::memcpy(b.folio_date, "00000000", 8);
    std::memcpy(b.folio_time, "0000", 4);
    historias.open_input();
    Record& r = historias.rec;
    r.clear();
    r.put(h::ID_PACIENTE, patient);
    // The number is the last six characters: "  000123" gives 123 and "  000000" gives 0.
    const bool from_folio = read_unsigned(folio.data() + 2, 6, 0).to_int() > 0;
    bool positioned;
    if (from_folio) {
      r.put(h::FOLIO, folio);
      // Asks for this exact patient and folio: a folio not on file means no scan at all, even if
      // the patient has later ones.
      positioned = historias.start(0, Relation::Equal);
    } else {
      // Compares the 15 patient characters only, so the folio part of the key does not count.
      positioned = historias.start(0, Relation::Equal, 15);
    }
    if (positioned) {
      while (historias.next() && r.get(h::ID_PACIENTE) == patient) {
        if (r.get(h::DATE) != date) continue;
        std::memcpy(b.folio_date, r.get(h::DATE).data(), 8);
        std::memcpy(b.folio_time, r.get(h::TIME).data(), 4);
        break;
      }
    }
    historias.close();
  } catch (const RoutineFailure& failure) {
    plain::failure_code(b.code, failure.status);
    plain::failure_message(b.message, failure.name);
  }
}

}  // namespace ips::routines
