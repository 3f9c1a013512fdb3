// specialty-list: the whole shared catalogue of medical specialties
// (ARCHIVO-ESPECIALIDAD) as the JSON list "ESPECIALIDADES" in code order,
// one specialty object a line; the last specialty closes the list, followed
// by a blank and "]}" on its line (an empty catalogue: a blank specialty so
// closed).  Every line goes through the answer-line conversion, the bytes 1F
// and C2 left as they are.
#include "endpoints/44-demographic-and-staff-catalogues/specialty.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;

void converted(std::string& line) { routines::convert_answer_line_in_place(line, routines::line_form::kKeepStrays); }

void work(Request& req) {
  File especialidades(req, rec::ARCHIVO_ESPECIALIDAD, req.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name));
  especialidades.open_input();
  JsonList list(req, "ESPECIALIDADES",
                {.close_on_same_line = true,
                 .line_width = specialties::kLineWidth,
                 .last_without_comma = true,
                 .convert = converted});
  while (especialidades.next()) list.add(specialties::specialty(especialidades.rec));
  Record blank(rec::ARCHIVO_ESPECIALIDAD);
  list.close_or(specialties::specialty(blank));
  especialidades.close();
  req.end_list();
}

const Endpoint kSpecialtyList{
    "specialty-list", {kSessionKey, kCompanyDir, kPathPiece},
    frames::current({.create = ConfigCreate::AnswerOnly, .missing = missing::kq2_identified(), .all_slashes = true}),
    work,
    {&rec::ARCHIVO_ESPECIALIDAD},
    {answers::kList},
    "Lists the specialty catalogue"};
}  // namespace

IPS_MODULE(kSpecialtyList)
