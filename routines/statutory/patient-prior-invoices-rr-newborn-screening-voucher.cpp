// patient-prior-invoices-RR: the newborn screening voucher of a patient's invoice.

#include "routines/statutory/patient-prior-invoices-rr-newborn-screening-voucher.h"

#include <cstring>

#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/call-block.h"
#include "routines/statutory/patient-prior-invoices-r2-newborn-of-invoice.h"
#include "routines/statutory/prevention-routine-kit.h"
#include "routines/statutory/statutory-plain-lines.h"
#include "routines/statutory/statutory-routine-files.h"

namespace ips::routines {

namespace f = rec::factura_servicios;

// Finds a patient's screening voucher on an invoice and, from it, the newborn on that invoice.
// walk_newborn_class_files runs the callback on a class file; the callback filters the patient's
// vouchers with screening_voucher, keeps the service date and calls PATIENT_PRIOR_INVOICES_R2 on a
// separate block. Age and identification come back from that block, and a failure code in it ends
// the walk.
PatientPriorInvoicesRrBlock::PatientPriorInvoicesRrBlock() {
  blank_block(*this);
  std::memset(match_date, '0', sizeof match_date);
}

namespace {

constexpr int kKeyPatient = 5;

bool screening_voucher(const Record& v) {
  const int cl = digit_value(v.get(f::CL)[0]);
  if (cl != 2 && cl != 7) return false;
  const std::string_view code = v.get(f::ART(1));
  // The codes are padded to 17 characters for the comparison, so a longer code that merely starts
  // with one of them does not match.
  for (std::string_view c : {"904903", "904904", "993503", "993102"})
    if (code == fit(c, 17)) return true;
  return false;
}

}  // namespace

void PATIENT_PRIOR_INVOICES_RR(Request& req, PatientPriorInvoicesRrBlock& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string invoice(b.invoice, 7), patient(b.patient, 15);
  try {
    Record company(rec::ARCHIVO_USUARIOS);
    plain::read_company(req, server, directory, company);
    prevention::walk_newborn_class_files(
        req, server, directory, kKeyPatient, f::ID_HISTORIA, patient, b.newborn_age,
        [&](statutory::ClassVouchersOf& vouchers) {
          const Record& v = vouchers.voucher();
          // Declared inside the callback, so it starts afresh in the next class file and a match
          // there replaces this one's date.
          bool matched = false;
          while (vouchers.next()) {
            if (matched || v.get(f::FACTURA) != invoice || !screening_voucher(v)) continue;
            matched = true;
            // Stored before the lookup, so the date stands even if no newborn is found.
            std::memcpy(b.match_date, v.get(f::FECHA_ING_ESTAD).data(), 8);
            PatientPriorInvoicesR2Block r2;
            // R2 writes its code only on failure and the newborn's identification only on a find,
            // so the current values go in first and otherwise come back unchanged. A code already
            // above zero on entry would be taken for a failure of R2 by the test below.
            std::memcpy(r2.code, b.code, 2);
            std::memcpy(r2.message, b.message, 100);
            std::memcpy(r2.server, b.server, 30);
            std::memcpy(r2.directory, b.directory, 30);
            std::memcpy(r2.invoice, v.get(f::FACTURA).data(), 7);
            std::memcpy(r2.newborn_age, b.newborn_age, 4);
            std::memcpy(r2.newborn_id, b.newborn_id, 15);
            PATIENT_PRIOR_INVOICES_R2(req, r2);
            std::memcpy(b.newborn_age, r2.newborn_age, 4);
            std::memcpy(b.newborn_id, r2.newborn_id, 15);
            if (prevention::return_above_zero(std::string_view(r2.code, 2))) {
              std::memcpy(b.code, r2.code, 2);
              std::memcpy(b.message, r2.message, 100);
              return false;
            }
          }
          return true;
        });
  } catch (const RoutineFailure& failure) {
    prevention::fail_block(b.code, b.message, failure);
  }
}

}  // namespace ips::routines
