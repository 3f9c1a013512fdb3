// article-search-popup: the article search box.  One page of at most fifteen
// articles of the article master (MAESTRO-ARTICULOS) as the list "REG_ART",
// each with its group, number, class, name, unit, sale price, reference (or
// use text) and stock in the warehouse asked for.
//
// The walk: in key order from the inventory group of "llave" (type and two
// characters); from the first article when only "general" is given; in name
// order from "inicial" otherwise.  It runs on to the end of the file, never
// stopping at the group or the name prefix.  An article is listed when it is
// of the type of "llave", carries "codigoUso" ("**": any), is not hidden
// (name beginning with "*", seen only by the company of the setting
// article-hidden-tax-number), holds "general" anywhere in its record and, for
// types 2 and 3, has stock in "almacen" ("*****": no stock test).
// "paginacion" is the number of matches passed over.
//
// The sale price: the base value times (100 + mark-up) / 100 cut to three
// decimals, rounded to cents, plus the added amount, times (100 + VAT rate)
// / 100, rounded to cents (halves away from zero).  The session and web
// configuration files lie beside the module's folder; the stock file is the
// "KQ-SALDO.DAT" of the request's folder (item 3) in the company directory.
#include "endpoints/24-search-popups-and-article-export/article-stock.h"
#include "endpoints/24-search-popups-and-article-export/popup-list.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/setting_lists.h"
#include "records/archivo-prefijos.h"
#include "records/archivo-saldos.h"
#include "records/archivo-uso.h"
#include "records/archivo-usuarios.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;
using namespace ips::popups;
namespace ma = rec::maesart;

constexpr std::string_view kAnyWarehouse = "*****";

// The added amount of the first price entry, signed.
Field added_amount() {
  Field f = ma::ART_PRECIO_VENTA_2(1);
  f.kind = Kind::Signed;
  return f;
}

// A figure kept to 12 whole digits (higher digits lost) with `decimals`.
Decimal twelve_digits(const Decimal& v, int decimals) {
  char area[12 + 4];
  const size_t n = 12 + static_cast<size_t>(decimals);
  move_signed(area, n, decimals, v);
  return read_signed(area, n, decimals);
}

// The VAT rate of the article's flag: "N" none, "S" the company's rate 1,
// "0" none, "1" to "3" the company's rate; any other flag none.
Decimal vat_rate(char flag, Record& company) {
  if (flag == 'N') flag = '0';
  if (flag == 'S') flag = '1';
  if (flag < '1' || flag > '3') return Decimal::whole(0);
  return company.num(rec::usuarios::TARIFA_IVA(flag - '0')).rescaled(0);
}

Decimal sale_price(const Record& r, const Decimal& vat) {
  const Decimal markup = Decimal::divide(Decimal::whole(100) + r.num(ma::ART_PRECIO_PORC_2(1)), Decimal::whole(100), 3);
  const Decimal p1 = twelve_digits((r.num(ma::ART_PRECIO_VENTA_1) * markup).rounded(2), 2);
  const Decimal p2 = twelve_digits(p1 + r.num(added_amount()), 2);
  const Decimal factor = Decimal::divide(Decimal::whole(100) + vat, Decimal::whole(100), 2);
  return twelve_digits((p2 * factor).rounded(2), 2);
}

// "saldo": the stock cut to one decimal and its seven lowest whole digits,
// as a sign, twelve digits, "." and two decimals (the second "0").
std::string stock_text(const Decimal& stock) {
  char area[8];
  move_signed(area, 8, 1, stock);
  const Decimal cut = read_signed(area, 8, 1);
  const std::string tenths = digits(static_cast<long long>(cut.abs().units()), 13);
  return std::string(cut.negative() ? "-" : " ") + tenths.substr(0, 12) + "." + tenths.substr(12) + "0";
}

std::string record_line(const Record& r, std::string_view group, std::string_view reference, const Decimal& price,
                        const Decimal& stock) {
  std::string_view unit = r.get(ma::ART_UNIDAD);
  JsonElement e = JsonElement::continued();
  e.pair("grupo", group, 3)
      .pair("nro", r, ma::ART_NUMERO)
      .pair("clase", r, ma::ART_CLASE)
      .pair("nombre", r.get(ma::ART_DESCRIPCION), 30)
      .pair("unidad", is_unwritten(unit) ? "00000" : unit, 5)
      .pair("valor", " " + digits(price.abs().to_int(), 9), 10)
      .pair("refer", is_unwritten(reference) ? "" : reference, 12)
      .pair("saldo", stock_text(stock), 16);
  return e.pairs();
}

void work(Request& req) {
  std::string llave = req.field("llave", 48);
  const long long skip = match_count(req.field("paginacion", 10));
  const std::string almacen = req.field("almacen", 5);
  const std::string initial = upper_typed(req.field("inicial", 20));
  const std::string general = upper_typed(req.field("general", 26));
  const std::string use_code = req.field("codigoUso", 2);

  Record& company = req.company();
  const Decimal nit = company.num(rec::usuarios::NIT);
  const bool sees_hidden = listed_number(Request::setting("article-hidden-tax-number", ""), nit);
  const bool use_text_company = !listed_number(Request::setting("article-price-exception-company", ""), nit);
  const std::string default_warehouse = fit(Request::setting("default-warehouse", "ALM01"), 5);

  NameField saldos_name = req.company_name("");
  saldos_name.append_path_item(rtrim(req.item("path-piece")));
  saldos_name.append("KQ-SALDO.DAT");

  File prefijos(req, rec::ARCHIVO_PREFIJOS, req.company_name(rec::ARCHIVO_PREFIJOS.default_name));
  prefijos.error_detail = "PREFIJOS";
  prefijos.open_input();
  prefijos.next();
  prefijos.close();

  File articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  File usos(req, rec::ARCHIVO_USO, req.company_name(rec::ARCHIVO_USO.default_name));
  File saldos(req, rec::ARCHIVO_SALDOS, saldos_name);
  articulos.error_detail = "ART";
  usos.error_detail = "USOS";
  saldos.error_detail = "SALDOS";
  articulos.open_input();
  usos.open_input();
  saldos.open_input();

  if (llave[0] == ' ') llave[0] = '0';
  articulos.rec.initialize();
  bool started;
  if (!is_blank(initial)) {
    articulos.rec.put(ma::ART_DESCRIPCION, initial);
    started = articulos.start(3, Relation::GreaterEqual);
  } else {
    articulos.rec.put(ma::ART_CODIGO, is_blank(general) ? llave.substr(0, 3) : "");
    started = articulos.start(0, Relation::GreaterEqual);
  }
  if (!started) req.fail("KQ-2", "Error", req.identifier());

  PopupPage page(req, "REG_ART", skip);
  bool more = true;
  while (more && articulos.next()) {
    const Record& r = articulos.rec;
    const int type = digit_value(r.get(ma::ART_CODIGO)[0]);
    if (use_code != "**" && r.get(ma::ALTERNA_4) != use_code) continue;
    if (type != digit_value(llave[0])) continue;
    if (!sees_hidden && r.get(ma::ART_DESCRIPCION)[0] == '*') continue;
    if (!is_blank(general) && !text_search(general, r.bytes())) continue;

    const Decimal vat = vat_rate(r.get(ma::ART_IVA)[0], company);
    const bool stocked = type == 2 || type == 3;
    const std::string warehouse = stocked && almacen == kAnyWarehouse ? default_warehouse : almacen;
    const Decimal stock = warehouse_stock(saldos, warehouse, r.get(ma::ART_CODIGO));
    if (stocked && almacen != kAnyWarehouse && stock.is_zero()) continue;

    std::string reference = r.str(ma::ART_REFERENCIA);
    std::string_view cls = r.get(ma::ART_CLASE);
    if (!is_blank(cls) && r.get(ma::ART_GRUPO) == "PO" && use_text_company &&
        usos.read_by_key("1" + std::string(cls)))
      reference = usos.rec.str(rec::uso::DESCRIPCION).substr(0, 15);

    if (!page.on_page()) continue;
    more = !page.send(record_line(r, llave.substr(0, 3), reference, sale_price(r, vat), stock));
  }
  articulos.close();
  usos.close();
  saldos.close();
  page.close();
}

const Endpoint kArticleSearchPopup{"article-search-popup",
                                   {kSessionKey, kCompanyDir, kPathPiece},
                                   frames::newest({.session_equal = true,
                                                   .missing = missing::kq2_identified(missing::kUsers),
                                                   .company_record = true,
                                                   .frame_detail = "USUNET",
                                                   .company_detail = "USUARIOS",
                                                   .session_detail = "SESION"}),
                                   work,
                                   {&rec::ARCHIVO_PREFIJOS, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_USO,
                                    &rec::ARCHIVO_SALDOS},
                                   {answers::kList},
                                   "Answers the article-search popup: articles with sale price and stock in a warehouse"};
}  // namespace

IPS_MODULE(kArticleSearchPopup)
