// patient-record-lookup: one patient by identification, answered as the
// 73-character record  status | tipo_id | name (54) | nit_fact |.  A patient
// not on file is answered "01" with blanks in the three fields.
//
// The older build deployed as patient-record-lookup-legacy (IPS_LEGACY) takes
// 100 characters of "datosh" with an 8-character company directory, names the
// patient file under the company root, reads the 6103-byte record and answers
// its errors with the short message record of its time.
#include "frame/frame.h"

#include "endpoints/02-patient-registry-endpoints/patient-build.h"

namespace {
using namespace ips;

using namespace ips::patient_build;

void work(Request& req) {
  File patients(req, kPatients, patient_file(req));
  patients.open_input();
  patients.rec.initialize();
  patients.rec.put(P::COD, req.item("id"));
  bool found = patients.read();
  std::string answer;
  if (found) {
    answer = join({"00", patients.rec.get(P::TIPO_ID), patients.rec.get(P::NOMBRE),
                   unsigned_image(patients.rec.get(P::NIT_FACT))}) + "|";
  } else {
    // Nothing of the area reaches the answer: blanks of the fields' widths.
    answer = join({"01", fit("", P::TIPO_ID.width), fit("", P::NOMBRE.width), fit("", P::NIT_FACT.width)}) + "|";
  }
  patients.close();
  req.answer(answer);
}

FrameBuild frame() {
  FrameBuild f;
  f.session_equal = true;
#ifdef IPS_LEGACY
  f.buffer = 100;
  f.era = Era::Frame2020;
  f.missing = {"Va", false, "Falta configurar usuario", "Falta configurar usuario"};
#else
  f.missing = {"KQ-2", false, "Falta configurar usuario", "Falta configurar usuario"};
  f.company_record = true;
#endif
  return f;
}

#ifdef IPS_LEGACY
const Endpoint kEndpoint{
    "patient-record-lookup-legacy", {kSessionKey, {"company-dir", 8}, {"piece", 2}, {"id", 15}}, 0, 1, frame(), work};
#else
const Endpoint kEndpoint{"patient-record-lookup", {kSessionKey, kCompanyDir, kPathPiece, {"id", 15}}, 0, 1, frame(),
                         work};
#endif
}  // namespace

IPS_MODULE(kEndpoint)
