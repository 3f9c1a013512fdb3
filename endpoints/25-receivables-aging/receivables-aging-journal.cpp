// receivables-aging-journal: the receivables of one company as they stood at
// a cut-off date, aged from their filing, by customer category and customer.
//
// The invoice pass reads every invoice header in key order and keeps those
// dated in the requested range (one customer or all, one category or all):
// each becomes one record of the invoice work file with its value-table sum
// up to the cut-off month, its receipts, objections and other postings up to
// the cut-off date, its co-payments and its age in days (360-day count) from
// the filing date.  Every customer met gets one record of the customer work
// file; for the installation whose company is `client-tax-number-a` it holds
// the customer's balance on the receivable accounts of the journal (SER504C).
// The report pass reads the invoice work file back and answers the list
// "LISTADO": per invoice an item with its balance in one of six ranges (not
// filed, up to 60 days, 61-90, 91-180, 181-360, more), its receivable account
// and budget item; customer, category and general totals; every item two
// lines.  Nothing in the data store changes.
//
// Where the system left it open or plainly wrong: a third party that is
// missing gives a blank name (and the invoice's customer as identification);
// a third party without a billing identification is listed under the
// invoice's customer; a company kind without receivable-account table, or a
// customer with no suffix where the table asks for one, shows a blank account
// and budget item; a customer total's invoice value is the customer's own sum;
// a category of a company kind without names is named by its code.  The work
// files carry a part of their own in their names (two requests of one
// operator in one second never share one) and are removed at the end.
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "endpoints/shared/aging.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "platform/common/setting_list.h"
#include "records/archivo-costo.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-cartera.h"
#include "records/archivo-temporal-vent.h"
#include "records/archivo-temporal3-cartera.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"
#include "routines/postings/ser504c-journal-extract-by-account.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace t = rec::terceros;
namespace w = rec::temporal_cartera;
namespace w3 = rec::temporal3_cartera;

constexpr const char* kIdentifier = "receivables-aging-journal";
const std::string kId = kIdentifier;
constexpr ListForm kForm{.close_on_same_line = true, .line_width = 1000};

Decimal kept(const Decimal& d) { return kept_in(d, 14, 2); }

// ---- the installation's settings ------------------------------------------------

struct Installation {
  bool client_a = false, client_b = false, client_c = false;
  std::string cleared_invoice;                              // blank: none
  std::vector<std::pair<std::string, Decimal>> copayments;  // invoice key, fixed deductions
  // The customers whose receivable account takes the suffix 00001 .. 00004.
  std::array<std::optional<Decimal>, 4> special_customers{
      aging::number_setting("special-customer-id-1"), aging::number_setting("special-customer-id-2"),
      aging::number_setting("special-customer-id-3"), aging::number_setting("special-customer-id-4")};

  explicit Installation(const Decimal& company_nit) {
    client_a = aging::same(aging::number_setting("client-tax-number-a"), company_nit);
    client_b = aging::same(aging::number_setting("client-tax-number-b"), company_nit);
    client_c = aging::same(aging::number_setting("client-tax-number-c"), company_nit);
    cleared_invoice = std::string(trim(Request::setting("cleared-invoice-key", "")));
    // "P000123=-15000.00, A000456=0": an invoice key and the amount its
    // deductions take.
    const auto table = settings::list("fixed-copayment-table");
    for (std::string_view row : table->entries()) {
      size_t eq = row.find('=');
      if (eq != std::string_view::npos)
        copayments.emplace_back(fit(trim(row.substr(0, eq)), 7), text_to_number(row.substr(eq + 1)));
    }
  }
};

// ---- the invoice pass ---------------------------------------------------------------

// The category recoding by company kind.
int recoded(char kind, int code) {
  switch (kind) {
    case '3': return aging::entity_type_group(code);
    case '4':
    case '6':
      switch (code) {
        case 21: return 1;
        case 22: return 2;
        case 23: return 3;
        case 25: return 5;
        case 28: return kind == '6' ? 14 : 90;
        case 29: return 9;
        case 31: return 11;
        case 33: return 13;
        case 34: return 14;
        case 35: return 15;
        case 36: return 16;
        case 37: return 17;
        case 38: return 11;
        case 39: return 11;
        default: return 90;
      }
    default: return code;
  }
}

// The customer's balance on the receivable accounts of the journal; a failure
// of the extract is the request's error answer.
Decimal journal_balance(Request& req, const Decimal& customer, std::string_view period) {
  routines::Ser504cBlock b;
  b.set_customer(customer);
  b.set_path_prefix(req.company_root().name());
  b.set_period(period);
  routines::SER504C(req, b);
  if (!b.ok()) req.fail(b.status_code() + "  ", b.message_text(), kId);
  return b.balance_value();
}

struct InvoicePass {
  Request& req;
  const Installation& inst;
  File& numeracion;
  File& terceros;
  File& temp;
  File& temp3;
  std::string period;

  const std::string start = fit(req.item("start-date"), 8);
  const std::string cut = fit(req.item("cut-off-date"), 8);
  const long long cut_day = aging::day_number(cut);
  const long long customer_filter = req.item_number("customer-filter");
  const std::string group_filter = fit(req.item("group-filter"), 2);
  const char kind = req.company().get(rec::usuarios::TIPO_EMPRESA)[0];
  const bool fixed_adjustments = inst.client_c && cut < "20210401";

  void run() {
    while (numeracion.next())
      if (selected()) take();
  }

  bool selected() {
    Record& h = numeracion.rec;
    if (h.get(n::PREFIJO) == "E") return false;
    if (customer_filter != 99 && h.num(n::NIT_NUM) != Decimal::whole(customer_filter)) return false;
    if (h.get(n::ESTADO_NUM) != "1") return false;
    if (aging::two_digits(h.get(n::MES_RET)) == 0) return false;
    if (h.get(n::FECHA_PRE) > cut) h.put(n::FECHA_PRE, "00000000");  // filed after the cut-off: not filed
    return aging::discharged_in(h, start, cut) && !aging::part_of_another(h);
  }

  void take() {
    const Record& h = numeracion.rec;
    const Decimal customer = h.num(n::NIT_NUM);
    customer_record(customer);

    // The third party and its category.
    const Record& p = terceros.rec;
    const std::string code = aging::folded_group(kind, aging::customer_group(terceros, customer), true);
    if (group_filter != "**" && group_filter != code) return;
    const int before = aging::two_digits(code);

    Record& r = temp.rec;
    r.initialize();
    r.set(w::TMP_GROUP, recoded(kind, before));
    r.put(w::TMP_CUSTOMER_NAME, p.get(t::NOMBRE).substr(0, 40));
    r.put(w::TMP_INVOICE_KEY, h.get(n::LLAVE_NUM));
    const Decimal billing_id = p.num(t::NIT_FACTURA);
    r.set(w::TMP_ENTITY_ID, billing_id.is_zero() ? customer : billing_id);
    r.set(w::TMP_GROUP_BEFORE, before);
    r.set(w::TMP_INVOICE_VALUE, h.num(n::GLOSA_NUM));
    r.put(w::TMP_INVOICE_DATE, h.get(n::FECHA_RET));
    r.put(w::TMP_FILING_DATE, h.get(n::FECHA_PRE));
    r.set(w::TMP_AGE_DAYS, Decimal::whole(age()));

    Decimal deductions = -h.num(n::COPAGOS_NUM).abs();
    if (h.num(n::NUMERO_903) > Decimal::whole(0)) deductions = deductions - h.num(n::NUMERO_903);
    r.set(w::TMP_DEDUCTIONS, deductions);
    if (fixed_adjustments)
      for (const auto& [key, amount] : inst.copayments)
        if (h.get(n::LLAVE_NUM) == key) r.set(w::TMP_DEDUCTIONS, amount);

    aging::table_amounts(
        h, cut, [&](const Decimal& v) { add(w::TMP_VALUE_TABLE_SUM, v); },
        [&](std::string_view lot, const Decimal& v) {
          add(aging::receipt_lot(lot)                     ? w::TMP_RECEIPTS
              : aging::objection_lot(lot) || lot == "GZ" ? w::TMP_OBJECTIONS
                                                          : w::TMP_OTHER_POSTINGS,
              v);
        });
    if (fixed_adjustments && !inst.cleared_invoice.empty() && h.get(n::LLAVE_NUM) == fit(inst.cleared_invoice, 7))
      for (const Field& f : {w::TMP_VALUE_TABLE_SUM, w::TMP_RECEIPTS, w::TMP_OBJECTIONS, w::TMP_DEDUCTIONS})
        r.set(f, Decimal(0, 2));
    temp.write_must();
  }

  void add(const Field& f, const Decimal& amount) { temp.rec.set(f, temp.rec.num(f) + amount); }

  // The customer's record, written at its first invoice.
  void customer_record(const Decimal& customer) {
    Record& c = temp3.rec;
    c.initialize();
    c.set(w3::TMP3_CUSTOMER, customer);
    if (temp3.read()) return;
    c.initialize();
    c.set(w3::TMP3_CUSTOMER, customer);
    c.set(w3::TMP3_JOURNAL_BALANCE, inst.client_a ? journal_balance(req, customer, period) : Decimal(0, 2));
    temp3.write_must();
  }

  // Days from the filing date (or, for one installation's older invoices,
  // from a further date of the header) to the cut-off date.
  long long age() const {
    const Record& h = numeracion.rec;
    const std::string filing(h.get(n::FECHA_PRE));
    const long long year = h.num(n::ANO_ING).to_int();
    if (inst.client_c && year > 1999 && year < 2021) {
      std::string base(h.get(n::FECHA_1439));
      const char prefix = h.get(n::PREFIJO)[0];
      if ((prefix == 'X' || prefix == 'Z') && (base == "00000000" || base == std::string(8, '\0'))) base = filing;
      if (base > filing) base = filing;
      return cut_day - aging::day_number(base);
    }
    if (aging::two_digits(h.get(n::MES_PRE)) == 0) return 0;
    return cut_day - aging::day_number(filing);
  }
};

// ---- the list's items -----------------------------------------------------------------

// The 25 values of an item, blank unless set.
struct Item {
  std::string nit, entidad, factura, fecha, dias, bruto, abonos, glosa, notas, copagos, neto, sin_radic, hasta_60,
      d61_90, d91_180, d181_360, mas_360, est_rad, rubro, cta, act, total_cart, saldo_x_id, saldo_real, glosa_ini;
};

// An item as two lines; the closing item's second line ends the list.
void send(JsonList& list, const Item& it, bool closing = false) {
  JsonElement a;
  a.pair("NIT_LN", it.nit, 12)
      .pair("ENTIDAD_LN", it.entidad, 40, {.after_colon = 1})
      .pair("FACTURA_LN", it.factura, 7)
      .pair("FECHA_LN", it.fecha, 8)
      .pair("DIAS_LN", it.dias, 6)
      .pair("VLR_BRUTO_LN", it.bruto, 15)
      .pair("VLR_ABONOS_LN", it.abonos, 15, {.after_colon = 4})
      .pair("VLR_GLOSA_LN", it.glosa, 15)
      .pair("VLR_NOTAS_LN", it.notas, 15)
      .pair("VLR_COPAGOS_LN", it.copagos, 15)
      .pair("NETO_LN", it.neto, 15)
      .pair("VLR_SIN_RADIC_LN", it.sin_radic, 15)
      .pair("HASTA_60_DIAS_LN", it.hasta_60, 15)
      .pair("61_90_DIAS_LN", it.d61_90, 15)
      .pair("91_180_DIAS_LN", it.d91_180, 15)
      .pair("181_360_DIAS_LN", it.d181_360, 15);
  list.send(a.pairs() + ",");
  JsonElement b = JsonElement::continued();
  b.pair("MAS_360_DIAS_LN", it.mas_360, 15)
      .pair("EST_RAD_LN", it.est_rad, 12)
      .pair("RUBRO_PRE_LN", it.rubro, 15)
      .pair("CTA_CONTABLE_LN", it.cta, 11)
      .pair("ACT_LN", it.act, 2)
      .pair("TOTAL_CART_LN", it.total_cart, 15)
      .pair("SALDO_X_ID_LN", it.saldo_x_id, 15)
      .pair("SALDO_REAL_LN", it.saldo_real, 15)
      .pair("GLOSA_INI_LN", it.glosa_ini, 15);
  if (closing)
    list.close_line(b.text(' '));
  else
    list.send(b.text(','));
}

// ---- the report pass ---------------------------------------------------------------

// The members of the totals of a customer, a category and the report.
enum Member {
  kValueSum, kReceipts, kObjections, kOther, kDeductions, kInvoiceValue,
  kNotFiled, kUpTo60, k61To90, k91To180, k181To360, kOver360,
  kFiled, kJournal, kReal, kMembers
};
using Totals = std::array<Decimal, kMembers>;
constexpr int kAges = 6;  // kNotFiled .. kOver360

Decimal net_of(const Totals& s) {
  return kept(s[kValueSum] + s[kReceipts] + s[kObjections] + s[kOther] + s[kDeductions]);
}

// The receivable account of a category (its code before recoding) by company
// kind: 11 characters, or blank where the kind has no table or the customer
// no suffix.
std::string receivable_account(char kind, int code, const Decimal& customer, const Installation& inst) {
  auto suffixed = [&](const std::string& six) -> std::string {
    for (int k = 0; k < 4; ++k)
      if (aging::same(inst.special_customers[k], customer)) return six + "0000" + char('1' + k);
    return "";
  };
  using Row = std::pair<int, const char*>;
  if (kind == '4') {
    for (auto [c, account] : {Row{21, "14092000001"}, Row{23, "14092100001"}, Row{25, "14092300001"},
                              Row{26, "14092400001"}, Row{28, "14093100001"}, Row{29, "14092500001"},
                              Row{31, "14092700001"}, Row{32, "14092800001"}, Row{34, "14092900001"},
                              Row{36, "14093100001"}, Row{38, "14092700002"}})
      if (code == c) return account;
    if (code == 39) return suffixed("140932");
    return "14092000001";
  }
  if (kind == '6') {
    for (auto [c, account] : {Row{21, "13190200001"}, Row{23, "13190400001"}, Row{25, "13190600001"},
                              Row{26, "13191300001"}, Row{28, "13192800001"}, Row{29, "13191100001"},
                              Row{31, "13192200001"}, Row{32, "13192400001"}, Row{34, "13191800001"},
                              Row{36, "13192600001"}, Row{70, "13849000001"}, Row{72, "13849000002"}})
      if (code == c) return account;
    if (code == 38) {
      if (inst.client_a) return suffixed("131920");
      if (inst.client_b) return "13192200002";
      return "13192000002";
    }
    if (code == 39) return suffixed("131920");
    return "13190200001";
  }
  return "";
}

struct ReportPass {
  Request& req;
  const Installation& inst;
  JsonList& list;
  File& temp;
  File& temp3;
  File& maestros;

  const char kind = req.company().get(rec::usuarios::TIPO_EMPRESA)[0];
  const std::string detail_switch = fit(req.item("detail-switch"), 1);
  const std::string zero_switch = fit(req.item("zero-balance-switch"), 1);
  const std::string heading_switch = fit(req.item("heading-switch"), 1);

  std::string current_category = "  ";
  std::string category_name = fit("", 40);
  Decimal current_customer_id = Decimal::whole(0);
  std::string current_customer_name = fit("", 40);
  std::string total_customer_id = fit("", 12);
  Totals customer{}, category{}, general{};

  void run() {
    aging::control_breaks(
        temp, w::TMP_GROUP, w::TMP_ENTITY_ID, zero_switch == "N",
        [](const Record& r) {
          return kept(r.num(w::TMP_VALUE_TABLE_SUM) + r.num(w::TMP_RECEIPTS) + r.num(w::TMP_OBJECTIONS) +
                      r.num(w::TMP_OTHER_POSTINGS) + r.num(w::TMP_DEDUCTIONS));
        },
        {[&] { category_total(); }, [&] { category_heading(); }, [&] { customer_total(); },
         [&] { customer_heading(); }},
        [&](const Decimal& net) { detail(net); });
    report_end();
  }

  void category_heading() {
    current_category = temp.rec.str(w::TMP_GROUP);
    category_name = aging::category_caption(aging::naming_of(kind), current_category);
    if (heading_switch != "S") return;
    send(list, Item{});
    Item it;
    it.entidad = category_name;
    send(list, it);
  }

  void customer_heading() {
    current_customer_id = temp.rec.num(w::TMP_ENTITY_ID);
    current_customer_name = temp.rec.str(w::TMP_CUSTOMER_NAME);
    if (detail_switch != "S") return;
    Item it;
    it.entidad = current_customer_name;
    send(list, it);
  }

  void detail(const Decimal& net) {
    const Record& r = temp.rec;
    Item it;
    it.nit = r.str(w::TMP_ENTITY_ID) + "  ";
    total_customer_id = it.nit;
    it.entidad = r.str(w::TMP_CUSTOMER_NAME);
    it.factura = r.str(w::TMP_INVOICE_KEY);
    it.fecha = r.str(w::TMP_INVOICE_DATE);
    it.dias = aging::days_6(r.num(w::TMP_AGE_DAYS));
    it.bruto = aging::amount_15(r.num(w::TMP_VALUE_TABLE_SUM));
    it.abonos = aging::amount_15(r.num(w::TMP_RECEIPTS));
    it.glosa = aging::amount_15(r.num(w::TMP_OBJECTIONS));
    it.notas = aging::amount_15(r.num(w::TMP_OTHER_POSTINGS));
    it.copagos = aging::amount_15(r.num(w::TMP_DEDUCTIONS));
    it.neto = aging::amount_15(net);

    // The balance in its range: not filed, or by its age.
    std::array<Decimal, kAges> ages{};
    const bool filed = aging::two_digits(r.get(w::TMP_FILING_MONTH)) != 0;
    const long long days = r.num(w::TMP_AGE_DAYS).to_int();
    int range = !filed ? 0 : days < 61 ? 1 : days < 91 ? 2 : days < 181 ? 3 : days < 361 ? 4 : 5;
    ages[range] = net;
    it.sin_radic = aging::amount_15(ages[0]);
    it.total_cart = aging::amount_15(kept(net - ages[0]));
    it.hasta_60 = aging::amount_15(ages[1]);
    it.d61_90 = aging::amount_15(ages[2]);
    it.d91_180 = aging::amount_15(ages[3]);
    it.d181_360 = aging::amount_15(ages[4]);
    it.mas_360 = aging::amount_15(ages[5]);
    it.est_rad = filed ? "RADICADA" : "SIN RADICAR";

    const std::string account =
        receivable_account(kind, aging::two_digits(r.get(w::TMP_GROUP_BEFORE)), r.num(w::TMP_ENTITY_ID), inst);
    if (!account.empty() && maestros.read_by_key(rec::maestros::auxiliary_key(account)))
      it.rubro = maestros.rec.str(rec::maestros::PRESUPUESTO).substr(0, 15);
    if (filed) it.cta = account;
    it.act = r.str(w::TMP_GROUP_BEFORE);
    if (detail_switch == "S") send(list, it);

    // Into the customer's totals.
    for (auto [m, f] : {std::pair{kValueSum, w::TMP_VALUE_TABLE_SUM}, std::pair{kReceipts, w::TMP_RECEIPTS},
                        std::pair{kObjections, w::TMP_OBJECTIONS}, std::pair{kOther, w::TMP_OTHER_POSTINGS},
                        std::pair{kDeductions, w::TMP_DEDUCTIONS}, std::pair{kInvoiceValue, w::TMP_INVOICE_VALUE}})
      customer[m] = kept(customer[m] + r.num(f));
    for (int a = 0; a < kAges; ++a) customer[kNotFiled + a] = kept(customer[kNotFiled + a] + ages[a]);
  }

  // The amount values of a total item.
  static void amounts(Item& it, const Totals& s, bool real) {
    it.bruto = aging::amount_15(s[kValueSum]);
    it.abonos = aging::amount_15(s[kReceipts]);
    it.glosa = aging::amount_15(s[kObjections]);
    it.notas = aging::amount_15(s[kOther]);
    it.copagos = aging::amount_15(s[kDeductions]);
    it.neto = aging::amount_15(net_of(s));
    it.sin_radic = aging::amount_15(s[kNotFiled]);
    it.hasta_60 = aging::amount_15(s[kUpTo60]);
    it.d61_90 = aging::amount_15(s[k61To90]);
    it.d91_180 = aging::amount_15(s[k91To180]);
    it.d181_360 = aging::amount_15(s[k181To360]);
    it.mas_360 = aging::amount_15(s[kOver360]);
    it.total_cart = aging::amount_15(s[kFiled]);
    it.saldo_x_id = aging::amount_15(s[kJournal]);
    if (real) it.saldo_real = aging::amount_15(s[kReal]);
    it.glosa_ini = aging::amount_15(s[kInvoiceValue]);
  }

  void customer_total() {
    Decimal journal(0, 2);
    if (detail_switch == "N") {
      Record& c = temp3.rec;
      c.initialize();
      c.set(w3::TMP3_CUSTOMER, current_customer_id);
      if (temp3.read()) journal = -kept(c.num(w3::TMP3_JOURNAL_BALANCE) + c.num(w3::TMP3_OTHER_AMOUNT));
    }
    customer[kJournal] = kept(journal);
    customer[kFiled] = kept(net_of(customer) - customer[kNotFiled]);
    customer[kReal] = kept(customer[kFiled] - customer[kJournal]);
    Item it;
    it.nit = total_customer_id;
    it.entidad = current_customer_name;
    it.factura = "TOTAL";
    it.fecha = "CLIENTE";
    amounts(it, customer, true);
    if (detail_switch == "S" || heading_switch == "S") send(list, it);
    for (int m = 0; m < kMembers; ++m) category[m] = kept(category[m] + customer[m]);
    customer = Totals{};
  }

  void category_total() {
    customer_total();
    Item it;
    it.entidad = category_name;
    it.factura = "TOTAL";
    it.fecha = "ACTIVID";
    amounts(it, category, true);
    send(list, it);
    for (int m = 0; m < kMembers; ++m)
      if (m != kReal) general[m] = kept(general[m] + category[m]);
    category = Totals{};
  }

  void report_end() {
    category_total();
    Item it;
    it.entidad = "TOTAL GENERAL";
    amounts(it, general, false);
    send(list, it);
    send(list, Item{}, true);
  }
};

// ---- the request ----------------------------------------------------------------------

void work(Request& req) {
  const Installation inst(req.company().num(rec::usuarios::NIT));

  // The accounting control record of the requested folder.
  const Record control = aging::control_record(req, req.item("journal-folder"), kId + " REG");
  const std::string period = control.str(rec::regcont::ANO) + control.str(rec::regcont::MES_CONTROL);

  JsonList list(req, "LISTADO", kForm);

  // The work files, made anew under names of this request's own.
  File temp(req, rec::ARCHIVO_TEMPORAL_CARTERA, aging::work_file_name(req));
  File temp3(req, rec::ARCHIVO_TEMPORAL3_CARTERA, aging::work_file_name(req, "AAAAT1T1T13"));
  temp.error_detail = kId + " TEM2";
  temp3.error_detail = kId + " TEM3";
  temp.remove_at_end = temp3.remove_at_end = true;
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File maestros(req, rec::ARCHIVO_MAESTROS, req.company_name(rec::ARCHIVO_MAESTROS.default_name));
  terceros.error_detail = kId + " TER";
  numeracion.error_detail = kId + " NUM";
  maestros.error_detail = kId + " MAE";

  terceros.open_input();
  numeracion.open_input();
  aging::open_empty(temp);
  aging::open_empty(temp3);
  InvoicePass{req, inst, numeracion, terceros, temp, temp3, period}.run();
  numeracion.close();
  terceros.close();
  temp.close();
  temp3.close();

  temp.open_input();
  temp3.open_input();
  maestros.open_input();
  ReportPass{req, inst, list, temp, temp3, maestros}.run();
  temp.close();
  temp3.close();
  maestros.close();
  req.end_list();
}

const Endpoint kJournalAging{
    kIdentifier,
    {kSessionKey, kCompanyDir, {"journal-folder", 9}, {"operator-code", 4}, {"start-date", 8}, {"cut-off-date", 8},
     {"customer-filter", 10, true}, {"group-filter", 2}, {"detail-switch", 1}, {"zero-balance-switch", 1},
     {"heading-switch", 1}},
    frames::current({.session_equal = true,
                     .create = ConfigCreate::WriteOnOutput,
                     .missing = missing::kq2_identified(missing::kUsers),
                     .company_record = true,
                     .description_names = true,
                     .company_detail = "receivables-aging-journal USU",
                     .session_detail = "receivables-aging-journal SES"}),
    work,
    {&rec::REGCONT, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TEMPORAL_CARTERA,
     &rec::ARCHIVO_TEMPORAL3_CARTERA, &rec::ARCHIVO_MAESTROS, &rec::ARCHIVO_USUARIOS, &rec::MOVIMIENTO_DIARIO,
     &rec::ARCHIVO_COSTO, &rec::ARCHIVO_TEMPORAL_VENT},
    {answers::kList},
    "Answers the receivables aging at a cut-off date from the journal, six ranges"};

}  // namespace

IPS_MODULE(kJournalAging)
