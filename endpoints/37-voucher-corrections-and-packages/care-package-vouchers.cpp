// care-package-maintenance, steps 3 and 4: the voucher lines of an invoice
// and patient, walked over the voucher class files 0 to 7 (lines 1 to 30 of
// each voucher, with the article's or procedure's description and the unit
// value), and the rewrite of the quantity and billed value of the voucher
// lines that the update lines "LIN-001" on name.
//
// The update lines are all read and checked before the first voucher is
// touched: a line that names position 0, lacks one of its four pieces or
// carries a quantity or value that is no amount refuses the request and
// nothing is written.  Each voucher is then committed as its line is rewritten, so
// that a voucher not on file (or a failing file) stops the step with the
// update lines before it applied; sent again, the step sets the same
// quantities and values.
#include <optional>
#include <string>
#include <vector>

#include "endpoints/37-voucher-corrections-and-packages/care-package.h"
#include "frame/amount_text.h"
#include "frame/json.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-cups.h"
#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace ips::care_package {
namespace {
namespace fs = rec::factura_servicios;

constexpr char kVoucherClasses[] = "01234567";

// The amount picture of the voucher lines: the sign, twelve whole digits
// with their leading zeros as blanks, the point and two decimals; zero all
// blanks.  Three blanks follow it in the element.
std::string amount_picture(const Decimal& v) { return edit(v, "-ZZZZZZZZZZZZ.ZZ") + "   "; }

// Billed value over quantity, truncated to two decimals and kept to nine
// whole digits; zero for a zero quantity.
Decimal unit_value(const Decimal& value, const Decimal& quantity) {
  if (quantity.is_zero()) return Decimal(0, 2);
  char kept[11];
  move_signed(kept, sizeof kept, 2, Decimal::divide(value, quantity, 2));
  return read_signed(kept, sizeof kept, 2);
}

std::string description_text(std::string_view stored) {
  std::string d = latin1_enye_to_cp850(fit(stored, 50));
  replace_all(d, '"', ' ');
  return d;
}

struct Masters {
  File& articles;
  File& procedures;
};

// The element of line n of the voucher; nothing for an empty line.
std::optional<std::string> line_element(const Record& v, int n, Masters m) {
  std::string_view group = v.get(fs::GRUPO(n));
  if (empty_value(group)) return std::nullopt;
  const std::string article(v.get(fs::ART(n)));
  std::string description = "CODIGO NO EXISTE", unit, vat;
  const Decimal value = v.num(fs::VLR(n)), quantity = v.num(fs::CANT(n));
  if (v.get(fs::CL) == "0") {
    std::string vat_code = "0";
    if (m.articles.read_by_key("0" + article)) {
      description = m.articles.rec.str(rec::maesart::ART_DESCRIPCION);
      unit = m.articles.rec.str(rec::maesart::ART_UNIDAD);
      vat_code = m.articles.rec.str(rec::maesart::ART_IVA);
    }
    if (!value.is_zero()) vat = vat_code;
  } else if (m.procedures.read_by_key(article.substr(0, 12))) {
    description = m.procedures.rec.str(rec::cups::DESCRIP);
  }
  JsonElement e(Values::NulAsBlank);
  e.pair("POSICION", n < 10 ? " " + std::to_string(n) : std::to_string(n), 2)
      .pair("SUCURSAL", v, fs::SUC)
      .pair("CLASE", v, fs::CL)
      .pair("NRO", v, fs::NRO)
      .pair("GRUPO", group, 2)
      .pair("ARTICULO", article, 17)
      .pair("DESCRIP_ART", description_text(description), 50)
      .pair("ALMACEN", v, fs::ALM(n))
      .pair("COD_LOTE", "", 9)
      .pair("CANTIDAD", amount_picture(quantity), 19)
      .pair("UNIDAD", unit, 5)
      .pair("VALOR_UNIT", amount_picture(unit_value(value, quantity)), 19)
      .pair("VALOR_FACT", amount_picture(value), 19)
      .pair("IVA_ART", vat, 1)
      .pair("DIASTRATAFACT", v, fs::DIAS_TRATA(n))
      .pair("VLRLATERFACT", v, fs::VLR_LATER(n));
  return e.text(',');
}

std::string closing_element() {
  JsonElement e(Values::NulAsBlank);
  for (auto [key, width] : {std::pair{"POSICION", 2}, {"SUCURSAL", 2}, {"CLASE", 1}, {"NRO", 6}, {"GRUPO", 2},
                            {"ARTICULO", 17}, {"DESCRIP_ART", 50}, {"ALMACEN", 5}, {"COD_LOTE", 9},
                            {"CANTIDAD", 19}, {"UNIDAD", 5}, {"VALOR_UNIT", 19}, {"VALOR_FACT", 19},
                            {"IVA_ART", 1}, {"DIASTRATAFACT", 3}, {"VLRLATERFACT", 1}})
    e.pair(key, "", static_cast<size_t>(width));
  return e.text(' ');
}

// One update line: the position, the voucher, the new quantity and value.
struct LineUpdate {
  int position = 0;
  std::string voucher_key;
  Decimal quantity, value;
};

std::optional<std::string> next_piece(std::string_view line, size_t* from) {
  if (*from > line.size()) return std::nullopt;
  size_t bar = line.find('|', *from);
  std::string p(line.substr(*from, bar == std::string_view::npos ? std::string_view::npos : bar - *from));
  *from = bar == std::string_view::npos ? line.size() + 1 : bar + 1;
  return p;
}

std::optional<LineUpdate> line_update(std::string_view line) {
  size_t from = 0;
  std::optional<std::string> pieces[4];
  for (auto& p : pieces) p = next_piece(line, &from);
  for (const auto& p : pieces)
    if (!p) return std::nullopt;
  std::optional<Decimal> position = money_text(fit(*pieces[0], 2), 0);
  std::optional<Decimal> quantity = money_text(fit(*pieces[2], 16), 2);
  std::optional<Decimal> value = money_text(fit(*pieces[3], 16), 2);
  if (!position || !quantity || !value) return std::nullopt;
  LineUpdate u;
  u.position = static_cast<int>(position->abs().to_int() % 100);
  if (u.position == 0) return std::nullopt;
  u.voucher_key = fit(*pieces[1], 9);
  u.quantity = *quantity;
  u.value = *value;
  return u;
}

}  // namespace

void invoice_voucher_lines(Request& req) {
  const std::string invoice = form_value(req, "factura", 7);
  const std::string patient = form_value(req, "paciente", 15);
  if (empty_value(invoice) || empty_value(patient)) req.fail_kq1("FALTA FACTURA O PACIENTE");

  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File articles(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  File procedures(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  numeracion.open_input();
  articles.open_input();
  procedures.open_input();
  if (!numeracion.read_by_key(invoice)) req.fail_kq1("NO EXISTE FACTURA");

  req.line("{\"COMPROBANTES\":[");
  bool any = false;
  for (char digit : std::string_view(kVoucherClasses)) {
    File facturas(req, rec::FACTURA_SERVICIOS, voucher_file_name(req, std::string("00") + digit));
    facturas.open_input();
    facturas.rec.put(fs::FACTURA, invoice);
    if (!facturas.start(3, Relation::Equal)) {
      if (digit == '7' && !any) req.fail_kq1("NO EXISTEN COMPROBANTES");
      continue;
    }
    any = true;
    while (facturas.next() && facturas.rec.get(fs::FACTURA) == invoice) {
      if (facturas.rec.get(fs::ID_HISTORIA) != patient) continue;
      for (int n = 1; n <= fs::kItemLines; ++n)
        if (std::optional<std::string> e = line_element(facturas.rec, n, {articles, procedures})) req.line(*e);
    }
  }
  req.line(closing_element());
  req.line("]}");
  numeracion.close();
  articles.close();
  procedures.close();
  req.end_list();
}

void voucher_line_rewrite(Request& req) {
  std::vector<LineUpdate> updates;
  for (int n = 1; n <= 999; ++n) {
    std::optional<std::string> line = req.field_if("LIN-" + digits(n, 3), 1000);
    if (!line) break;
    std::optional<LineUpdate> u = line_update(*line);
    if (!u) req.fail_kq1("LINEA INVALIDA LIN-" + digits(n, 3));
    updates.push_back(*u);
  }
  for (const LineUpdate& u : updates) {
    File facturas(req, rec::FACTURA_SERVICIOS, voucher_file_name(req, u.voucher_key));
    facturas.open_io();
    if (!facturas.read_by_key(u.voucher_key)) req.fail_kq1("NO EXISTE COMPROBANTE");
    facturas.rec.set(fs::CANT(u.position), u.quantity);
    facturas.rec.set(fs::VLR(u.position), u.value);
    facturas.rewrite_must();
    facturas.close();
    req.commit_writes();  // the line applied: a later failure leaves it so
  }
  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

}  // namespace ips::care_package
