// professional-roster: the professionals who attend patients
// (ARCHIVO-PROFESIONALES).  With "paso" "1" it answers the one professional
// whose code "codigo" gives (read as a number into ten digits) as a bare
// professional object, whatever its name and state; a code not on file
// answers "Personal no atiende" with state "N" and the other values blank.
// Otherwise the list "ARCHPROF" in code order without the professionals
// whose name begins with "*" or whose state is "2", the last one closed by
// "]}" on its line ("]}" alone when none is listed).  Every line goes
// through the answer-line conversion with KQ-LETTER.
//
// The professional object: name, code edited without leading zeros, blank
// branch, state, blank division, detail, registry, attending type, the five
// authorised operators, "HORARIO VARIABLE" for a variable schedule, the
// hour of the first shift of each weekday from Monday to Saturday ("X " for
// none, and for every day of a variable schedule) and the ten specialty
// codes, every value by the frame's JSON value rule: 602 characters with its
// separator.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-profesionales.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace p = rec::profesionales;

void converted(std::string& line) { routines::convert_answer_line_in_place(line, routines::line_form::kStandard); }

// The weekday value: the hour of the first shift of day d, "X " for none.
std::string first_hour(const Record& r, int d) {
  std::string_view hour = r.get(p::horaing(d, 1)).substr(0, 2);
  return read_unsigned(hour.data(), 2, 0).to_int() > 0 ? std::string(hour) : "X ";
}

std::string professional_object(const Record& r, char separator) {
  const bool variable = r.get(p::FORMAGEN) == "S";
  JsonElement e;
  e.pair("NOMBRE", r, p::DESCRIP)
      .pair("IDENTIFICACION", edit(r.num(p::IDENTIFICACION), "ZZZZZZZZZZ"), 10)
      .pair("SUCURSAL", "", 10)
      .pair("ESTADO", r, p::ESTADO, {.after_colon = 2})
      .pair("DIV", "", 2, {.after_colon = 5})
      .pair("DESCRIPCION", r, p::DETALLE)
      .pair("REG_MEDICO", r, p::REGISTRO)
      .pair("ATIENDE_PROF", r, p::ATIENDE)
      .pair("OPERAUTPROF", r, p::OPERAUT)
      .pair("OPERAUTCIRUPROF", r, p::OPERCIRU)
      .pair("OPERAUTOTROPROF", r, p::OPEROTR)
      .pair("OPERAUT4PROF", r, p::OPERAUT4)
      .pair("OPERAUT5PROF", r, p::OPERAUT5)
      .pair("HORARIO", variable ? "HORARIO VARIABLE" : "", 16);
  const char* days[6] = {"LU", "MA", "MI", "JU", "VI", "SA"};
  for (int d = 1; d <= 6; ++d) e.pair(days[d - 1], variable ? "X " : first_hour(r, d), 2);
  std::string object = e.pairs() + ",\"TAB_ESPEC\":[ ";
  for (int n = 1; n <= 10; ++n) {
    JsonElement code;
    code.pair("COD", r, p::esp(n));
    object += code.text(n < 10 ? ',' : ' ');
  }
  object += "]} ";
  object += separator;
  return object;
}

void work(Request& req) {
  const bool single = req.field("paso", 2) == "1 ";
  const std::string code = digits(text_to_unsigned_whole(req.field("codigo", 10)).to_int(), 10);
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  profesionales.open_input();
  if (single) {
    if (!profesionales.read_by_key(code)) {
      profesionales.rec.clear();
      profesionales.rec.put(p::IDENTIFICACION, code);
      profesionales.rec.put(p::DESCRIP, "Personal no atiende");
      profesionales.rec.put(p::ESTADO, "N");
    }
    JsonList::opened_with(req, professional_object(profesionales.rec, ' '), {.convert = converted});
  } else {
    JsonList list(req, "ARCHPROF", {.close_on_same_line = true, .last_without_comma = true, .convert = converted});
    while (profesionales.next()) {
      const Record& r = profesionales.rec;
      if (r.get(p::DESCRIP)[0] == '*' || r.get(p::ESTADO) == "2") continue;
      list.add_line(professional_object(r, ','));
    }
    list.close();
  }
  profesionales.close();
  req.end_list();
}

const Endpoint kProfessionalRoster{
    "professional-roster", {kSessionKey, kCompanyDir, kPathPiece, {"unused", 3}},
    frames::current(
        {.create = ConfigCreate::AnswerOnly, .missing = missing::kq2_identified(), .company_record = true}),
    work,
    {&rec::ARCHIVO_PROFESIONALES},
    {answers::kList},
    "Lists the professionals who attend patients, with their specialties and hours"};
}  // namespace

IPS_MODULE(kProfessionalRoster)
