// diagnosis-code-list: the diagnosis catalogue (ARCHIVO-ENFERMEDAD) as JSON.
// Without "paso" "1" it answers the list "ENFERMEDADES": every diagnosis of
// type 2 with a code, in key order, the last one closing the list ("]}"
// alone when there is none).  With "paso" "1" it answers the one diagnosis
// of type 2 whose code the field "codigo" names, as a bare object; a code not
// on file gives the object "*" + the code's last three characters, "No se
// encontro diagnostico", the state mark "*" and the other members blank.
// A diagnosis whose name begins with "*" is listed only to a privileged
// operator (the fifth item one of the setting privileged-operators and the
// operator of the request's session); the single form answers it to anyone.
// Every line goes through the answer-line conversion of this list (NUL
// bytes to blanks, "\" to "/", the accented letters to Latin-1 with the
// bytes 1F and C2 passed on, every run of blanks made one blank).
#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/setting_lists.h"
#include "records/archivo-enfermedad.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace e = rec::enfermedad;

constexpr char kType = '2';

void convert(std::string& line) {
  routines::LineForm form = routines::line_form::kKeepStrays;
  form.squeeze = true;
  routines::convert_answer_line_in_place(line, form);
}
constexpr ListForm kForm{.close_on_same_line = true, .last_without_comma = true, .convert = convert};

// One diagnosis: fifteen members at their slots' widths.  In the name a
// double quote becomes a blank and an apostrophe a small "x".
JsonElement element(const Record& r, bool found = true) {
  auto v = [&](const Field& f) { return found ? r.get(f) : std::string_view(); };
  std::string name(r.get(e::NOMBRE));
  for (char& c : name)
    if (c == '\'') c = 'x';
  const std::string_view code = r.get(e::COD);
  JsonElement el;
  el.pair("TIPO_ENF", r.get(e::SISTEMA), 1)
      .pair("COD_ENF", code, 4)
      .pair("NOMBRE_ENF", name, 78)
      .pair("ESTADO", code[0] == '*' ? "*" : " ", 1)
      .pair("SEXO_ENF", v(e::SEXO), 1)
      .pair("EDAD_MIN_ENF", v(e::EDAD_MIN), 3)
      .pair("EDAD_MAX_ENF", v(e::EDAD_MAX), 3)
      .pair("UNID_EDAD_ENF", v(e::UNID_EDAD), 1)
      .pair("GRUPO_ENF", v(e::GRUPO), 2)
      .pair("SUBGRUPO_ENF", v(e::SUBGRUPO), 2)
      .pair("COD_MORB_ENF", v(e::GRUPO_MORB), 3)
      .pair("SUB_MORB_ENF", v(e::SUBGRUPO_MORB), 2)
      .pair("CONF_ENF", v(e::MARCA_1), 1)
      .pair("MOV_SN_ENF", v(e::MARCA_2), 1)
      .pair("HUERFA_ENF", v(e::HUERFANA), 1);
  return el;
}

bool has_code(const Record& r) {
  std::string_view code = r.get(e::COD);
  return !is_blank(code) && code != std::string_view("\0\0\0\0", 4);
}

void single(Request& req, File& diagnoses) {
  const std::string code = req.field("codigo", 4);
  Record& r = diagnoses.rec;
  const bool found = diagnoses.read_by_key(std::string(1, kType) + code);
  if (!found) {
    r.clear();
    r.put(e::SISTEMA, std::string(1, kType));
    r.put(e::COD, "*" + code.substr(1));
    r.put(e::NOMBRE, "No se encontro diagnostico");
  }
  JsonList::single(req, element(r, found), kForm);
}

void list(Request& req, File& diagnoses) {
  const bool privileged = privileged_operator(req, req.item("operator"));
  JsonList list(req, "ENFERMEDADES", kForm);
  while (diagnoses.next()) {
    const Record& r = diagnoses.rec;
    if (!has_code(r) || r.get(e::SISTEMA)[0] != kType) continue;
    if (r.get(e::NOMBRE)[0] == '*' && !privileged) continue;
    list.add(element(r));
  }
  list.close();
}

void work(Request& req) {
  File diagnoses(req, rec::ARCHIVO_ENFERMEDAD, req.data_name("PROG\\DATOS\\KQ-ARCHENF.DAT"));
  diagnoses.open_input();
  if (req.field("paso", 2) == "1 ")
    single(req, diagnoses);
  else
    list(req, diagnoses);
  diagnoses.close();
  req.end_list();
}

const Endpoint kDiagnosisCodeList{"diagnosis-code-list",
                                  {kSessionKey, kCompanyDir, kPathPiece, {"unused", 1}, {"operator", 4}},
                                  frames::current({.create = ConfigCreate::AnswerOnly,
                                                   .missing = missing::kq2_identified()}),
                                  work,
                                  {&rec::ARCHIVO_ENFERMEDAD},
                                  {answers::kList},
                                  "Lists the diagnosis catalogue as JSON, or one diagnosis by code"};
}  // namespace

IPS_MODULE(kDiagnosisCodeList)
