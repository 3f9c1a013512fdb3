// patient-correspondent-list: every correspondence note about patients, in
// the notes file's key order, as one JSON list: per note the patient's
// identification, the note's date, its sequence number, the operator and the
// time.  The notes' text is not answered.  Reads only; takes no patient,
// date or company from the request.
//
// An older frame build: "datosh" taken in its first 100 characters, a
// two-character path piece, "Sesion no valida!" for an unknown session.
#include <string>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/corresponsalia-pacientes.h"

namespace {
using namespace ips;
namespace corr = rec::corresponsalia;

// The sequence number moved as a two-digit number: its last character keeps
// only its digit (a blank becomes "0").
std::string sequence(std::string_view stored) {
  std::string s(stored);
  s[1] = static_cast<char>('0' + (static_cast<unsigned char>(s[1]) & 0x0F));
  return s;
}

// One note: 111 characters.  The blanks
// after each colon are legal white space of the JSON text.
std::string note_of(const Record& r, char separator) {
  return "{\"ID\":\"" + json_text(r.get(corr::PACIENTE)) + "\",\"FECHA\":      \"" + json_text(r.get(corr::FECHA)) +
         "\",\"SEC\":        \"" + json_text(sequence(r.get(corr::SECUENCIA))) + "\",\"OPER\":       \"" +
         json_text(r.get(corr::OPERADOR)) + "\",\"HORA\":       \"" + json_text(r.get(corr::HORA)) + "\"}" +
         separator;
}

void work(Request& req) {
  File notas(req, rec::CORRESPONSALIA_PACIENTES, req.data_name(rec::CORRESPONSALIA_PACIENTES.default_name));
  notas.open_input();
  req.line("{\"patient-correspondent-list\":[");
  // A note's line goes once it is known whether another follows: the last
  // one carries a blank instead of the comma.
  bool held = false;
  std::string line;
  while (notas.next()) {
    if (held) req.line(line);
    line = note_of(notas.rec, ',');
    held = true;
  }
  if (held) req.line(line.substr(0, line.size() - 1) + " ");
  req.line("]}");
  notas.close();
  req.end_list();
}

const Endpoint kPatientCorrespondentList{"patient-correspondent-list", {kSessionKey, kCompanyDir, {"piece", 2}},
                                         frames::current({.buffer = 100,
                                                          .session_text = "Sesion no valida!",
                                                          .create = ConfigCreate::WriteOnOutput,
                                                          .missing = missing::vali(missing::kUser, missing::kUsers),
                                                          .all_slashes = true}),
                                         work};
}  // namespace

IPS_MODULE(kPatientCorrespondentList)
