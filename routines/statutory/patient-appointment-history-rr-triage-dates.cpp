// patient-appointment-history-RR: the attention of a patient's priority-2 triage entered on a date.

#include <cstring>

#include "records/archivo-triage.h"
#include "records/archivo-usuarios.h"
#include "routines/call-block.h"
#include "routines/statutory/patient-appointment-history-care-dates.h"
#include "routines/statutory/statutory-plain-lines.h"
#include "routines/statutory/statutory-routine-files.h"

namespace ips::routines {

namespace t = rec::triage;

// Finds a patient's priority-2 triage for an arrival date and copies when it was attended and its
// folio. After the company record is read, the triage file is positioned on the patient through
// alternate key 1 and read until the patient changes. The constructor gives the folio a zero
// number after two blanks, which stands unless a match replaces it.
PatientAppointmentHistoryRrBlock::PatientAppointmentHistoryRrBlock() {
  blank_block(*this);
  std::memcpy(folio, "  000000", 8);
}

void PATIENT_APPOINTMENT_HISTORY_RR(Request& req, PatientAppointmentHistoryRrBlock& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string patient(b.patient, 15), entry(b.entry_date, 8);
  try {
    Record company(rec::ARCHIVO_USUARIOS);
    plain::read_company(req, server, directory, company);
    File triages(req, rec::ARCHIVO_TRIAGE, statutory::data_file(server, "\\PROG\\DATOS\\KQ-TRIAG.S17"));
    triages.routine = true;
    // Only the date and time are reset here, so a reused block keeps its earlier folio when
    // nothing matches.
    std::memcpy(b.attention_date, "00000000", 8);
    std::memcpy(b.attention_time, "0000", 4);
    triages.open_input();
    Record& r = triages.rec;
    r.clear();
    r.put(t::PATIENT_IDENTIFIER, patient);
    if (triages.start(1, Relation::Equal)) {
      while (triages.next() && r.get(t::PATIENT_IDENTIFIER) == patient) {
        if (r.get(t::ARRIVAL_DATE) != entry || r.whole(t::PRIORITY) != 2) continue;
        std::memcpy(b.attention_date, r.get(t::ATTENTION_DATE).data(), 8);
        // The time is taken as one run of four bytes from the hour's offset, so it depends on what
        // the record holds right after the hour.
        std::memcpy(b.attention_time, r.bytes(t::ATTENTION_HOUR.offset, 4).data(), 4);
        // No break follows: a later match overwrites all three outputs.
        std::memcpy(b.folio, r.get(t::FOLIO).data(), 8);
      }
    }
    triages.close();
  } catch (const RoutineFailure& failure) {
    plain::failure_code(b.code, failure.status);
    plain::failure_message(b.message, failure.name);
  }
}

}  // namespace ips::routines
