// patient-prior-invoices-CA: the diagnoses of the patient's consultation on an invoice.

#include "routines/rips/patient-prior-invoices-ca-consult-diagnoses.h"

#include <cstring>

#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/billing/invoice-voucher-steps.h"
#include "routines/call-block.h"

namespace ips::routines {

namespace f = rec::factura_servicios;

// Finds a patient's consultation voucher on one invoice by walking each voucher file along the
// patient key and filtering on the invoice. The block carries both the inputs and the results; its
// blank diagnoses are overwritten only by a match, or blanked again when the last file has no key
// at or after the patient.
PriorConsultationBlock::PriorConsultationBlock() {
  blank_block(*this);
}

namespace {
constexpr int kKeyPatient = 5;  // the voucher's alternate key of the patient identification
constexpr int kVoucherFiles = 8;
}  // namespace

void PATIENT_PRIOR_INVOICES_CA(Request& req, PriorConsultationBlock& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string invoice(b.invoice, sizeof b.invoice), patient(b.patient, sizeof b.patient);
  File usuarios(req, rec::ARCHIVO_USUARIOS, routine_file_name(server, directory, rec::ARCHIVO_USUARIOS.default_name));
  usuarios.routine = true;
  bool company = true;
  try {
    read_company_for_failures(usuarios);
    company = false;
    for (int d = 0; d < kVoucherFiles; ++d) {
      File vouchers(req, rec::FACTURA_SERVICIOS,
                    routine_file_name(server, directory, "\\CONTROL\\KQ-FACSA-" + std::to_string(d) + ".DAT"));
      vouchers.routine = true;
      vouchers.open_input();
      Record& v = vouchers.rec;
      v.clear();
      v.put(f::ID_HISTORIA, patient);
      // The start accepts a later patient's key too, so a true result does not prove that this
      // patient has vouchers in the file.
      if (!vouchers.start(kKeyPatient, Relation::GreaterEqual)) {
        if (d == kVoucherFiles - 1) b.set_diagnoses("", "", "", "");
        continue;
      }
      while (vouchers.next() && v.get(f::ID_HISTORIA) == patient) {
        const int cl = digit_value(v.get(f::CL)[0]);
        // A voucher must pass all four tests; for example, class 5 with first line "890201" and a
        // filled principal diagnosis is taken, while the same voucher on another invoice is
        // skipped and the walk goes on.
        if (v.get(f::FACTURA) != invoice || (cl != 5 && cl != 7) || v.str(f::ART(1)).substr(0, 2) != "89" ||
            is_blank(v.get(f::COD_DIAG_ESTAD(1))))
          continue;
        b.set_diagnoses(v.get(f::COD_DIAG_ESTAD(1)), v.get(f::COD_DIAG_ESTAD(2)), v.get(f::COD_DIAG_ESTAD(3)),
                        v.get(f::TIP_DIAG_ESTAD));
        return;
      }
    }
  } catch (const RoutineFailure& failure) {
    // The status is copied unchanged, so its second character may be something other than a digit.
    std::memcpy(b.code, failure.status.str().data(), 2);
    move_text(b.message, sizeof b.message, company ? "NOM-USUAR-ECBL-LNK" : "NOM-SALUD");
  }
}

}  // namespace ips::routines
