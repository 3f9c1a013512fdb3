// The pricing engine of the contract re-pricing (reprice-engine.h).
#include "endpoints/88-contract-re-pricing-of-invoices/reprice-engine.h"

#include <cctype>

#include "frame/setting_lists.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-saldos.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/tabla-medicamentos.h"

namespace ips::reprice {

namespace {

// The fields the rules read, as the rules read them (some with a sign the
// layouts' own readings leave out).
namespace agreement {
// The agreement's tariff slots lie seven bytes apart, a two-character code followed by a
// five-digit percentage: slot 3 has its code at 41 and its percentage at 43.
constexpr Field code(int t) { return text(20 + 7 * static_cast<uint32_t>(t), 2); }
constexpr Field percent(int t) { return signed_digits(22 + 7 * static_cast<uint32_t>(t), 5, 2); }
inline constexpr Field FEE_BASE = unsigned_digits(2302, 11, 2);
// Eight digits with two decimals, so 999999.99 is the largest wage held; daily_wage passes its
// result through the same shape.
inline constexpr Field DAILY_WAGE = unsigned_digits(2379, 8, 2);
inline constexpr Field DRUG_METHOD = text(2387, 1);
inline constexpr Field PERCENT_PO = signed_digits(2388, 5, 2);
inline constexpr Field PERCENT_NP = signed_digits(2393, 5, 2);
inline constexpr Field PERCENT_MO = signed_digits(2398, 5, 2);
inline constexpr Field PERCENT_OTHER = signed_digits(2403, 5, 2);
}  // namespace agreement
namespace article {
// The first character is the "0" that drug_line puts before the line's article code, so the second
// is the first one of that code.
inline constexpr Field KEY = text(0, 18);
inline constexpr Field PRICE = signed_digits(142, 14, 2);
inline constexpr Field TAX_CLASS = text(179, 1);
inline constexpr Field COST = unsigned_digits(194, 14, 2);
inline constexpr Field SECOND_COST = signed_digits(249, 14, 2);
inline constexpr Field UNIT_COST = unsigned_digits(6205, 14, 2);
}  // namespace article
namespace balance {
// Five characters of warehouse, eighteen of article key and nine of lot.
inline constexpr Field KEY = text(0, 32);
inline constexpr Field QUANTITY = signed_digits(4000, 14, 2);
inline constexpr Field VALUE = signed_digits(4014, 14, 2);
}  // namespace balance
namespace drug {
inline constexpr Field PRICE = signed_digits(17, 14, 2);
inline constexpr Field REGULATED = text(33, 1);
inline constexpr Field LIMIT = signed_digits(34, 14, 2);
inline constexpr Field PERCENT_UP_TO = signed_digits(48, 6, 2);
inline constexpr Field PERCENT_ABOVE = signed_digits(54, 6, 2);
}  // namespace drug
namespace entry {
inline constexpr Field FORM = text(45, 1);
inline constexpr Field AMOUNT = signed_digits(46, 14, 2);
inline constexpr Field TYPE = text(108, 1);
}  // namespace entry
namespace company {
inline constexpr Field WAREHOUSE_SCHEME = text(297, 1);
// Two whole digits per tax class: class 1 at 432, class 3 at 436. The classes count from 1, so
// callers test the class before asking.
constexpr Field tax_rate(int c) { return signed_digits(432 + 2 * static_cast<uint32_t>(c - 1), 2, 0); }
}  // namespace company

// Amounts are held to fourteen digits with two decimals, the shape of the money fields they come
// from and go to.
Decimal kept(const Decimal& v) { return kept_in(v, 14, 2); }
Decimal magnitude(const Decimal& v) { return kept(v.abs()); }
// The unit of U hundredths.
Decimal unit_of(int hundredths) { return Decimal(hundredths, 2); }
// V cut down to a whole number of units (toward zero).
Decimal down_to(const Decimal& v, int u) { return Decimal::divide(v, unit_of(u), 0) * unit_of(u); }
// V rounded to the nearest unit, halves away from zero.
Decimal round_to(const Decimal& v, int u) { return Decimal::divide(v, unit_of(u), 1).rounded(0) * unit_of(u); }

std::string setting(std::string_view name, std::string_view fallback = "") {
  return Request::setting(name, fallback);
}

// The article's lotless stock balance in the company's warehouse read into
// `saldos` (nine blanks, else nine zeros); false for an article of the "9"
// kind or when there is none.
bool read_lotless_balance(File& saldos, const Record& a, const Record& company_record, const Settings& s) {
  // The callers leave the article's unit cost as it stands when this returns false.
  if (a.get(article::KEY)[1] == '9') return false;
  const std::string warehouse =
      one_of(company_record.get(company::WAREHOUSE_SCHEME), {"4", "6"}) ? s.warehouse_4_6 : s.warehouse_default;
  // The warehouse must fill exactly five characters, or the article would be shifted within the
  // 32-character key; Settings::read fits it to that width.
  const std::string prefix = warehouse + std::string(a.get(article::KEY));
  // The zero-filled lot is tried only when the blank one is not found, and the record found last
  // stays in the buffer for the caller.
  return saldos.read_by_key(prefix + std::string(9, ' ')) || saldos.read_by_key(prefix + std::string(9, '0'));
}

}  // namespace

// Loads only the lists its variant consults; the other members keep their defaults. Batch and
// Apply share the settings of company list 1 and payer 1, while Apply has a remark-exempt list of
// its own.
Settings Settings::read(Variant v) {
  Settings s;
  // Both agreement codes are fitted to two characters because service_line compares them with the
  // agreement's code as text, not as numbers.
  s.whole_peso_agreement = fit(setting("whole-peso-agreement-code", "H4"), 2);
  s.truncating_agreement = fit(setting("truncating-agreement-code", "PP"), 2);
  s.warehouse_4_6 = fit(setting("reprice-warehouse-4-6", "DR001"), 5);
  s.warehouse_default = fit(setting("reprice-warehouse-default", "ALM01"), 5);
  if (v == Variant::Reprice) {
    s.zero_line_skip_company = setting("reprice-zero-line-skip-company");
    s.remark_exempt_payers = setting("reprice-remark-exempt-payers");
    s.truncating_company = setting("reprice-truncating-company");
    s.truncating_payer = setting("reprice-truncating-payer");
    s.drug_truncation_companies = setting("reprice-drug-truncation-companies");
    s.whole_unit_drug_company = setting("reprice-whole-unit-drug-company");
    s.drug_rounding_companies = setting("reprice-drug-rounding-companies");
    s.regulated_surcharge_company = setting("reprice-regulated-surcharge-company");
  } else if (v == Variant::Batch) {
    s.apply_company_1 = setting("reprice-apply-companies-1");
    s.apply_payer_1 = setting("reprice-apply-payer-1");
    s.remark_exempt_payers = setting("reprice-remark-exempt-payers");
    s.remark_exempt_company = setting("reprice-remark-exempt-company");
  } else {
    s.apply_company_1 = setting("reprice-apply-companies-1");
    s.apply_company_2 = setting("reprice-apply-companies-2");
    s.apply_company_3 = setting("reprice-apply-companies-3");
    s.apply_payer_1 = setting("reprice-apply-payer-1");
    s.remark_exempt_payers = setting("reprice-apply-remark-exempt-payers");
  }
  return s;
}

// Builds the name from the data root, the company's folder and the request's path piece, taking
// each up to its first blank so that the padding of fixed-width items does not end up inside the
// path.
NameField path_piece_file(const Request& req, std::string_view file) {
  NameField name(100, up_to_blank(req.data_root().field()));
  name.append_item(up_to_blank(req.company_dir()));
  name.append_path_item(up_to_blank(req.item("path-piece")));
  name.append(file);
  return name;
}

PricingFiles::PricingFiles(Request& req) : PricingFiles(req, req.company_name(rec::ARCHIVO_SALDOS.default_name)) {}

// The caller chooses the balance file because contract-reprice takes it from the request's folder;
// the other five files are the company's own.
PricingFiles::PricingFiles(Request& req, const NameField& balances)
    : headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name)),
      tarifas(req, rec::ARCHIVO_TARIFAS, req.company_name(rec::ARCHIVO_TARIFAS.default_name)),
      tabmed(req, rec::TABLA_MEDICAMENTOS, req.company_name(rec::TABLA_MEDICAMENTOS.default_name)),
      tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name)),
      articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name)),
      saldos(req, rec::ARCHIVO_SALDOS, balances) {
  // Opened for input only: the wage made good in the agreement and the costs worked out in the
  // article record change the buffers, never these files.
  for (File* f : {&headers, &tarifas, &tabmed, &tablas, &articulos, &saldos}) f->open_input();
}

void PricingFiles::close() {
  for (File* f : {&headers, &tarifas, &tabmed, &tablas, &articulos, &saldos}) f->close();
}

// A group of zeros or blanks marks a line as unused; both line pricers test it before any lookup.
bool empty_line(const Record& v, int i) {
  const std::string_view group = v.get(fs::GRUPO(i));
  return group == "00" || group == "  ";
}

// Clears what an unused line still holds. The callers compare the whole voucher record, so
// leftovers cleared here are enough to have a voucher stamped and rewritten.
void reset_line(Record& v, int i) { v.initialize(fs::line_at(i), fs::line_at(i) + 71); }

// The batch builds its pricer before it has read a header or an agreement and then reads them into
// the same records, so the pricer must see those live records and not copies taken here.
LinePricer::LinePricer(Variant variant, const Settings& settings, const Record& company, const Record& header,
                       const Record& agreement, Sources sources, char rounding_option, char zero_option)
    : variant_(variant),
      s_(settings),
      company_(company),
      header_(header),
      agreement_(agreement),
      src_(sources),
      rounding_option_(rounding_option),
      zero_option_(zero_option) {}

// Apply rounds the thirtieth part and the others cut it: a monthly wage of 1,160,000 gives
// 38,666.67 in Apply and 38,666.66 in Reprice and Batch.
Decimal LinePricer::daily_wage(Variant variant, const Record& company) {
  const Decimal monthly = company.num(rec::usuarios::SALARIO_MINIMO).abs();
  const Decimal daily = variant != Variant::Apply ? Decimal::divide(monthly, Decimal::whole(30), 2)
                                                  : Decimal::divide(monthly, Decimal::whole(30), 3).rounded(2);
  std::string field(8, '0');
  move_unsigned(field.data(), 8, 2, daily);
  return read_unsigned(field.data(), 8, 2);
}

// Works on the record in memory, so it must be called again after each read of an agreement and
// before its vouchers are priced; the next read brings back the stored wage.
void LinePricer::make_good_wage(Record& a, const Decimal& daily) {
  const std::string_view wage = a.get(agreement::DAILY_WAGE);
  // The digit test comes first so that a blank or damaged wage is replaced without being read as a
  // number.
  if (!all_digits(wage) || a.num(agreement::DAILY_WAGE).is_zero()) a.set(agreement::DAILY_WAGE, daily);
}

bool LinePricer::company_is(const std::string& list) const {
  return listed_number(list, company_.num(rec::usuarios::NIT));
}
// Tests the payer written on the voucher itself, not one taken from the invoice header.
bool LinePricer::payer_is(const Record& v, const std::string& list) const {
  return listed_number(list, v.num(fs::NIT));
}

void LinePricer::voucher(Record& v) {
  // drug_line adds the tax of its line to this total, so it must start from zero or a second run
  // would count the tax twice. Service lines add nothing, which leaves it zero on service
  // vouchers.
  v.set(fs::VLR_IVA, Decimal());
  const char klass = v.get(fs::CL)[0];
  if (klass == '0') {
    // Reprice leaves the tariff code of a drug voucher as it was.
    if (variant_ != Variant::Reprice) v.put(fs::TARIF, "  ");
    for (int i = 1; i <= fs::kItemLines; ++i) drug_line(v, i);
    return;
  }
  // A class-7 voucher borrows the tariff code of slot 5. Its percentages do not follow from that:
  // service_class picks the class line by line.
  const int t = klass == '7' ? 5 : digit_value(klass);
  const std::string tariff_code(agreement_.get(agreement::code(t)));
  v.put(fs::TARIF, tariff_code);
  for (int i = 1; i <= fs::kItemLines; ++i) service_line(v, i, tariff_code);
}

// ---- drug and supply lines ------------------------------------------------------

// The unit cost from the stock balance of the company's warehouse: the
// lotless balance, its value per unit rounded to hundredths; kept when there
// is none or its quantity is zero.
void LinePricer::stock_cost(const Record& v) {
  // The batch prices vouchers by their own day, so it works from the day entries instead of the
  // balance's totals.
  if (variant_ == Variant::Batch) {
    day_balance_cost(v);
    return;
  }
  Record& a = src_.articulos.rec;
  File& saldos = src_.saldos;
  if (!read_lotless_balance(saldos, a, company_, s_)) return;
  const Decimal quantity = saldos.rec.num(balance::QUANTITY).abs();
  // Guards the division and leaves the article's own unit cost in force.
  if (quantity.is_zero()) return;
  // Cut to three decimals and then rounded to two: 2,000.00 over 3.00 gives 666.666 and then
  // 666.67.
  const Decimal cost = Decimal::divide(saldos.rec.num(balance::VALUE).abs(), quantity, 3).rounded(2);
  a.set(article::UNIT_COST, cost);
}

// The batch's stock cost: the lotless balance's day entries up to the
// voucher's day summed (the balance itself for day 1), their value per unit
// rounded to hundredths; kept when there is none or the quantities sum to
// zero.
void LinePricer::day_balance_cost(const Record& v) {
  Record& a = src_.articulos.rec;
  File& saldos = src_.saldos;
  if (!read_lotless_balance(saldos, a, company_, s_)) return;
  const Record& b = saldos.rec;
  const std::string_view day_text = v.get(fs::FECHA).substr(6, 2);
  // A day that is not numeric becomes 0, so the loop does not run, the quantity stays zero and the
  // cost is kept.
  const int day = all_digits(day_text) ? std::stoi(std::string(day_text)) : 0;
  Decimal quantity, value;
  for (int d = 1; d <= day; ++d) {
    if (day == 1) {
      quantity = kept(quantity + b.num(balance::QUANTITY));
      value = kept(value + b.num(balance::VALUE));
    }
    // A day text such as "45" passes the digit test; stopping here keeps the index within the 31
    // days of a month.
    if (d > 31) break;
    if (d < day) {
      quantity = kept(quantity + b.num(rec::saldos::CANT_SALIDA(d)));
      value = kept(value + b.num(rec::saldos::VLR_SALIDA(d)));
    }
    quantity = kept(quantity + b.num(rec::saldos::CANT_ENTRADA(d)) + b.num(rec::saldos::CANT_SALIDA(d)));
    value = kept(value + b.num(rec::saldos::VLR_ENTRADA(d)) + b.num(rec::saldos::VLR_SALIDA(d)));
  }
  if (quantity.is_zero()) return;
  // The sums keep their signs, so the sign is dropped only after the division, whereas stock_cost
  // drops it before.
  a.set(article::UNIT_COST, Decimal::divide(value, quantity, 3).rounded(2).abs());
}

// The unit cost is built up in the article record in memory: the article's own, then the
// agreement's method, then the drug tariff, then the batch's rounding. Group factor, quantity and
// surcharge are applied to it afterwards, so the order of these steps decides the price.
void LinePricer::drug_line(Record& v, int i) {
  File& articulos = src_.articulos;
  File& tabmed = src_.tabmed;
  // The drug tariff buffer outlives a line, so the flag left by the previous drug is blanked
  // first.
  tabmed.rec.put(drug::REGULATED, " ");
  if (empty_line(v, i)) {
    reset_line(v, i);
    return;  // no lookup, no price; a blank flag adds no surcharge
  }
  Record& a = articulos.rec;
  const Decimal quantity = v.num(fs::CANT(i));
  if (!articulos.read_by_key("0" + v.str(fs::ART(i)))) {
    // No article: no tax class and no prices; the cost is the line's own.
    a.initialize();
    // The key is put back after the clearing because the stock lookup takes the article from this
    // record.
    a.put(article::KEY, "0" + v.str(fs::ART(i)));
    Decimal cost;
    // A line of 100.00 for 3 units gives 33.33, cut and not rounded; a zero quantity gives a zero
    // cost.
    if (!quantity.is_zero()) cost = Decimal::divide(v.num(fs::VLR(i)), quantity, 2).abs();
    a.set(article::UNIT_COST, cost);
    // Set as the plain cost too, so that method 2 finds the line's own cost before it turns to the
    // stock.
    a.set(article::COST, cost);
  }
  const std::string tax_class(a.get(article::TAX_CLASS));
  const std::string method(agreement_.get(agreement::DRUG_METHOD));
  if (method == "1") {
    stock_cost(v);
  } else if (method == "2") {
    // Method 2 falls back in order: the cost, a positive second cost, then the stock.
    if (a.num(article::COST).is_zero()) {
      if (a.num(article::SECOND_COST) > Decimal()) {
        a.set(article::COST, a.num(article::SECOND_COST));
      } else {
        stock_cost(v);
        // When stock_cost finds no usable balance, this takes the unit cost the article already
        // had.
        a.set(article::COST, a.num(article::UNIT_COST));
      }
    }
    a.set(article::UNIT_COST, a.num(article::COST));
  } else if (method == "4") {
    // A price of zero or below leaves the article's unit cost standing, as does a method other
    // than 1, 2 and 4.
    if (a.num(article::PRICE) > Decimal()) a.set(article::UNIT_COST, a.num(article::PRICE));
  }
  // The drug tariff of the invoice's agreement wins over every cost.
  if (tabmed.read_by_key(std::string(header_.get(rec::numeracion::CONVENIO_NUM)) + v.str(fs::ART(i)).substr(0, 15))) {
    a.set(article::UNIT_COST, tabmed.rec.num(drug::PRICE).abs());
  } else {
    // After a failed read the buffer may still hold the previous drug; its price would switch off
    // the group factor below and its flag would add a surcharge.
    tabmed.rec.set(drug::PRICE, Decimal());
    tabmed.rec.put(drug::REGULATED, " ");
  }
  // The batch prices from whole units.
  if (variant_ == Variant::Batch) a.set(article::UNIT_COST, a.num(article::UNIT_COST).rounded(0));
  const Decimal cost = a.num(article::UNIT_COST);

  // The group factor: 1.000 for a drug with a tariff price, else the
  // agreement's percentage of the line's group (methods 1 to 4).
  Decimal factor(1000, 3);
  // A tariff record whose price is zero does not count as a tariff price here, so the agreement's
  // percentage still applies to it.
  if (!(tabmed.rec.num(drug::PRICE) > Decimal()) && one_of(method, {"1", "2", "3", "4"})) {
    const std::string_view group = v.get(fs::GRUPO(i));
    const Field& f = group == "PO"   ? agreement::PERCENT_PO
                     : group == "NP" ? agreement::PERCENT_NP
                     : group == "MO" ? agreement::PERCENT_MO
                                     : agreement::PERCENT_OTHER;
    // A percentage of 112.50 becomes the factor 1.125; the sign is ignored.
    factor = kept_in(Decimal::divide(agreement_.num(f).abs(), Decimal::whole(100), 3), 5, 3).abs();
  }

  // The line's tax (its category charge): the unit cost at the company's
  // rate of its tax class, times the quantity.
  Decimal tax;
  // The tax is taken on the unit cost before the group factor. With a cost of 333.33, a rate of 19
  // and 3 units, it is 63.33 a unit and 189.99 for the line.
  if (one_of(tax_class, {"1", "2", "3"})) {
    const Decimal rate = company_.num(company::tax_rate(tax_class[0] - '0'));
    tax = kept(Decimal::divide(cost * rate, Decimal::whole(100), 2));
  }
  tax = kept((tax * quantity).rescaled(2));
  v.set(fs::VLR_IVA, v.num(fs::VLR_IVA) + tax);

  // Starts from the value already on the line, so a branch that declines to price it leaves that
  // value in place.
  Decimal value = v.num(fs::VLR(i));
  bool surcharge = false;
  if (variant_ == Variant::Reprice) {
    // The company lists are tried in order and the first match decides. This one cuts the unit
    // price and the product to hundredths.
    if (company_is(s_.drug_truncation_companies)) {
      value = kept((kept((cost * factor).rescaled(2)) * quantity).rescaled(2));
    } else if (company_is(s_.whole_unit_drug_company)) {
      // Cuts twice: a cost of 150.75 with factor 0.850 becomes 150, then 127.50, then 127 a unit.
      const Decimal whole = (cost.rescaled(0) * factor).rescaled(0);
      value = kept(whole * quantity);
    } else if (!(value.is_zero() && zero_option_ == 'N')) {
      // A zero line stays at zero only when the request's zero-value option is "N"; otherwise it
      // receives a price.
      Decimal price = kept((cost * factor).rescaled(2));
      // The drug rounding companies round the unit price to whole units.
      if (company_is(s_.drug_rounding_companies) && rounding_option_ == 'S') price = round_to(price, 100);
      value = kept((price * quantity).rounded(2));
    }
    surcharge = company_is(s_.regulated_surcharge_company);
  } else if (variant_ == Variant::Batch) {
    // One rule for every company: whole units before the quantity.
    const Decimal price = (cost * factor).rounded(2).rounded(0);
    // The price was rounded to hundredths and then to whole units: a cost of 2 with factor 1.248
    // gives 2.496, then 2.50, then 3.
    value = kept((price * quantity).rounded(2));
    surcharge = company_is(s_.apply_company_1);
  } else {
    // The three rules differ in where they cut: list 1 rounds the price and cuts the product, list
    // 2 cuts the price and rounds the product, the rest round both. Only the last rule leaves a
    // zero line alone.
    if (company_is(s_.apply_company_1)) {
      const Decimal price = (cost * factor).rounded(2);
      value = magnitude((price * quantity).rescaled(2));
    } else if (company_is(s_.apply_company_2)) {
      const Decimal price = magnitude((cost * factor).rescaled(2));
      value = kept((price * quantity).rounded(2));
    } else if (!value.is_zero()) {
      const Decimal price = magnitude((cost * factor).rounded(2));
      value = kept((price * quantity).rounded(2));
    }
    surcharge = company_is(s_.apply_company_1);
  }

  // The regulated surcharge, in whole units.
  if (surcharge && tabmed.rec.get(drug::REGULATED) == "S") {
    // The batch takes the two percentages the other way round.
    const bool swapped = variant_ == Variant::Batch;
    const Decimal above = tabmed.rec.num(swapped ? drug::PERCENT_UP_TO : drug::PERCENT_ABOVE);
    const Decimal up_to = tabmed.rec.num(swapped ? drug::PERCENT_ABOVE : drug::PERCENT_UP_TO);
    const Decimal limit = tabmed.rec.num(drug::LIMIT);
    Decimal add;
    // The limit is compared with the value of the whole line, not with the unit price. The
    // addition is cut to whole units: 5 per cent of 1,234.56 is 61.728 and adds 61. A line of zero
    // or less gets none.
    if (value > limit) {
      add = Decimal::divide((value * above).rescaled(2), Decimal::whole(100), 0);
    } else if (value > Decimal()) {
      add = Decimal::divide((value * up_to).rescaled(2), Decimal::whole(100), 0);
    }
    value = kept(value + add);
  }
  v.set(fs::VLR(i), value);
}

// ---- service lines --------------------------------------------------------------

// The line's service class: the entry's own, else for class 7 by the code's
// first two characters, else the voucher's class.
int LinePricer::service_class(const Record& v, int i) const {
  // Read from the tariff entry that service_line has just fetched, so this may be called only
  // after that read has succeeded.
  const char own = src_.tablas.rec.get(entry::TYPE)[0];
  if (own >= '1' && own <= '9') return own - '0';
  if (v.get(fs::CL) != "7") return digit_value(v.get(fs::CL)[0]);
  const std::string_view code = v.get(fs::ART(i)).substr(0, 2);
  // These prefixes must be tested before the comparison below, which would put them in class 4.
  if (code == "90") return 2;
  if (code == "87" || code == "88") return 3;
  if (code == "89") return 5;
  // Compared as text: "86" gives class 1 and "91" gives class 4.
  return code < std::string_view("87") ? 1 : 4;
}

// Class 9: 100.0; any other: the agreement's percentage of that class,
// rounded to one decimal, without its sign.
Decimal LinePricer::service_percentage(int klass) const {
  if (klass == 9) return Decimal(1000, 1);
  // Rounded to one decimal before use: 87.55 per cent counts as 87.6.
  return kept_in(agreement_.num(agreement::percent(klass)).abs().rounded(1), 4, 1).abs();
}

void LinePricer::service_line(Record& v, int i, std::string_view tariff_code) {
  if (empty_line(v, i)) {
    reset_line(v, i);
    return;
  }
  File& tablas = src_.tablas;
  // Two characters of tariff code, one of voucher class and twelve of the service code.
  tablas.rec.put(rec::tablas::LLAVE,
                 std::string(tariff_code) + std::string(v.get(fs::CL)) + v.str(fs::ART(i)).substr(0, 12));
  // A service without an entry, or with a zero amount, keeps the value the line already had.
  if (!tablas.read()) return;
  Decimal amount = tablas.rec.num(entry::AMOUNT).abs();
  if (amount.is_zero()) return;

  // The fixed ten per cent of four procedures of the "P" invoices.
  const std::string code = v.str(fs::ART(i)).substr(0, 12);
  // The codes are compared at their full twelve characters, blanks included. The increase is made
  // on the entry's amount before its form is applied, so 45,000.00 enters the steps below as
  // 49,500.00.
  if (one_of(tariff_code, {"I4", "IS"}) && v.get(fs::PREFIJO) == "P" &&
      one_of(code, {"931000      ", "939400      ", "938300      ", "937000      "}))
    amount = kept((amount * Decimal(11, 1)).rescaled(2));

  const bool reprice = variant_ == Variant::Reprice;
  const bool batch = variant_ == Variant::Batch;
  const bool truncating = reprice  ? company_is(s_.truncating_company)
                          : batch  ? false
                                   : company_is(s_.apply_company_3);
  const std::string form(tablas.rec.get(entry::FORM));
  Decimal value;
  // In Reprice and Apply the unit counts hundredths, so 10 is 0.10 and 100 is 1.00; the batch
  // reads the same numbers as whole currency units.
  int unit = 10;
  if (form == "1") {
    const Decimal product = amount * agreement_.num(agreement::FEE_BASE);
    // Form 1 is an amount in fee units: Reprice cuts the product to hundredths and the others
    // round it.
    value = kept(reprice ? product.rescaled(2) : product.rounded(2));
    unit = 1;
  } else if (form == "2") {
    value = amount;
    unit = 100;
  } else if (form == "3" && !batch) {
    // In the batch, form 3 falls to the last branch instead and is rounded to tens.
    value = amount;
    unit = 1;
  } else if (form == "4") {
    // Daily minimum wages; the truncating company keeps whole units.
    const Decimal product = amount * agreement_.num(agreement::DAILY_WAGE);
    value = kept(reprice && truncating ? product.rescaled(2) : product.rounded(2));
    // Drops the decimals, 1,234.56 becoming 1,234.00, and then restores the two-decimal scale.
    if (truncating) value = value.rescaled(0).rescaled(2);
    unit = 100;
  } else {
    value = amount;
  }

  const int service = service_class(v, i);
  const Decimal pct = service_percentage(service);
  // Both tests look at the agreement's own code, not at the tariff code of the voucher's class.
  const bool h4 = agreement_.get(rec::tarifas::COD) == s_.whole_peso_agreement;
  const bool pp = agreement_.get(rec::tarifas::COD) == s_.truncating_agreement;
  const Decimal quantity = v.num(fs::CANT(i));
  Decimal line;
  if (reprice) {
    // Cutting needs both the truncating company and the rounding option "S"; it then replaces the
    // form's unit with 0.10.
    const bool cutting = truncating && rounding_option_ == 'S';
    if (cutting) {
      unit = 10;
      value = down_to(value, unit);
    }
    // The whole-peso agreement is cut before the percentage and not adjusted after it. With unit
    // 100 and 85.0 per cent, 12,345.67 becomes 12,345.00 and then 10,493.25; for an ordinary
    // agreement it becomes 10,493.81 and then 10,494.00.
    if (h4) value = down_to(value, unit);
    if (payer_is(v, s_.truncating_payer)) value = down_to(value, unit);
    value = kept(Decimal::divide(value * pct, Decimal::whole(100), 2));
    if (!h4) value = cutting ? down_to(value, unit) : round_to(value, unit);
    // The unit value is settled before the quantity comes in, so its rounding is multiplied by the
    // quantity.
    line = (pp || truncating) ? (quantity * value).rescaled(2) : (quantity * value).rounded(2);
  } else if (batch) {
    // The batch's rounding unit counts whole currency units: 10 rounds to
    // tens, 100 to hundreds.
    auto to_unit = [&](const Decimal& x) {
      // With unit 100, 12,345.67 gives 123.4, then 123, then 12,300.00, while 12,350.00 gives
      // 123.5 and goes up to 12,400.00.
      return kept(Decimal::divide(x, Decimal::whole(unit), 1).rounded(0) * Decimal::whole(unit)).rescaled(2);
    };
    if (h4) value = to_unit(value);
    if (payer_is(v, s_.apply_payer_1)) value = to_unit(value);
    value = magnitude(Decimal::divide(value * pct, Decimal::whole(100), 3).rounded(2));
    if (h4) {
      // The whole-peso agreement was already brought to the unit before the percentage, so here it
      // is only rounded to whole currency units.
      value = value.rounded(0).rescaled(2);
    } else if (service != 9) {
      // Class 9, taken at 100 per cent, keeps its hundredths.
      value = to_unit(value);
    }
    line = pp ? (value * quantity).rescaled(2) : (value * quantity).rounded(2);
  } else {
    // Apply follows the order of Reprice but rounds to the unit where Reprice cuts down to it.
    if (h4) value = round_to(value, unit);
    if (payer_is(v, s_.apply_payer_1)) value = round_to(value, unit);
    value = kept(Decimal::divide(value * pct, Decimal::whole(100), 3).rounded(2));
    // The truncating company keeps the hundredths of the percentage result; its line is cut to
    // hundredths below.
    if (!h4 && !truncating) value = round_to(value, unit);
    line = (pp || truncating) ? (value * quantity).rescaled(2) : (value * quantity).rounded(2);
  }
  v.set(fs::VLR(i), kept(line));
}

}  // namespace ips::reprice
