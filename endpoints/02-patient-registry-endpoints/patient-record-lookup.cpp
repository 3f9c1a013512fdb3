// patient-record-lookup: one patient by identification, answered as the
// 73-character record  status | tipo_id | name (54) | nit_fact |.  A patient
// not on file is answered "01" with blanks in the three fields.
//
// The older build deployed as patient-record-lookup-legacy (IPS_LEGACY) takes
// 100 characters of "datosh" with an 8-character company directory, names the
// patient file under the company root, reads the 6103-byte record and answers
// its errors with the short message record of its time.
#include "frame/frame.h"

#ifdef IPS_LEGACY
#include "records/archivo-pacientes-6103.h"
#else
#include "records/archivo-pacientes.h"
#endif

namespace {
using namespace ips;

#ifdef IPS_LEGACY
const Layout& kPatients = rec::ARCHIVO_PACIENTES_6103;
namespace P = rec::pacientes_6103;
#else
const Layout& kPatients = rec::ARCHIVO_PACIENTES;
namespace P = rec::pacientes;
#endif

void work(Request& req) {
#ifdef IPS_LEGACY
  File patients(req, kPatients, req.company_name(kPatients.default_name));
#else
  File patients(req, kPatients, req.patient_name());
#endif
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
