// drug-formulary-list: the benefit-plan drug formulary (ARCHIVO-POS) as the
// JSON list "FARMACOS", every entry whose description does not begin with
// "*" in code order, each with its code, article number, description and
// the dose, frequency, route, dosage-form and unit fields as stored.  Each
// visible entry is listed once; the last one closes the list (a blank,
// then "]}"), and a formulary without a visible entry closes it with one
// blank object.  A hidden entry sends nothing.  Values keep their widths; an
// apostrophe of "ORDEN" goes out as a blank, a stored double quote as a
// blank and a backslash as "/".  "VIA_DOSIS" is blank: no field of the
// entry fills it.  Lines are 700 characters and go through the
// answer-line conversion (NUL bytes to blanks, "\" to "/", the accented
// letters to Latin-1 with the bytes 1F and C2 passed on; no squeeze).
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-pos.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace p = rec::pos;

void convert(std::string& line) { routines::convert_answer_line_in_place(line, routines::line_form::kKeepStrays); }
constexpr ListForm kForm{
    .close_on_same_line = true, .line_width = 700, .last_without_comma = true, .convert = convert};

std::string order_of(std::string_view stored) {
  std::string o(stored);
  for (char& c : o)
    if (c == '\'') c = ' ';
  return o;
}

// One entry: 19 members, 408 characters and the separator.
JsonElement element(const Record* r) {
  auto v = [r](const Field& f) { return r ? r->get(f) : std::string_view(); };
  JsonElement e;
  e.pair("COD", v(p::CODIGO), 13)
      .pair("NUMERO", v(p::NUMERO), 11)
      .pair("DESCRIP", v(p::DESCRIP), 57)
      .pair("ESTADO", "", 1)
      .pair("ORDEN", order_of(v(p::ORDEN)), 12)
      .pair("CANT_DOSIS", v(p::CANT_DOSIS), 9)
      .pair("UNID_DOSIS", v(p::UNID_DOSIS), 13)
      .pair("CADA_DOSIS", v(p::CADA_DOSIS), 5)
      .pair("CANT_FREC", v(p::CANT_FREC), 2)
      .pair("UNID_FREC", v(p::UNID_FREC), 7)
      .pair("VIA_DOSIS", "", 4)
      .pair("CANT_DOSIF", v(p::CANT_DOSIF), 8)
      .pair("TIPO", v(p::TIPO), 1)
      .pair("TIPO_CUM", v(p::GRUPO), 2)
      .pair("CANT_FREC_DOSISF", v(p::CANT_FREC_DOSISF), 2)
      .pair("FREC", v(p::FREC), 1)
      .pair("VIA", v(p::VIA), 1)
      .pair("UNSERV", v(p::UNSERV), 2)
      .pair("UNIMED", v(p::UNIMED), 1);
  return e;
}

void work(Request& req) {
  File formulary(req, rec::ARCHIVO_POS, req.data_name(rec::ARCHIVO_POS.default_name));
  formulary.open_input();
  JsonList list(req, "FARMACOS", kForm);
  bool visible = false;
  while (formulary.next()) {
    if (formulary.rec.get(p::DESCRIP)[0] == '*') continue;
    list.add(element(&formulary.rec));
    visible = true;
  }
  formulary.close();
  if (visible)
    list.close();
  else
    list.close(element(nullptr));
  req.end_list();
}

const Endpoint kDrugFormularyList{
    "drug-formulary-list",
    {kSessionKey, kCompanyDir, kPathPiece},
    frames::current({.create = ConfigCreate::AnswerOnly,
                     .missing = {.code = "KQ-2", .detail = "", .text_blank = missing::kUser,
                                 .text_created = missing::kUsers}}),
    work,
    {&rec::ARCHIVO_POS},
    {answers::kList},
    "Lists the benefit-plan drug formulary as the JSON list \"FARMACOS\""};
}  // namespace

IPS_MODULE(kDrugFormularyList)
