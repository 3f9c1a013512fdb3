// BUSC-TRA-TER-ODO: the dental treatments finished in a period, by the patients' user type.

#include "routines/clinical-billing/busc-tra-ter-odo-finished-dental-treatments.h"

#include <cstring>

#include "records/archivo-pacientes.h"
#include "records/evolucion-odontologia.h"
#include "routines/call-block.h"

namespace ips::routines {

namespace ev = rec::evolucion_odontologia;

FinishedTreatmentsBlock::FinishedTreatmentsBlock() { blank_fields(*this); }

void FinishedTreatmentsBlock::clear_counts() {
  move_unsigned(count, sizeof count, 0, Decimal());
  for (int n = 1; n <= 4; ++n) set_total(n, Decimal());
}

namespace {

constexpr int kDateKey = 2;

// The notes: the server prefix and "\PROG\DATOS\KQ-ODEVO.S17".
NameField notes_name(const FinishedTreatmentsBlock& b) {
  NameField n(100, rtrim(std::string_view(b.server, sizeof b.server)));
  n.append("\\PROG\\DATOS\\KQ-ODEVO.S17");
  return n;
}

// The patients: the server prefix, the company directory (a path piece
// that leaves no share) and "\CONTROL\KQ-PACIE.DAT".
NameField patients_name(const FinishedTreatmentsBlock& b) {
  NameField n(100, rtrim(std::string_view(b.server, sizeof b.server)));
  n.append_path_item(rtrim(std::string_view(b.directory, sizeof b.directory)));
  n.append("\\CONTROL\\KQ-PACIE.DAT");
  return n;
}

// The total of a user type.
int total_of(char user_type) {
  switch (user_type) {
    case 'V': return 1;
    case 'S': return 2;
    case 'C': return 3;
    default: return 4;
  }
}

}  // namespace

void BUSC_TRA_TER_ODO(Request& req, FinishedTreatmentsBlock& b) {
  const std::string from(b.start, sizeof b.start), to(b.end, sizeof b.end);
  File notes(req, rec::EVOLUCION_ODONTOLOGIA, notes_name(b));
  File patients(req, rec::ARCHIVO_PACIENTES, patients_name(b));
  notes.routine = patients.routine = true;
  try {
    notes.open_input();
    patients.open_input();
    Record& n = notes.rec;
    n.initialize();
    n.put(ev::DATE, from);
    if (notes.start(kDateKey, Relation::GreaterEqual)) {
      b.clear_counts();
      long long count = 0;
      while (notes.next()) {
        if (n.get(ev::DATE) > std::string_view(to)) continue;
        if (n.get(ev::FINISHED) != "S") continue;
        int total = 4;
        if (patients.read_by_key(n.get(ev::ID_PACIENTE))) {
          total = total_of(patients.rec.get(rec::pacientes::TIPO)[0]);
          count = (count + 1) % 10000;
        }
        b.set_total(total, b.total(total) + Decimal(100, 2));
        move_unsigned(b.count, sizeof b.count, 0, Decimal::whole(count));
      }
    }
    notes.close();
    patients.close();
  } catch (const RoutineFailure& failure) {
    // The files still open are closed as the File objects end.
    std::memcpy(b.code, failure.status.str().data(), 2);
    move_text(b.message, sizeof b.message, failure.name.substr(0, 70));
  }
}

}  // namespace ips::routines
