// patient-existence-check: whether the patient master of the company holds a
// record under a patient identifier, and its name: "00|" and the 54
// characters of the name as stored, or "01|" and blanks.  Read only.
#include "endpoints/98-identifier-change-and-data-repair-tools/patient-checks-frame.h"
#include "frame/endpoint.h"
#include "records/archivo-pacientes.h"

namespace {
using namespace ips;

void work(Request& req) {
  File patients(req, rec::ARCHIVO_PACIENTES, req.company_name("\\CONTROL\\KQ-PACIE.DAT"));
  patients.open_input();
  const bool found = patients.read_by_key(req.item("patient"));
  const std::string name = found ? patients.rec.str(rec::pacientes::NOMBRE) : std::string(54, ' ');
  patients.close();
  req.answer(std::string(found ? "00" : "01") + "|" + name);
}

const Endpoint kPatientExistenceCheck{
    "patient-existence-check",
    {kSessionKey, kCompanyDir, {"unused", 2}, {"patient", 15}, {"unused", 4}},
    patient_checks::kFrame,
    work,
    {&rec::ARCHIVO_PACIENTES},
    {answers::kRecord},
    "Tells whether the patient master holds a patient"};

}  // namespace

IPS_MODULE(kPatientExistenceCheck)
