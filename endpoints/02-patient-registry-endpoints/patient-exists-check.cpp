// patient-exists-check: is a patient identification on file?  "00" when a
// patient record carries exactly that prime key, "01" when none does.  The
// check positions the patient file on the key and reads no record.
//
// The older build deployed as patient-exists-check-legacy (IPS_LEGACY) takes
// 100 characters of "datosh" with an 8-character company directory, names
// the patient file under the company root, describes the 6103-byte record and
// answers its failures in the plain page.
#include "frame/frame.h"

#include "endpoints/02-patient-registry-endpoints/patient-build.h"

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

FrameBuild frame() {
  FrameBuild f;
  f.session_equal = true;
  f.create = ConfigCreate::OrderA;
  f.missing = MissingConfig::vali("Falta configurar usuarios", "Falta configurar usuarios");
#ifdef IPS_LEGACY
  f.buffer = 100;
  f.era = Era::OlderPageSet;
#else
  f.company_record = true;
#endif
  return f;
}

#ifdef IPS_LEGACY
const Endpoint kEndpoint{
    "patient-exists-check-legacy", {kSessionKey, {"company-dir", 8}, {"piece", 2}, {"id", 15}}, 0, 1, frame(), work};
#else
const Endpoint kEndpoint{"patient-exists-check", {kSessionKey, kCompanyDir, kPathPiece, {"id", 15}}, 0, 1, frame(), work};
#endif
}  // namespace

IPS_MODULE(kEndpoint)
