// service-unit-list: the care units of a company (ARCHIVO-UNID-SERV) with
// their ages, cost centre (and its name from ARCHIVO-COSTO) and state, as
// stored and in words.  With "paso" "1" it answers the one unit that
// "codigo" names as a bare element (a code not on file answers "No se
// encontro unidad servicio", state "N", blank ages and cost centre);
// otherwise the list "UNSERV" in code order, the last element closed by "]}"
// on its line (an empty file: "]}" alone).  Every line goes through the
// answer-line conversion with the blank squeeze (the bytes 1F and C2 pass).
#include "endpoints/10-payer-entities-and-providers/service-unit.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-costo.h"
#include "records/archivo-unid-serv.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
using service_units::element;
namespace u = rec::unid_serv;

constexpr size_t kLineWidth = 1000;
constexpr routines::LineForm kUnitLine{{false, false}, true, true, true};

std::string convert(std::string_view line) { return routines::convert_answer_line(line, kUnitLine); }
void convert_in_place(std::string& line) { routines::convert_answer_line_in_place(line, kUnitLine); }

void work(Request& req) {
  const bool single = req.field("paso", 2) == "1 ";
  const std::string code = digits(text_to_unsigned_whole(req.field("codigo", 2)).to_int(), 2);
  File unidades(req, rec::ARCHIVO_UNID_SERV, req.company_name(rec::ARCHIVO_UNID_SERV.default_name));
  File costo(req, rec::ARCHIVO_COSTO, req.company_name(rec::ARCHIVO_COSTO.default_name));
  unidades.open_input();
  costo.open_input();

  if (single) {
    unidades.rec.clear();
    bool found = unidades.read_by_key(code);
    if (!found) {
      unidades.rec.clear();
      unidades.rec.put(u::CODIGO, code);
      unidades.rec.put(u::DESCRIP, "No se encontro unidad servicio");
      unidades.rec.put(u::ESTADO, "N");
    }
    req.line(convert(fit(element(unidades.rec, found ? &costo : nullptr).text(' '), kLineWidth)));
  } else {
    JsonList list(req, "UNSERV",
                  {.close_on_same_line = true, .line_width = kLineWidth, .last_without_comma = true, .convert = convert_in_place});
    while (unidades.next()) list.add(element(unidades.rec, &costo));
    list.close();
  }
  unidades.close();
  costo.close();
  req.end_list();
}

const Endpoint kServiceUnitList{"service-unit-list", {kSessionKey, kCompanyDir, kPathPiece},
                                frames::current({.missing = missing::kq2_identified()}), work,
                                {&rec::ARCHIVO_UNID_SERV,
                                 &rec::ARCHIVO_COSTO},
                                {answers::kList},
                                "Lists a company's catalogue of service units"};
}  // namespace

IPS_MODULE(kServiceUnitList)
