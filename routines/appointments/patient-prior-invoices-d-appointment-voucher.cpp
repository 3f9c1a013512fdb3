// patient-prior-invoices-D: whether an appointment's service voucher exists and counts.

#include "routines/appointments/patient-prior-invoices-d-appointment-voucher.h"

#include "records/factura-servicios.h"
#include "routines/call-block.h"
#include "vocabulary/fixed.h"

namespace ips::routines {

namespace f = rec::factura_servicios;

// Number of the key that groups vouchers by patient; the read loop below relies on that grouping.
constexpr int kPatientKey = 5;

AppointmentVoucherBlock::AppointmentVoucherBlock() { blank_block(*this); }

void PATIENT_PRIOR_INVOICES_D(Request& req, AppointmentVoucherBlock& b) {
  // Stays "0" only when a file failure ends the call; each normal return sets "1".
  b.found[0] = '0';
  const std::string patient(b.patient, sizeof b.patient);
  // Both texts have fifteen digits, so comparing them as text orders them as numbers: 99 returns
  // here with the other outputs untouched, 100 is searched.
  if (all_digits(patient) && patient < "000000000000100") {
    b.found[0] = '1';
    return;
  }
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string_view voucher(b.voucher, sizeof b.voucher), date(b.date, sizeof b.date);
  try {
    bool patient_seen = false;  // some file holds a voucher of the patient
    // Each file is opened and closed in turn, and a match returns at once, leaving the later files
    // unopened.
    for (char digit = '0'; digit <= '7'; ++digit) {
      File facturas(req, rec::FACTURA_SERVICIOS,
                    routine_file_name(server, directory, std::string("\\CONTROL\\KQ-FACSA-") + digit + ".DAT"));
      facturas.routine = true;
      facturas.open_input();
      facturas.rec.put(f::ID_HISTORIA, patient);
      if (facturas.start(kPatientKey, Relation::Equal)) {
        patient_seen = true;
        // Reading on can pass into the next patient's vouchers, so the identification is checked
        // on each record.
        while (facturas.next() && facturas.rec.get(f::ID_HISTORIA) == patient) {
          const Record& v = facturas.rec;
          if (v.get(f::FECHA_ING_ESTAD) != date || v.get(f::NRO) != voucher) continue;
          move_text(b.third_party, sizeof b.third_party, v.get(f::NIT));
          b.invoiced[0] = v.num(f::NRO_CTA) > Decimal() ? '0' : '1';
          // With state 2 the attention state keeps what the caller set.
          if (digit_value(v.get(f::PUERTA_ESTAD)[0]) != 2) b.attention[0] = 'F';
          b.found[0] = '1';
          facturas.close();
          return;
        }
      }
      facturas.close();
    }
    // Not in any file: a patient of no voucher at all is answered blank; one
    // whose vouchers are others keeps what the caller set.
    if (!patient_seen) {
      move_text(b.third_party, sizeof b.third_party, "");
      b.invoiced[0] = '0';
      b.attention[0] = ' ';
    }
    // Set here too, so "1" tells that the lookup finished, not that the voucher exists.
    b.found[0] = '1';
  } catch (const RoutineFailure& failure) {
    // The caller learns of a failure from the code and message; outputs not yet set keep their
    // values.
    std::memcpy(b.code, failure.status.str().data(), 2);
    move_text(b.message, sizeof b.message, failure.name.substr(0, 70));
  }
}

}  // namespace ips::routines
