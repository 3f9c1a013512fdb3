// tariff-price-list: for one entry type, the entries of that type of every
// tariff name of the company, tariff after tariff in code order, with their
// prices, as the list "LISTADO".  An entry priced in minimum wages shows the
// amount of daily minimum wages in whole hundreds of pesos; the others their
// whole amount.  Each object carries the request's label of the type and the
// description of the entry's service group; each is followed by a line
// holding a comma.
#include "endpoints/42-tariff-table-listings/tariff-listing.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-nombre-tar.h"
#include "records/archivo-tablas.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace t = rec::tablas;

// A description as the price list shows it: double quotes and "*" as
// blanks, the Latin-1 N with tilde as the code-page-850 letters.
std::string cleaned(std::string_view description) {
  std::string out = cp850_without_stars(description);
  replace_all(out, '"', ' ');
  return out;
}

// The price: the whole amount (its last eleven digits), or for an entry in
// minimum wages their value in whole hundreds.
std::string price(const Record& entry, const Decimal& daily_wage) {
  Decimal amount = entry.num(t::MONTO);
  Decimal p = digit_value(entry.get(t::FORMA_LIQ)[0]) == 4 ? tariff::price_in_minimum_wages(amount, daily_wage)
                                                         : Decimal::whole(amount.to_int());
  return edit(p, "ZZ,ZZZ,ZZZ,ZZZ");
}

// An entry's object: 217 characters with its trailing blank; without an
// entry, the closing object of blank values.
JsonElement object(const Record* entry, std::string_view price, std::string_view label, std::string_view group) {
  auto e = [entry](const Field& f) { return entry ? entry->str(f) : std::string(); };
  char form = entry ? as_digit(entry->get(t::FORMA_LIQ)[0]) : ' ';
  JsonElement o;
  o.pair("PRECIO_L", price, 14)
      .pair("TIPO_L", label, 18)
      .pair("FORMA_LIQ_L", listing::name_of(form, {"PUNTOS", "GRUPOS", "VALOR", "SALAR"}), 10)
      .pair("COD_L", e(t::CODTAB), 2)
      .pair("COD_SER_L", e(t::CODSERTAB), 13)
      .pair("DESCRIPCION_L", cleaned(e(t::DESCRIPTAB)), 30)
      .pair("DESCRIP_L", cleaned(group), 25);
  return o;
}

void work(Request& req) {
  const char entry_type = req.item("entry-type")[0];
  const std::string label(req.item("type-label"));
  const Decimal daily_wage = tariff::daily_minimum_wage(req.company().num(rec::usuarios::SALARIO_MINIMO));

  File gr_ser(req, rec::ARCHIVO_GR_SER, req.company_name(rec::ARCHIVO_GR_SER.default_name));
  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  File nombre_tar(req, rec::ARCHIVO_NOMBRE_TAR, req.company_name(rec::ARCHIVO_NOMBRE_TAR.default_name));
  File regcont(req, rec::REGCONT, control_record_name(req));
  for (File* f : {&gr_ser, &tablas, &nombre_tar, &regcont}) f->open_input();
  first_control_year(regcont);

  JsonList list(req, "LISTADO");
  std::string last_group, group_description;  // the service group last read
  bool group_read = false;
  while (nombre_tar.next()) {
    std::string tariff = nombre_tar.rec.str(rec::nombre_tar::COD);
    tablas.rec.put(t::CODTAB, tariff);
    tablas.rec.put(t::TIPO, std::string(1, entry_type));
    if (!tablas.start(0, Relation::Equal, 3)) continue;
    while (tablas.next()) {
      const Record& entry = tablas.rec;
      if (entry.get(t::CODTAB) != tariff || digit_value(entry.get(t::TIPO)[0]) != digit_value(entry_type)) break;
      if (!group_read || entry.get(t::GRSERTAB) != last_group) {
        last_group = entry.str(t::GRSERTAB);
        group_read = true;
        group_description = gr_ser.read_by_key(last_group) ? gr_ser.rec.str(rec::gr_ser::DESCRIPCION).substr(0, 25)
                                                           : std::string(25, '*');
      }
      list.send(object(&entry, price(entry, daily_wage), label, group_description).text(' '));
      list.send(",");
    }
  }
  list.close(object(nullptr, "", "", ""));
  for (File* f : {&gr_ser, &tablas, &nombre_tar}) f->close();
  req.end_list();
}

const Endpoint kTariffPriceList{"tariff-price-list",
                                {kSessionKey, kCompanyDir, kPathPiece, {"entry-type", 1, true}, {"type-label", 18}},
                                listing::kPriceListFrame,
                                work,
                                {&rec::ARCHIVO_GR_SER, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_NOMBRE_TAR, &rec::REGCONT},
                                {answers::kList},
                                "Lists, for one entry type, the entries of every tariff name with their prices"};
}  // namespace

IPS_MODULE(kTariffPriceList)
