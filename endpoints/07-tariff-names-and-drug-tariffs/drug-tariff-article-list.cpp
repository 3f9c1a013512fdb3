// drug-tariff-article-list: the drug tariffs of one tariff, or of every
// tariff with the selector "**", as the JSON list "MEDICAMENTOS": tariff
// code, article code, the article's description from the article master
// (MAESTRO-ARTICULOS) and the price as a whole number.  The list ends with a
// blank element.  A tariff without drug tariffs is answered "KQ-1" / "08"; a
// listed drug missing from the article master ends the request with "KQ-1" /
// "01", whatever was listed before it.
#include "endpoints/shared/control-record.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-tarifas.h"
#include "records/maestro-articulos.h"
#include "records/regcont.h"
#include "records/tabla-medicamentos.h"

namespace {
using namespace ips;
namespace m = rec::tabmed;
namespace a = rec::maesart;

// The price's whole part (its decimals dropped, its sign kept): blank when
// zero, else the sign ("-" or a blank) and 14 digits with the zeros before
// the first significant one as blanks.
std::string price_text(const Decimal& monto) {
  long long whole = monto.to_int();
  if (whole == 0) return std::string(15, ' ');
  return (whole < 0 ? "-" : " ") + edit(Decimal::whole(whole < 0 ? -whole : whole), "Z(14)");
}

// One element: 141 characters, every value at its full width ("TARIFA" is
// three blanks and the code).
JsonElement element(std::string_view tariff, std::string_view article, std::string_view description,
                    std::string_view price) {
  JsonElement e;
  e.pair("TARIFA", "   " + std::string(tariff), 5)
      .pair("ARTICULO", article, 15)
      .pair("DESCRIPCION", description, 50)
      .pair("MONTO", price, 15);
  return e;
}

void work(Request& req) {
  read_control_record(req);
  File tarifas(req, rec::ARCHIVO_TARIFAS, req.company_name(rec::ARCHIVO_TARIFAS.default_name));
  File articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  File tabla(req, rec::TABLA_MEDICAMENTOS, req.company_name(rec::TABLA_MEDICAMENTOS.default_name));
  tarifas.open_input();
  articulos.open_input();
  tabla.open_input();

  // "**" walks every tariff from the first code above two blanks; any other
  // selector, a blank one too, is a tariff code.
  std::string_view selector = req.item("selector");
  bool every = selector == "**";
  tabla.rec.clear();
  tabla.rec.put(m::TARIF, every ? "  " : selector);
  if (!tabla.start(0, every ? Relation::Greater : Relation::Equal, 2)) req.fail_kq1("08");

  JsonList list(req, "MEDICAMENTOS");
  while (tabla.next()) {
    const Record& t = tabla.rec;
    if (!every && t.get(m::TARIF) != selector) break;
    articulos.rec.clear();
    articulos.rec.put(a::ART_CODIGO, "0" + std::string(t.get(m::ARTICULO)));
    if (!articulos.start(0, Relation::Equal, 16)) req.fail_kq1("01");
    articulos.next();
    std::string description(articulos.rec.get(a::ART_DESCRIPCION));
    replace_all(description, ',', ' ');
    list.add(element(t.get(m::TARIF), t.get(m::ARTICULO), description, price_text(t.num(m::MONTO_SIGNO))));
  }
  list.close(element("", "", "", ""));

  tarifas.close();
  tabla.close();
  articulos.close();
  req.end_list();
}

const Endpoint kDrugTariffArticleList{"drug-tariff-article-list",
                                      {kSessionKey, kCompanyDir, kPathPiece, {"selector", 2}},
                                      frames::current({.session_equal = true, .company_record = true}),
                                      work,
                                      {&rec::REGCONT, &rec::ARCHIVO_TARIFAS, &rec::MAESTRO_ARTICULOS,
                                       &rec::TABLA_MEDICAMENTOS},
                                      {answers::kList},
                                      "Lists the entries of a drug tariff with the articles' descriptions"};
}  // namespace

IPS_MODULE(kDrugTariffArticleList)
