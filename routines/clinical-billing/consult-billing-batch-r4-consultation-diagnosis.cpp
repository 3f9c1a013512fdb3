// consult-billing-batch-R4: a patient's consultation diagnosis from the patient's vouchers.

#include "routines/clinical-billing/consult-billing-batch-r4-consultation-diagnosis.h"

#include <cstring>

#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/call-block.h"

namespace ips::routines {

namespace fs = rec::factura_servicios;

// Searches a patient's vouchers for the first consultation with a diagnosis and copies that
// diagnosis to the caller's block. The given voucher only supplies the patient; the search then
// follows the patient key. No match is not an error: the block stays as the caller preset it.
ConsultDiagnosisBlock::ConsultDiagnosisBlock() { blank_block(*this); }

namespace {

// Number of the key that orders vouchers by patient, as passed to start.
constexpr int kPatientKey = 5;

// Trailing blanks of the fixed-width fields are cut, or they would end up inside the path.
NameField company_file(const ConsultDiagnosisBlock& b, std::string_view relative) {
  NameField n(100, rtrim(std::string_view(b.server, sizeof b.server)));
  n.append_path_item(rtrim(std::string_view(b.directory, sizeof b.directory)));
  n.append(relative);
  return n;
}

}  // namespace

void CONSULT_BILLING_BATCH_R4(Request& req, ConsultDiagnosisBlock& b) {
  // The class is the third character of the voucher key.
  const int voucher_class = digit_value(b.voucher_key[2]);
  if (voucher_class == 2 || voucher_class == 3) return;
  File usuarios(req, rec::ARCHIVO_USUARIOS, company_file(b, "\\CONTROL\\KQ-ARCHUSU.DAT"));
  File facturas(req, rec::FACTURA_SERVICIOS, company_file(b, "\\CONTROL\\KQ-FACSA.DAT"));
  usuarios.routine = facturas.routine = true;
  // Follows the file being worked on, so the handler can name it; it must change before the next
  // file is opened.
  const char* text = "NOM-USUAR-ECBL-LNK-consult-billing-batch-R4";
  try {
    usuarios.open_input();
    usuarios.rec.clear();
    usuarios.next();  // an empty file ends the read quietly
    usuarios.close();

    text = "NOM-SALUD-consult-billing-batch-R4";
    facturas.open_input();
    Record& v = facturas.rec;
    v.initialize();
    if (facturas.read_by_key(std::string_view(b.voucher_key, sizeof b.voucher_key))) {
      const std::string patient(v.get(fs::ID_HISTORIA));
      // Starts from the patient that the keyed read left in the record, so the record must not be
      // cleared in between.
      if (facturas.start(kPatientKey, Relation::Equal)) {
        while (facturas.next() && v.get(fs::ID_HISTORIA) == patient) {
          const int c = digit_value(v.get(fs::CL)[0]);
          if (c != 1 && c != 5 && c != 7) continue;
          if (v.get(fs::ART(1)).substr(0, 2) != "89") continue;
          const std::string_view diagnosis = v.get(fs::TABLA_DIAG_ESTAD).substr(0, 4);
          if (is_blank(diagnosis)) continue;
          // Exactly four characters, with no terminator.
          std::memcpy(b.diagnosis, diagnosis.data(), 4);
          break;
        }
      }
    }
    facturas.close();
  } catch (const RoutineFailure& failure) {
    // The files still open are closed as the File objects end.
    std::memcpy(b.code, failure.status.str().data(), 2);
    move_text(b.message, sizeof b.message, text);
  }
}

}  // namespace ips::routines
