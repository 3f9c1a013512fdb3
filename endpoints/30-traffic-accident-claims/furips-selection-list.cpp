// furips-selection-list: the traffic-accident claims of one patient, as the
// list "FACTURAS" the claim picker shows: the claim key, the patient's name,
// the event date and the first 90 characters of the event's description.
// "KQ-1" / "08" when no claim stands at or after the patient.
//
// Name and description are converted to the page's letters once (KQ-LETTER
// on the field), and the answer line is not converted again, so that an "é"
// does not become "Ú".
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-furips.h"
#include "records/archivo-pacientes.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace fu = rec::furips;

constexpr const char* kIdentifier = "furips-selection-list";

// A text converted by KQ-LETTER, as long as it came.
std::string letters(std::string_view text) {
  routines::KqLetterBlock block(text);
  routines::KQ_LETTER(block);
  return block.str().substr(0, text.size());
}

// The values went through the JSON value rule (a NUL as a blank, a
// backslash as "/"), so the line goes out as it is.
void send(Request& req, const std::string& text) { req.line(text); }

std::string object(std::string_view key, std::string_view name, std::string_view date, std::string_view description,
                   char separator) {
  JsonElement e;
  e.pair("LLAVE", key, 7).pair("NOMBRE_PACIENTE", name, 54).pair("FECHA", date, 8).pair("DESCRIPCION", description, 90);
  return e.text(separator);
}

void work(Request& req) {
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File furips(req, rec::ARCHIVO_FURIPS, req.company_name(rec::ARCHIVO_FURIPS.default_name));
  pacientes.open_input();
  furips.open_input();
  send(req, "{\"FACTURAS\":[");
  const std::string patient(req.item("patient"));
  furips.rec.put(fu::ID_PAC_FUR, patient);
  if (!furips.start(1, Relation::GreaterEqual)) req.fail_kq1("08");
  // The claims of the patient lie together along the patient key.
  while (furips.next() && furips.rec.get(fu::ID_PAC_FUR) == patient) {
    const Record& claim = furips.rec;
    if (!pacientes.read_by_key(claim.get(fu::ID_PAC_FUR))) pacientes.rec.initialize();
    const std::string name = letters(pacientes.rec.get(rec::pacientes::NOMBRE));
    const std::string description = letters(claim.get(fu::DESCRIP_OCUR_FUR)).substr(0, 90);
    send(req, object(claim.get(fu::LLAVE_FUR), name, claim.get(fu::FECHA_OCUR_FUR), description, ','));
  }
  send(req, object("", "", "", "", ' '));
  send(req, "]}");
  pacientes.close();
  furips.close();
  req.end_list();
}

const Endpoint kFuripsSelectionList{kIdentifier,
                                    {kSessionKey, kCompanyDir, kPathPiece, {"patient", 15}},
                                    frames::kCompanyUpdatedKq2,
                                    work,
                                    {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_FURIPS},
                                    {answers::kList},
                                    "Lists one patient's traffic-accident claims"};

}  // namespace

IPS_MODULE(kFuripsSelectionList)
