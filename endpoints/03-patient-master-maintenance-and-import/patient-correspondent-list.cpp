// patient-correspondent-list: every correspondence note about patients, in
// the notes file's key order, as one JSON list: per note the patient's
// identification, the note's date, its sequence number, the operator and the
// time.  The notes' text is not answered.  Reads only; takes no patient,
// date or company from the request.
//
// An older frame build: "datosh" taken in its first 100 characters, a
// two-character path piece, "Sesion no valida!" for an unknown session.
#include <string>

#include "endpoints/shared/patient-notes.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/corresponsalia-pacientes.h"

namespace {
using namespace ips;
namespace corr = rec::corresponsalia;

// The sequence number moved as a two-digit number: its last character
// becomes the digit of its low four bits (a blank becomes "0").
std::string sequence(std::string_view stored) { return unsigned_image(stored); }

// One note: 111 characters.  The blanks after each colon are legal white
// space of the JSON text.
JsonElement note_of(const Record& r) {
  JsonElement e;
  e.pair("ID", r, corr::PACIENTE)
      .pair("FECHA", r, corr::FECHA, {.after_colon = 6})
      .pair("SEC", sequence(r.get(corr::SECUENCIA)), corr::SECUENCIA.width, {.after_colon = 8})
      .pair("OPER", r, corr::OPERADOR, {.after_colon = 7})
      .pair("HORA", r, corr::HORA, {.after_colon = 7});
  return e;
}

void work(Request& req) {
  File notas(req, rec::CORRESPONSALIA_PACIENTES, patient_notes_name(req));
  notas.open_input();
  // The last note carries a blank instead of the comma.
  JsonList list(req, "patient-correspondent-list", {.last_without_comma = true});
  while (notas.next()) list.add(note_of(notas.rec));
  list.close();
  notas.close();
  req.end_list();
}

const Endpoint kPatientCorrespondentList{"patient-correspondent-list", {kSessionKey, kCompanyDir, {"path-piece", 2}},
                                         frames::current({.buffer = 100,
                                                          .session_text = "Sesion no valida!",
                                                          .create = ConfigCreate::WriteOnOutput,
                                                          .missing = missing::vali(missing::kUser, missing::kUsers),
                                                          .all_slashes = true}),
                                         work,
                                         {&rec::CORRESPONSALIA_PACIENTES},
                                         {answers::kList},
                                         "Lists the correspondence notes recorded about patients as one JSON list"};
}  // namespace

IPS_MODULE(kPatientCorrespondentList)
