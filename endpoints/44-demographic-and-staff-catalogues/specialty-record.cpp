// specialty-record: one medical specialty of the shared catalogue
// (ARCHIVO-ESPECIALIDAD) by its 3-character code, as stored (no zeros put
// in front), answered as one bare specialty object; a code not on file
// answers the cleared record: code "000", blank name and cost centre.  The
// line goes through KQ-LETTER, the bytes 1F and C2 left as they are.
#include "endpoints/44-demographic-and-staff-catalogues/specialty.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace s = rec::especialidad;

void converted(std::string& line) { routines::convert_answer_line_in_place(line, routines::line_form::kNulOnly); }

void work(Request& req) {
  File especialidades(req, rec::ARCHIVO_ESPECIALIDAD, req.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name));
  especialidades.open_input();
  if (!especialidades.read_by_key(req.item("specialty-code"))) {
    especialidades.rec.clear();
    especialidades.rec.put(s::COD_ESP, "000");
  }
  JsonList::single(req, specialties::specialty(especialidades.rec),
                   {.line_width = specialties::kLineWidth, .convert = converted});
  especialidades.close();
  req.end_list();
}

const Endpoint kSpecialtyRecord{
    "specialty-record", {kSessionKey, kCompanyDir, kPathPiece, {"specialty-code", 3}},
    frames::current({.create = ConfigCreate::AnswerOnly, .missing = missing::kq2_identified(), .all_slashes = true}),
    work,
    {&rec::ARCHIVO_ESPECIALIDAD},
    {answers::kList},
    "Answers one medical specialty by its code"};
}  // namespace

IPS_MODULE(kSpecialtyRecord)
