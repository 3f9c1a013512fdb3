// patient-exists-check: is a patient identification on file?  "00" when a
// patient record carries exactly that prime key, "01" when none does.  The
// check positions the patient file on the key and reads no record.
//
// The older build deployed as patient-exists-check-legacy (IPS_LEGACY) takes
// 100 characters of "datosh" with an 8-character company directory, names
// the patient file under the company root, describes the 6103-byte record and
// answers its failures in the plain page.
#include "frame/endpoint.h"

#include "endpoints/02-patient-registry-endpoints/patient-build.h"
#include "records/archivo-pacientes-6103.h"
#include "records/archivo-pacientes.h"

namespace {
using namespace ips;

using namespace ips::patient_build;

void work(Request& req) {
  File patients(req, kPatients, patient_file(req));
  patients.open_input();
  std::string status = "00";
  patients.rec.initialize();
  patients.rec.put(P::COD, req.item("id"));
  if (!patients.start(0, Relation::Equal, P::COD.width)) status = "01";
  patients.close();
  req.answer(status);
}

const Endpoint kPatientExistsCheck{"patient-exists-check", {kSessionKey, kCompanyDir, kPathPiece, {"id", 15}},
                                   frames::kSessionEqualCompanyCreatedVali,
                                   work,
                                   {&rec::ARCHIVO_PACIENTES},
                                   {answers::kRecord},
                                   "Tells whether a patient is on file, by identification"};
const Endpoint kPatientExistsCheckLegacy{"patient-exists-check-legacy",
                                         {kSessionKey, {"company-dir", 8}, {"path-piece", 2}, {"id", 15}},
                                         frames::older_page_set({.buffer = 100,
                                                                 .session_equal = true,
                                                                 .create = ConfigCreate::WriteOnOutput,
                                                                 .missing = missing::vali(missing::kUsers)}),
                                         work,
                                         {&rec::ARCHIVO_PACIENTES_6103},
                                         {answers::kRecord},
                                         "Tells whether a patient is on file, by identification (older 6,103-byte record)"};
}  // namespace

#ifdef IPS_LEGACY
IPS_MODULE(kPatientExistsCheckLegacy)
#else
IPS_MODULE(kPatientExistsCheck)
#endif
