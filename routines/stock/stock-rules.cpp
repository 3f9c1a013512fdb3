// The rules the stock programs share.

#include "routines/stock/stock-rules.h"

#include <array>

#include "frame/setting_lists.h"
#include "records/archivo-transacc.h"
#include "records/archivo-usuarios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-invent.h"

namespace ips::stock {

namespace u = rec::usuarios;
namespace a = rec::maesart;

namespace {

// Holds the decisions shared by the stock programs: which issue code a voucher gets, what a
// movement costs and how a purchase changes the article. Company options and transaction types are
// read into small structs first, and the costing then works on those values. cost_stock_movement
// gathers the article's figures and the movement's fields, and cost_movement decides from them
// without touching a file. The Build value selects between the variants of the rules, so a change
// in a common branch reaches the rebuild, its routine form and the day settle alike. The purchase
// updates open the article file themselves and close it before returning normally.
const Decimal kFactor(85, 2);  // the share of a price or billed value taken as cost

Decimal whole(long long v) { return Decimal::whole(v); }

// a / b rounded half away from zero to `scale` decimals (b not zero).
Decimal div_rounded(const Decimal& x, const Decimal& y, int scale) {
  // One decimal more is taken and then rounded off: 2 / 3 at scale 2 goes through three decimals
  // to 0.67.
  return Decimal::divide(x, y, scale + 1).rounded(scale);
}

bool listed(const std::string& list, const Company& c) { return listed_number(list, c.nit); }

bool starts(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

// ---- the company -------------------------------------------------------------

Company Company::of(const Record& r) {
  Company c;
  c.nit = r.num(u::NIT);
  std::string branch = r.str(u::SUCURSAL);
  // issue_code compares this with the first two characters of a voucher key, so a blank branch has
  // to become "00" to match.
  c.branch = is_blank(branch) ? "00" : branch;
  c.below_cost = r.get(u::COSTO_SOBRE_VENTA)[0];
  c.no_cost_type0 = r.get(u::TIPO0_SIN_COSTO)[0];
  c.price_rounding = r.get(u::REDONDEO_PRECIO)[0];
  c.type = r.get(u::TIPO_EMPRESA)[0];
  c.lots = r.get(u::MANEJA_LOTES)[0];
  return c;
}

// An explicit 'S' or 'N' wins; the company type decides only when the option holds something else.
bool Company::lots_kept() const {
  if (lots == 'S') return true;
  if (lots == 'N') return false;
  return type == '4' || type == '6';
}

Company read_company(Request& req, const NameField& name, bool routine, Record* into) {
  File usuarios(req, rec::ARCHIVO_USUARIOS, name);
  usuarios.routine = routine;
  usuarios.open_input();
  Record company(rec::ARCHIVO_USUARIOS);
  company.clear();
  usuarios.rec.clear();
  // Only the first record counts. With an empty file the company stays as cleared, and the options
  // are still taken from it.
  if (usuarios.next()) company.assign(usuarios.rec.bytes());
  usuarios.close();
  if (into) into->assign(company.bytes());
  return Company::of(company);
}

// ---- the installation's lists ---------------------------------------------------

bool branch_code_client(const Company& c) { return listed(Request::setting("branch-code-client", ""), c); }
bool branch_table_client(const Company& c) { return listed(Request::setting("branch-table-clients", ""), c); }
bool no_stock_warehouse_client(const Company& c) { return listed(Request::setting("no-stock-warehouse-clients", ""), c); }
bool purchase_code_client(const Company& c) { return listed(Request::setting("purchase-code-client", ""), c); }
bool cn_warehouse_cost_client(const Company& c) { return listed(Request::setting("cn-warehouse-cost-client", ""), c); }

bool diagnostic_voucher(std::string_view number) {
  // Tested before the conversion, so a number with other characters is simply not a diagnostic
  // one.
  if (!all_digits(number)) return false;
  return listed_number(Request::setting("diagnostic-voucher-numbers", ""), text_to_unsigned_whole(number));
}

// ---- the issue code -----------------------------------------------------------------

std::string branch_table_code(std::string_view branch) {
  // Branches 01 to 50, in order.
  static constexpr std::array<const char*, 50> kCodes = {
      "20", "22", "23", "24", "25", "26", "27", "28", "2U", "2a", "2b", "2c", "2d", "2e", "2f", "2g", "2h",
      "2i", "2j", "2k", "2l", "2m", "2n", "2o", "2p", "2r", "2s", "2t", "2u", "2v", "2w", "2x", "2y", "2z",
      "2Z", "2Y", "2X", "2W", "2Q", "2O", "2T", "2N", "2M", "2L", "2K", "2J", "2I", "2H", "2G", "2F"};
  // Anything but two digits from 01 to 50 falls back to "20". Branch "09" takes entry 8, "2U", and
  // branch "10" takes entry 9, "2a".
  if (branch.size() != 2 || !all_digits(branch)) return "20";
  int n = (branch[0] - '0') * 10 + (branch[1] - '0');
  if (n < 1 || n > 50) return "20";
  return kCodes[static_cast<size_t>(n - 1)];
}

// The order of the tests matters: a removal is settled first, then the company's own branch, then
// the branch table, and only what remains is built from the branch digit.
std::string issue_code(std::string_view voucher_key, const Company& c, bool removal) {
  std::string key = fit(voucher_key, 9);
  if (removal && digit_value(key[2]) > 0) return "2I";
  std::string branch = key.substr(0, 2);
  if (branch == c.branch && !branch_code_client(c)) return "20";
  if (branch_table_client(c)) return branch_table_code(branch);
  // Only the second digit is used, so branches "03" and "13" both give "23". "21" and "29" are not
  // given out this way and become "20".
  std::string code = std::string("2") + branch[1];
  if (code == "21" || code == "29") return "20";
  return code;
}

// ---- names ----------------------------------------------------------------------------

NameField routine_name(std::string_view server, std::string_view directory, size_t width, std::string_view folder,
                       std::string_view relative) {
  NameField n(100, server);
  n.append_path_item(fit(directory, width));
  n.append_path_item(folder);
  n.append(relative);
  return n;
}

NameField folder_name(const Request& req, std::string_view folder, std::string_view relative) {
  NameField n = req.company_root();
  n.append_path_item(folder);
  n.append(relative);
  return n;
}

// ---- transaction types -------------------------------------------------------------------

TransactionType read_type(File& transacc, std::string_view code) {
  namespace t = rec::transacc;
  TransactionType type;
  transacc.rec.clear();
  // The key is the two-character code followed by "1"; a short code is filled to two characters
  // first, so the "1" keeps its place.
  transacc.rec.put(t::CODIGO, fit(code, 2) + "1");
  if (transacc.read()) {
    type.own_value = transacc.rec.get(t::VALOR_PROPIO)[0];
    type.with_sale = transacc.rec.get(t::CON_VENTA)[0];
    type.purchase = transacc.rec.get(t::ES_COMPRA)[0];
    type.found = true;
  } else {
    // Callers cost a movement whose own_value is not 'S'. A code without a type record is
    // therefore costed when it starts with '2' and keeps its own value otherwise.
    type.own_value = !code.empty() && code[0] == '2' ? 'N' : 'S';
  }
  return type;
}

void clear_sale_value(File& movements, const TransactionType& type) {
  Record& mv = movements.rec;
  // The zero test avoids rewriting a record that has nothing to clear.
  if (type.with_sale == 'N' && !mv.num(rec::movinv::VLR_VENTA).is_zero()) {
    mv.set(rec::movinv::VLR_VENTA, 0);
    movements.rewrite_must();
  }
}

// ---- costing ----------------------------------------------------------------------------------

ArticleFigures ArticleFigures::of(const Record& r) {
  return {r.num(a::ART_VLR_REFERENCIA), r.num(a::ART_COSTO_ULTIMO), r.num(a::ART_PRECIO_VENTA(1)),
          r.num(a::ART_VLR_3)};
}

ArticleFigures ArticleFigures::read(File& articles, std::string_view article) {
  articles.rec.clear();
  // A missing article does not stop the costing; it goes on with the figures of an initialised
  // record.
  if (!articles.read_by_key(article)) articles.rec.initialize();
  return of(articles.rec);
}

namespace {

// The last cost as the costing uses it: the stored one, or 85 % of the
// reference price (the settle: of the reference price, or the second
// fall-back cost when that is zero too).
Decimal working_last_cost(Build b, const ArticleFigures& f) {
  if (!f.last_cost.is_zero()) return f.last_cost;
  if (b == Build::DaySettle && f.base_price.is_zero()) return f.value_3;
  return (f.base_price.abs() * kFactor).rescaled(kU);
}

// The last 13 digits of a cost of 14.
Decimal last_13(const Decimal& v) {
  __int128 limit = 1;
  for (int i = 0; i < 13; ++i) limit *= 10;
  // The remainder drops the leading digit: units 12345678901234 become 2345678901234.
  return Decimal(v.rescaled(kU).units() % limit, kU);
}

bool capped(std::string_view code) {
  for (const char* c : {"20", "2A", "2a", "2b", "2c", "2d", "2e", "2f", "2g"})
    if (code == c) return true;
  return false;
}

}  // namespace

// Gives the average cost per unit before the movement. The builds differ mainly in what they use
// when there is no quantity to divide by.
Decimal unit_cost(Build b, const Stock& s, const ArticleFigures& f, const Company& c, char type_digit) {
  if (c.no_cost_type0 == 'S' && type_digit == '0') return whole(0);
  Decimal zero = whole(0);
  Decimal cost;
  switch (b) {
    case Build::Rebuild:
      // With nothing on hand, or less, the average of the receipts stands in: 10 received for 500
      // give 50. With no receipts either, a negative stock still has an average: -100 / -4 = 25.
      if (s.qty > zero) {
        cost = div_rounded(s.value, s.qty, kU);
      } else if (s.receipt_qty > zero) {
        cost = div_rounded(s.receipt_value, s.receipt_qty, kU);
      } else if (s.qty.is_zero()) {
        cost = zero;
      } else {
        cost = div_rounded(s.value, s.qty, kU);
      }
      break;
    case Build::RebuildRoutine:
      cost = s.qty.is_zero() ? last_13(working_last_cost(b, f)) : div_rounded(s.value, s.qty, kU);
      break;
    case Build::DaySettle:
      // The settle takes the stored last cost as it is, even zero; the replacement by the
      // reference price comes later, in cost_movement.
      cost = s.qty.is_zero() ? last_13(f.last_cost) : div_rounded(s.value, s.qty, kU);
      break;
  }
  // A negative average would turn an issue into added value. As zero it sends cost_movement to its
  // fall-backs.
  return cost.negative() ? zero : cost;
}

// Works in a fixed order: average cost, sale below it, articles or warehouses without cost,
// fall-backs, cap. A zero left by the first two steps is a request for the fall-backs, while the
// no-cost step returns at once so that its zero stands.
Costing cost_movement(Build b, const Stock& s, const ArticleFigures& f, const Company& c, const Costed& m) {
  const Decimal zero = whole(0);
  const bool settle = b == Build::DaySettle;
  Decimal last = working_last_cost(b, f);
  Decimal average = unit_cost(b, s, f, c, m.type_digit);

  // The unit sale value; a zero quantity divides to zero.
  Decimal unit_sale = m.qty.is_zero() ? zero : Decimal::divide(m.sale, m.qty, kU);
  if (settle) unit_sale = unit_sale.abs();

  // Valued at the average unit cost, unless the sale is below it.
  bool below = settle ? average > unit_sale && unit_sale > Decimal(100, 2) && last > zero && c.below_cost != 'S'
                      : average > unit_sale && !m.sale.is_zero() && last > zero && m.code != "21" &&
                            c.below_cost != 'S';
  Decimal cost;
  if (below) {
    // Zero here means "use the fall-backs". With average 50, unit sale 40, last cost 45, first
    // price 60 and quantity 2 under code "22", the cost becomes 45 * 2 = 90. For "21" and "2C" the
    // settle keeps the cost the movement came with.
    cost = settle && (m.code == "21" || m.code == "2C") ? m.cost : zero;
  } else {
    cost = settle ? (average * m.qty).rounded(kV) : (average * m.qty).rescaled(kV);
  }

  // Articles and warehouses that carry no cost.
  bool no_cost = c.no_cost_type0 == 'S' && m.type_digit == '0';
  // The settle drops the cost for every such warehouse. The rebuilds also need a listed company
  // and no value brought forward, and the Rebuild build no value received in the pass so far.
  bool cn = starts(m.warehouse, "CN") &&
            (settle || (s.brought_forward_value.is_zero() &&
                        (b == Build::RebuildRoutine || s.receipt_value.is_zero()) && cn_warehouse_cost_client(c)));
  // For RebuildRoutine the second member tells the caller to post zero to the balance but leave
  // the movement's stored value as it is.
  if (no_cost || cn) return {zero, b != Build::RebuildRoutine};

  // Fall-backs on the article when no cost came out.
  Decimal price = f.first_price;
  if (cost.is_zero()) {
    if (price.is_zero()) price = f.base_price;
    // A last cost above the price is set aside. With last cost 120, price 100, quantity 2 and a
    // sale of 150, the cost is 150 * 0.85 = 127.50 and not 240. RebuildRoutine sets it aside even
    // when the price is zero.
    bool drop = b == Build::RebuildRoutine ? last > price : price > zero && last > price;
    if (drop) last = zero;
    if (last > zero) {
      cost = (last * m.qty).rounded(kV);
    } else if (m.sale > zero) {
      cost = (m.sale * kFactor).rounded(kV);
    } else if (b == Build::RebuildRoutine) {
      // The unit cost is rounded before multiplying, whereas Rebuild rounds only the product and
      // the settle takes the full price; merging the three would change stored costs.
      cost = ((price * kFactor).rounded(kU) * m.qty).rounded(kV);
    } else if (b == Build::Rebuild) {
      cost = (price * kFactor * m.qty).rounded(kV);
    } else {
      cost = (m.qty * price).rounded(kV);
    }
  }

  // The sale cap: a sale is never costed at more than twice its billed value.
  if (!settle && capped(m.code)) {
    Decimal sale = m.sale > zero ? m.sale.rescaled(kV - 2)
                   : price > zero ? (price * m.qty).rounded(kV - 2)
                                  : zero;
    // A cost of 250 on a sale of 100 exceeds 200 and becomes 85; a cost of exactly 200 stays.
    // Without a billed value, price times quantity stands for the sale.
    if (sale > zero && sale * whole(2) < cost) cost = (sale * kFactor).rescaled(kV);
  }
  return {cost, true};
}

Costing cost_stock_movement(Build b, const Stock& s, File& articles, const Company& c, const Record& mv,
                            std::string_view code, const Decimal& qty, const Decimal& cost) {
  namespace m = rec::movinv;
  // The article is read again for each movement, through the caller's open file. The stock passed
  // in must not include the movement yet; the caller posts it afterwards.
  const ArticleFigures figures = ArticleFigures::read(articles, mv.get(m::ARTICULO));
  const Costed costed{mv.get(m::ALMACEN), mv.get(m::TIPO_ART)[0], code, qty, mv.num(m::VLR_VENTA), cost};
  return cost_movement(b, s, figures, c, costed);
}

// ---- purchases ------------------------------------------------------------------------------

Decimal rounded_price(const Decimal& cost, const Decimal& margin, char rounding) {
  // Cost 1000 with margin 25 gives 1250. Rounding '4' makes it 1300, '5' makes it 1000, and a
  // value outside '3' to '5' leaves it as computed.
  Decimal price = div_rounded(cost * (whole(100) + margin), whole(100), kU - 2).abs();
  long long step = rounding == '3' ? 10 : rounding == '4' ? 100 : rounding == '5' ? 1000 : 1;
  if (step > 1) price = div_rounded(price, whole(step), 0) * whole(step);
  return price;
}

namespace {
// The article file opened for update and the article read; false, the file
// closed again, when the article is not on file.
bool open_article_for_update(File& art, bool routine, std::string_view article_key) {
  art.routine = routine;
  art.open_io();
  art.rec.clear();
  // On true the file is left open on the article, and the caller has to close it, with or without
  // a rewrite.
  if (art.read_by_key(article_key)) return true;
  art.close();
  return false;
}
}  // namespace

void rebuild_purchase_update(Request& req, const NameField& name, bool routine, std::string_view article_key,
                             std::string_view date, const Decimal& qty, const Decimal& cost, const Company& c) {
  if (is_blank(article_key)) return;
  File art(req, rec::MAESTRO_ARTICULOS, name);
  if (!open_article_for_update(art, routine, article_key)) return;
  Decimal last = art.rec.num(a::ART_COSTO_ULTIMO);
  Decimal moved = read_unsigned(date.data(), 8, 0);
  // A purchase dated before the recorded one is ignored, unless the article has no last cost yet.
  // One of the same date passes, so the one posted later prevails.
  bool older = art.rec.num(a::ART_FECHA_ULT_COMPRA) > moved && !last.is_zero();
  Decimal fresh = qty.is_zero() ? whole(0) : div_rounded(cost, qty, kU);
  // A zero unit cost, which a zero quantity also gives, leaves the article untouched, so the last
  // cost is not wiped.
  if (older || fresh.is_zero()) {
    art.close();
    return;
  }
  Decimal margin = art.rec.num(a::ART_PRECIO_VENTA_2(1));
  // One price is worked out from the first margin and written to each price of the article. A zero
  // margin leaves the prices alone and updates only cost and date.
  if (fresh != last && !margin.is_zero()) {
    Decimal price = rounded_price(fresh, margin, c.price_rounding);
    for (int k = 1; k <= a::kPrices; ++k) art.rec.set(a::ART_PRECIO_VENTA(k), price);
  }
  art.rec.set(a::ART_COSTO_ULTIMO, fresh);
  art.rec.put(a::ART_FECHA_ULT_COMPRA, date);
  art.rewrite_must();
  art.close();
}

// Returns false only when the article is missing; true also covers a purchase too old to change
// anything.
bool settle_purchase_update(Request& req, const NameField& name, bool routine, std::string_view article_key,
                            std::string_view date, const Decimal& qty, const Decimal& cost, std::string_view nit) {
  File art(req, rec::MAESTRO_ARTICULOS, name);
  if (!open_article_for_update(art, routine, article_key)) return false;
  Decimal last = art.rec.num(a::ART_COSTO_ULTIMO);
  Decimal moved = read_unsigned(date.data(), 8, 0);
  if (!(moved < art.rec.num(a::ART_FECHA_ULT_COMPRA)) || last.is_zero()) {
    Decimal fresh = qty.is_zero() ? whole(0) : div_rounded(cost, qty, kU).abs();
    // Only pricing method "2" follows the cost, and each price has its own percentage here: cost
    // 200 with 30 gives 260.
    if (fresh != last && art.rec.get(a::ART_METODO_PRECIO) == "2") {
      for (int k = 1; k <= a::kPrices; ++k) {
        Decimal percent = art.rec.num(a::ART_PRECIO_PORC(k));
        art.rec.set(a::ART_PRECIO_VENTA(k), div_rounded(fresh * (whole(100) + percent), whole(100), kU));
      }
    }
    art.rec.set(a::ART_COSTO_ULTIMO, fresh);
    // The highest cost only moves up, and its date moves with it.
    if (fresh > art.rec.num(a::ART_COSTO_MAXIMO)) {
      art.rec.set(a::ART_COSTO_MAXIMO, fresh);
      art.rec.put(a::ART_FECHA_COSTO_MAX, date);
    }
    art.rec.put(a::ART_FECHA_ULT_COMPRA, date);
    art.rec.set(a::ART_CANT_ULT_COMPRA, whole(qty.to_int()));
    art.rec.put(a::ART_NIT_ULT_COMPRA, nit);
    art.rewrite_must();
  }
  art.close();
  return true;
}

// ---- helpers ----------------------------------------------------------------------------------

std::string return_code(const files::Status& s) {
  std::string code(s.str());
  // The second character of a file status need not be a digit; making it one lets failed() read
  // the code as a number.
  code[1] = as_digit(code[1]);
  return code;
}

// Any code above "00" counts as failed, "10" included.
bool failed(std::string_view code) { return read_unsigned(fit(code, 2).data(), 2, 0) > Decimal::whole(0); }

std::string lot_digits(std::string_view lot, bool normalise) {
  std::string l = fit(lot, 9);
  if (normalise)
    for (char& ch : l)
      if (ch == ' ' || ch == '\0') ch = '0';
  // Done with or without normalising. Lot "A1" normalised is "A10000000"; without it the blanks in
  // between stay and only this last character is made a digit.
  l[8] = as_digit(l[8]);
  return l;
}

}  // namespace ips::stock
