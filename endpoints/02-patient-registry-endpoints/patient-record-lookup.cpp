// patient-record-lookup: one patient by identification, answered as the
// 73-character record  status | tipo_id | name (54) | nit_fact |.  A patient
// not on file is answered "01" with blanks in the three fields.
//
// The older build deployed as patient-record-lookup-legacy (IPS_LEGACY) takes
// 100 characters of "datosh" with an 8-character company directory, names the
// patient file under the company root, reads the 6103-byte record and answers
// its errors with the short message record of its time.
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

const Endpoint kPatientRecordLookup{
    "patient-record-lookup", {kSessionKey, kCompanyDir, kPathPiece, {"id", 15}},
    frames::current({.session_equal = true, .missing = missing::kq2(), .company_record = true}), work,
    {&rec::ARCHIVO_PACIENTES},
    {answers::kRecord},
    "Answers one patient record by identification"};
const Endpoint kPatientRecordLookupLegacy{"patient-record-lookup-legacy",
                                          {kSessionKey, {"company-dir", 8}, {"path-piece", 2}, {"id", 15}},
                                          frames::of_2020({.buffer = 100, .session_equal = true, .missing = missing::va()}),
                                          work,
                                          {&rec::ARCHIVO_PACIENTES_6103},
                                          {answers::kRecord},
                                          "Answers one patient record by identification (older 6,103-byte record)"};
}  // namespace

#ifdef IPS_LEGACY
IPS_MODULE(kPatientRecordLookupLegacy)
#else
IPS_MODULE(kPatientRecordLookup)
#endif
