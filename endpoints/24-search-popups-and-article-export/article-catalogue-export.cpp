// article-catalogue-export: writes the company's article master
// (MAESTRO-ARTICULOS) into the JSON answer file "JKQ-MAESART-" + session key
// + ".JSON" of the data root's "PROG\DATOS\JSON\" folder as the list
// "ARTICULOS", one 242-character line per article in key order (the last
// without its comma), lines of 500 characters, and answers "00"; the front
// end fetches the file by its name.  Articles with a blank key and those
// whose description begins with "*" are left out.
//
// Each line carries the article's codes, description, unit, reference, bar
// code, its price with tax (price x (100 + rate) / 100, rounded to a whole
// number; a rate of 1 % counts as 1.6 %) and its balance in the warehouse of
// the month's balance file ("\ENE" ... "\DIC" of the company root, created
// empty when missing): "PTO01" for the company of the setting
// point-of-sale-tax-number, "ALM01" for any other.  The printer settings file
// (setting printer-file) must exist; the invoice prefix file is read when
// there is one.  The file is named by the session the check kept and
// written under an exclusive hold on its name.  The oldest web data folder;
// errors with the two-character code.
#include "endpoints/24-search-popups-and-article-export/article-stock.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/setting_lists.h"
#include "frame/work_names.h"
#include "records/archivo-localizacion.h"
#include "records/archivo-prefijos.h"
#include "records/archivo-printer.h"
#include "records/archivo-saldos.h"
#include "records/archivo-sesion.h"
#include "records/archivo-uso.h"
#include "records/archivo-usuarios.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;
using namespace ips::popups;
namespace ma = rec::maesart;

constexpr size_t kLine = 500;
constexpr size_t kNameWidth = 70;
const Layout kJsonFile{"ARCHIVO-JSON", Organization::LineSequential, kLine, {}, {}, ""};

// The month folder of the balance file.
std::string month_folder(std::string_view date) {
  static constexpr const char* kMonths[12] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                                              "JUL", "AGT", "SEP", "OCT", "NOV", "DIC"};
  long long m = read_unsigned(date.data() + 4, 2, 0).to_int();
  return std::string("\\") + kMonths[(m >= 1 && m <= 12 ? m : 1) - 1];
}

// The tax rate of the article's code, in per cent with one decimal: "N" and
// "0" none, "S" and "1" the company's rate 1, "2" and "3" its rates 2 and 3,
// any other code none; a rate of exactly 1 counts as 1.6.
Decimal tax_rate(char code, Record& company) {
  if (code == 'N') code = '0';
  if (code == 'S') code = '1';
  Decimal rate = Decimal::whole(0);
  if (code >= '1' && code <= '3') rate = company.num(rec::usuarios::TARIFA_IVA(code - '0')).rescaled(1);
  if (rate == Decimal::whole(1)) rate = Decimal(16, 1);
  return rate;
}

// A text value of the line: "*" as "x", double quotes and apostrophes as
// blanks.
std::string code_text(std::string_view v) {
  std::string out(v);
  for (char& c : out) {
    if (c == '*') c = 'x';
    if (c == '"' || c == '\'') c = ' ';
  }
  return star_text(out);
}

// The description: "*" as "x", "\" as "/", a double quote as "p".
std::string description_text(std::string_view v) {
  std::string out(v);
  for (char& c : out) {
    if (c == '*') c = 'x';
    if (c == '\\') c = '/';
    if (c == '"') c = 'p';
  }
  return star_text(out);
}

// "SALDO": "0" for a zero balance, else its whole part without sign in 12
// positions with leading zeros as blanks (twelve blanks below one).
std::string balance_text(const Decimal& balance) {
  if (balance.is_zero()) return fit("0", 12);
  return edit(Decimal::whole(balance.abs().to_int()), "Z(12)");
}

// One article line, 242 characters, ending with ",".
std::string article_line(const Record& r, Record& company, const Decimal& balance) {
  const Decimal price = r.num(ma::ART_PRECIO_VENTA_1);
  const Decimal with_tax = (Decimal::divide(price * (Decimal::whole(100) + tax_rate(r.get(ma::ART_IVA)[0], company)),
                                            Decimal::whole(100), 6))
                               .rounded(0);
  std::string line = "{*TIP*:* *,*GRP*:*" + star_text(r.get(ma::ART_GRUPO)) +
                     "*,*NUMERO*:*" + code_text(r.get(ma::ART_NUMERO)) +
                     "*,*CLASE*:*" + star_text(r.get(ma::ART_CLASE)) +
                     "*,*DESCRIP*:*" + description_text(r.get(ma::ART_DESCRIPCION)) +
                     "*,*UNID*:*" + code_text(r.get(ma::ART_UNIDAD)) +
                     "*,*VALOR*:*" + digits(with_tax.to_int(), 12) + "   " +
                     "*,*REFER*:*" + code_text(r.get(ma::ART_REFERENCIA)) +
                     "*,*SALDO*:*" + balance_text(balance) +
                     "*,*BARRA*:*" + star_text(r.get(ma::ART_CODIGO_ALT)) + "  " + "*},";
  star_quotes(line);
  return line;
}

void work(Request& req) {
  Record& company = req.company();
  const Decimal nit = company.num(rec::usuarios::NIT);

  File printer(req, rec::ARCHIVO_PRINTER,
               NameField(kNameWidth, Request::setting("printer-file", "C:\\ZELTRIO\\PRINTER.ZLT")));
  printer.open_input();
  std::string first_line;
  printer.read_line(&first_line);
  printer.close();

  // Nothing of the prefix file is used; a company without one is passed over.
  File prefijos(req, rec::ARCHIVO_PREFIJOS, req.company_name(rec::ARCHIVO_PREFIJOS.default_name, kNameWidth));
  if (prefijos.open_input_or_missing()) {
    prefijos.next();
    prefijos.close();
  }

  File saldos(req, rec::ARCHIVO_SALDOS,
              req.company_name(month_folder(req.date()) + "\\KQ-SALDO.DAT", kNameWidth));
  saldos.open_input_creating();
  File articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name, kNameWidth));
  articulos.open_input();
  File usos(req, rec::ARCHIVO_USO, req.company_name(rec::ARCHIVO_USO.default_name, kNameWidth));
  usos.open_input();

  const std::string warehouse =
      listed_number(Request::setting("point-of-sale-tax-number", ""), nit) ? "PTO01" : "ALM01";
  File almacenes(req, rec::ARCHIVO_LOCALIZACION,
                 req.company_name(rec::ARCHIVO_LOCALIZACION.default_name, kNameWidth));
  almacenes.open_input();
  almacenes.read_by_key(warehouse);
  almacenes.close();

  File json(req, kJsonFile, json_file_name(req.data_root().name(), "MAESART", req.session().get(rec::sesion::LLAVE)));
  json.hold();
  json.open_output();
  json.write_line(fit("{\"ARTICULOS\":[", kLine));
  std::optional<std::string> held;
  while (articulos.next()) {
    const Record& r = articulos.rec;
    if (is_unwritten(r.get(ma::ART_CODIGO)) || r.get(ma::ART_DESCRIPCION)[0] == '*') continue;
    std::string line = article_line(r, company, warehouse_stock(saldos, warehouse, r.get(ma::ART_CODIGO)));
    if (held) json.write_line(fit(*held, kLine));
    held = std::move(line);
  }
  if (held) {
    held->back() = ' ';
    json.write_line(fit(*held, kLine));
  }
  json.write_line(fit("]}", kLine));
  articulos.close();
  saldos.close();
  usos.close();
  json.close();
  req.answer("00");
}

FrameBuild frame() {
  FrameBuild b = frames::of_2020(
      {.buffer = 100, .session_equal = true, .missing = missing::va(), .company_record = true});
  b.folder = WebFolder::Oldest;
  return b;
}

const Endpoint kArticleCatalogueExport{"article-catalogue-export",
                                       {kSessionKey, {"company-dir", 21}, {"unused", 2}, {"unused", 33}, {"unused", 4}},
                                       frame(),
                                       work,
                                       {&rec::ARCHIVO_PRINTER, &rec::ARCHIVO_PREFIJOS, &rec::ARCHIVO_SALDOS,
                                        &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_USO, &rec::ARCHIVO_LOCALIZACION, &kJsonFile},
                                       {answers::kRecord},
                                       "Writes the article master with its stock into an export file"};
}  // namespace

IPS_MODULE(kArticleCatalogueExport)
