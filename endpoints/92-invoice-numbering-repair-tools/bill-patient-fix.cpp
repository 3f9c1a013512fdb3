// bill-patient-fix: the patient identification of every invoice header
// rewritten in the zero-filled form (blanks and NUL bytes dropped, the rest
// right-aligned in 15 characters, "0" in front), every header read in key
// order and rewritten whether it changed or not; then the one line
// "PROCESO TERMINADO" in double quotes.  The patient file is opened and
// closed without a read; neither it nor the company record answers a
// failure of its own.
#include "endpoints/92-invoice-numbering-repair-tools/numbering-repair.h"
#include "records/archivo-pacientes.h"
#include "routines/words/nit-check-digit.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace nr = numbering_repair;

void work(Request& req) {
  File headers(req, rec::ARCHIVO_NUMERACION, nr::headers_name(req));
  File patients(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  headers.open_io();
  patients.try_open(OpenMode::Input);
  while (headers.next()) {
    headers.rec.put(n::IDPAC_NUM,
                    routines::zero_filled_patient_id(headers.rec.get(n::IDPAC_NUM)));
    headers.rewrite_must();
    req.commit_writes();  // a later failure leaves it normalised; a second run finishes
  }
  req.line("\"PROCESO TERMINADO\"");
  headers.close();
  if (patients.is_open()) patients.close();
  req.end_list();
}

constexpr FrameBuild patient_fix_frame() {
  FrameBuild b = repair::kFrame;
  b.company_record_quiet = true;
  return b;
}

const Endpoint kBillPatientFix{std::string(repair::kIdentifier),
                               {kSessionKey, kCompanyDir, kPathPiece},
                               patient_fix_frame(),
                               work,
                               {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_PACIENTES},
                               {answers::kList},
                               "Zero-fills every patient identification of the invoice headers"};
}  // namespace

IPS_MODULE(kBillPatientFix)
