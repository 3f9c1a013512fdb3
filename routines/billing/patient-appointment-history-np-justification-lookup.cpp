// patient-appointment-history-NP: a patient's justification of a drug outside the benefit plan.

#include "routines/billing/patient-appointment-history-np-justification-lookup.h"

#include <cstring>

#include "records/archivo-nopos.h"
#include "records/archivo-usuarios.h"
#include "routines/call-block.h"

namespace ips::routines {

namespace np = rec::nopos;

// Picks one patient's last record in key order that is not dated after a reference date, and
// returns its diagnosis, daily dose and days as fixed-width text. The caller fills the inputs, the
// routine opens its two files one after the other, and the getters decode the results afterwards.
// Results gather in local variables and reach the block once both files have closed.
JustificationBlock::JustificationBlock() { blank_block(*this); }

namespace {

NameField company_file(const JustificationBlock& b) {
  NameField n(100, rtrim(std::string_view(b.server, sizeof b.server)));
  n.append_path_item(rtrim(std::string_view(b.directory, sizeof b.directory)));
  n.append("\\CONTROL\\KQ-ARCHUSU.DAT");
  return n;
}

NameField justifications(const JustificationBlock& b) {
  NameField n(100, rtrim(std::string_view(b.server, sizeof b.server)));
  n.append("\\PROG\\DATOS\\KQ-NOPOS.S17");
  return n;
}

}  // namespace

void PATIENT_APPOINTMENT_HISTORY_NP(Request& req, JustificationBlock& b) {
  std::memcpy(b.code, "00", 2);
  const std::string patient(b.patient, sizeof b.patient), date(b.date, sizeof b.date);
  File usuarios(req, rec::ARCHIVO_USUARIOS, company_file(b));
  File nopos(req, rec::ARCHIVO_NOPOS, justifications(b));
  // Set before the first open, so that a failure of either file arrives as the RoutineFailure
  // caught below.
  usuarios.routine = nopos.routine = true;
  try {
    usuarios.open_input();
    usuarios.rec.clear();
    usuarios.next();  // an empty file ends the read quietly
    usuarios.close();

    nopos.open_input();
    Record& r = nopos.rec;
    r.initialize();
    r.put(np::ID_PACIENTE, patient);
    std::string diagnosis(4, ' '), dose = "0000", days = "000";
    if (nopos.start(0, Relation::Equal, 15)) {
      while (nopos.next() && r.get(np::ID_PACIENTE) == patient) {
        // Skips rather than ends the walk, since the folio precedes the date in the key and a
        // later folio may carry an earlier date. Each match replaces the one before: dates
        // 20240105, 20240301 and 20240110 against 20240131 leave the third.
        if (std::string_view(date) < r.get(np::ALTERNA_2)) continue;  // dated after the reference date
        diagnosis = r.str(np::DIAGNOSTICO);
        dose = unsigned_image(r.get(np::DOSIS_DIA));
        days = unsigned_image(r.get(np::DIAS));
      }
    }
    nopos.close();
    std::memcpy(b.diagnosis, diagnosis.data(), 4);
    std::memcpy(b.dose, dose.data(), 4);
    std::memcpy(b.days, days.data(), 3);
  } catch (const RoutineFailure& failure) {
    // The files still open are closed as the File objects end.
    std::memcpy(b.code, failure.status.str().data(), 2);
    move_text(b.message, sizeof b.message, failure.name.substr(0, 70));
  }
}

}  // namespace ips::routines
