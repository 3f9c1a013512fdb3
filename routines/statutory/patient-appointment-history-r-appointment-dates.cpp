// patient-appointment-history-R: the dates of a patient's appointment with a professional on a date.

#include <cstring>

#include "records/archivo-citas.h"
#include "records/archivo-usuarios.h"
#include "routines/call-block.h"
#include "routines/statutory/patient-appointment-history-care-dates.h"
#include "routines/statutory/statutory-plain-lines.h"
#include "routines/statutory/statutory-routine-files.h"

namespace ips::routines {

namespace c = rec::citas;

// Finds a patient's appointment with a professional on a date and copies three of its dates to the
// block. The year picks the appointment book through appointment_book_of; the routine reads the
// company record, then walks the patient's entries in that book by alternate key 2 and filters
// them by date and professional. A RoutineFailure from these steps ends up as the block's code and
// message.
PatientAppointmentHistoryRBlock::PatientAppointmentHistoryRBlock() { blank_block(*this); }

std::string appointment_book_of(std::string_view year) {
  long long y = text_to_unsigned_whole(year).to_int();
  // "23" names KQ-AGEND23.S19, while "07" and "95" both name KQ-AGEND00.S19.
  std::string yy = (y >= 15 && y <= 89) ? digits(y, 2) : "00";
  return "\\PROG\\DATOS\\KQ-AGEND" + yy + ".S19";
}

void PATIENT_APPOINTMENT_HISTORY_R(Request& req, PatientAppointmentHistoryRBlock& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string patient(b.patient, 15), date(b.date, 8);
  const long long professional = read_unsigned(b.professional, 10, 0).to_int();
  try {
    Record company(rec::ARCHIVO_USUARIOS);
    plain::read_company(req, server, directory, company);
    File citas(req, rec::ARCHIVO_CITAS, statutory::data_file(server, appointment_book_of({b.year, 2})));
    citas.routine = true;
    // Set after the company record is read, so a failure there leaves the outputs as passed.
    for (char* out : {b.requested, b.assigned, b.third}) std::memcpy(out, "00000000", 8);
    citas.open_input();
    Record& r = citas.rec;
    r.clear();
    r.put(c::PACIENTE, patient);
    if (citas.start(2, Relation::Equal)) {
      while (citas.next() && r.get(c::PACIENTE) == patient) {
        // The professional is compared as a number, so leading zeros make no difference.
        if (r.get(c::FECHA) != date || r.whole(c::MEDICO) != professional) continue;
        // The loop goes on after a match, so the last one in key order stands.
        std::memcpy(b.requested, r.get(c::FECHA_ELAB).data(), 8);
        std::memcpy(b.assigned, r.get(c::FECHA).data(), 8);
        std::memcpy(b.third, r.get(c::FECHA_SOLIC).data(), 8);
      }
    }
    citas.close();
  } catch (const RoutineFailure& failure) {
    plain::failure_code(b.code, failure.status);
    plain::failure_message(b.message, failure.name);
  }
}

}  // namespace ips::routines
