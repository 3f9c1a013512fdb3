// patient-record-json: one patient (ARCHIVO-PACIENTES, "cod_paci" its
// 15-character key as given) as one JSON object with lower-case keys: the
// patient template of 3140 characters, sent between a "{" line and a "}"
// line in the getters' pieces, each through the getters' answer line.
// A blank "cod_paci" is "KQ-2" / "PARAMETRO INVALIDO" before any session
// check; a patient not on file is "KQ-2" / "PACIENTE NO EXISTE".
#include "endpoints/40-billing-selection-lists-and-getters/answer-line.h"
#include "endpoints/40-billing-selection-lists-and-getters/patient-template.h"
#include "frame/endpoint.h"
#include "records/archivo-pacientes.h"

namespace {
using namespace ips;

std::string patient_key(Request& req) { return req.field("cod_paci", 15); }

void check_key(Request& req) {
  const std::string key = patient_key(req);
  if (key.find_first_not_of(' ') == std::string::npos || key.find_first_not_of('\0') == std::string::npos)
    req.fail("KQ-2", "PARAMETRO INVALIDO", req.identifier());
}

void work(Request& req) {
  const std::string key = patient_key(req);
  getters::send_line(req, "{");
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  pacientes.open_input();
  pacientes.rec.clear();
  if (!pacientes.read_by_key(key)) req.fail("KQ-2", "PACIENTE NO EXISTE", req.identifier());
  const std::string text = getters::fill_template(getters::patient_template(), pacientes.rec.bytes(),
                                                  getters::kPatientTrailer);
  getters::send_pieces(req, text);
  pacientes.close();
  getters::send_line(req, "}");
  req.end_list();
}

const Endpoint kPatientRecordJson{"patient-record-json", {kSessionKey, kCompanyDir, kPathPiece},
                                  getters::kRecordFrame, work, {&rec::ARCHIVO_PACIENTES}, {answers::kList},
                                  "Answers one patient of the patient master as the filled record template",
                                  check_key};

}  // namespace

IPS_MODULE(kPatientRecordJson)
