// receivables-aging-account: the receivables of one company at a cut-off
// date by customer and receivable account, aged in eleven ranges from the
// filing date.
//
// The invoice pass reads the invoice headers along the customer key, from the
// requested customer (or the first) to the end, and keeps those dated in the
// requested range (one customer or all, one category or all, only filed ones
// when asked): each becomes one record of the work file with its value-table
// sum up to the cut-off month, its receipts, objections and other postings up
// to the cut-off date and its co-payment, in whole pesos (each addition drops
// its cents), and its age in days (360-day count) from the filing date.  The
// listing reads the work file back by category, customer name and invoice and
// answers the list "Listado": per invoice a line with its balance in its range
// (not filed; 0 days; up to 30, 60, 90, 120, 180, 270, 360, 720; more), its
// ledger account's budget item and its activity; customer, group and general
// total lines.  Nothing in the data store changes.
//
// Where the system left it open or plainly wrong: a missing third party gives
// a blank name; a company option without an account table, or a customer
// with no suffix where the table asks for one, shows a blank budget item; the
// group and general totals add every customer's amounts as its line shows
// them; the list ends with a blank line object; a group of an option without
// captions is captioned by its code.  The work file carries a part of its own
// in its name (two requests of one operator in one second never share one)
// and is removed at the end.
#include <array>
#include <optional>
#include <utility>

#include "endpoints/shared/aging.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-cuentas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace t = rec::terceros;
namespace w = rec::temporal_cuentas;

constexpr const char* kIdentifier = "receivables-aging-account";
constexpr int kCustomerKey = 3;  // the invoice headers' alternate key of the customer
constexpr ListForm kForm{.close_on_same_line = true, .line_width = 1000};

// ---- the invoice pass ---------------------------------------------------------------

struct InvoicePass : aging::SelectionScan {
  const long long cut_day = aging::day_number(cut);
  const long long customer_filter = req.item_number("customer-filter");
  const bool filed_only = req.item("filed-only-switch") == "S";

  void run() {
    while (numeracion.next())
      if (selected()) take();
  }

  bool selected() {
    Record& h = numeracion.rec;
    if (!aging::discharged_in(h, start, cut) || aging::part_of_another(h)) return false;
    if (filed_only && aging::two_digits(h.get(n::MES_PRE)) == 0) return false;
    if (customer_filter != 99 && h.num(n::NIT_NUM) != Decimal::whole(customer_filter)) return false;
    if (h.get(n::FECHA_PRE) > cut) h.put(n::FECHA_PRE, "00000000");  // filed after the cut-off: not filed
    return true;
  }

  void take() {
    const Record& h = numeracion.rec;
    Record& r = temp.rec;
    r.initialize();
    const Record& p = terceros.rec;
    const std::string code = aging::folded_group(option, aging::customer_group(terceros, h.num(n::NIT_NUM)), false);
    if (group_filter != "**" && group_filter != code) return;
    const int before = aging::two_digits(code);
    r.set(w::TMP_GROUP_BEFORE, before);
    r.set(w::TMP_GROUP, aging::recoded_group(option, before));
    r.put(w::TMP_CUSTOMER_NAME, p.get(t::NOMBRE).substr(0, 40));
    r.put(w::TMP_INVOICE_KEY, h.get(n::LLAVE_NUM));
    r.set(w::TMP_CUSTOMER_NIT, h.num(n::NIT_NUM));

    r.put(w::TMP_INVOICE_DATE, h.get(n::FECHA_RET));
    r.put(w::TMP_FILING_DATE, h.get(n::FECHA_PRE));
    const long long days =
        aging::two_digits(h.get(n::MES_PRE)) == 0 ? 0 : cut_day - aging::day_number(h.get(n::FECHA_PRE));
    r.set(w::TMP_AGE_DAYS, Decimal::whole(days));
    r.set(w::TMP_COPAYMENT, h.num(n::COPAGOS_NUM).abs());

    // Each table amount is added to its whole-peso sum, the cents dropped.
    aging::table_amounts(
        h, cut, [&](const Decimal& v) { add(w::TMP_VALUE_TABLE_SUM, v); },
        [&](std::string_view lot, const Decimal& v) {
          add_posting(lot, v, w::TMP_RECEIPTS, w::TMP_OBJECTIONS, w::TMP_OTHER_POSTINGS);
        });
    temp.write_must();
  }
};

// ---- the listing ----------------------------------------------------------------------

// The 25 values of a line, blank unless set.
struct Line {
  std::string nit, descrip, fecha, cta, dias, bruto, abono, glosa, notas, copagos, saldo;
  std::array<std::string, 11> ranges;  // SINRAD_J, VLR_00_J .. VLR_MAS_J
  std::string mes_rad, presup, activ;
};

JsonElement element(const Line& l) {
  JsonElement e;
  e.pair("NIT_J", l.nit, 10)
      .pair("DESCRIP_J", l.descrip, 40)
      .pair("FECHA_J", l.fecha, 10)
      .pair("CTA_J", l.cta, 7)
      .pair("DIAS_J", l.dias, 6)
      .pair("BRUTO_J", l.bruto, 14)
      .pair("ABONO_J", l.abono, 14)
      .pair("GLOSA_J", l.glosa, 14)
      .pair("NOTAS_J", l.notas, 14)
      .pair("COPAGOS_J", l.copagos, 14)
      .pair("SALDO_J", l.saldo, 14);
  static constexpr std::array<const char*, 11> kRangeKeys{"SINRAD_J",  "VLR_00_J",  "VLR_30_J",  "VLR_60_J",
                                                          "VLR_90_J",  "VLR_120_J", "VLR_180_J", "VLR_270_J",
                                                          "VLR_360_J", "VLR_720_J", "VLR_MAS_J"};
  for (size_t k = 0; k < kRangeKeys.size(); ++k) e.pair(kRangeKeys[k], l.ranges[k], 14);
  e.pair("MES_RAD_J", l.mes_rad, 11).pair("CTA_PRESUP_J", l.presup, 19).pair("ACTIV_J", l.activ, 2);
  return e;
}

// The members of the totals: gross, payments, notes, objections, co-payments,
// then the eleven ranges (not filed first).
enum Member { kBruto, kAbono, kNotas, kGlosa, kCopago, kRange0, kMembers = kRange0 + 11 };
using Totals = std::array<Decimal, kMembers>;

Decimal balance_of(const Decimal& bruto, const Decimal& abono, const Decimal& glosa, const Decimal& notas,
                   const Decimal& copago) {
  return kept_in(bruto + abono + glosa + notas - copago, 11, 0);
}
Decimal balance_of(const Totals& s) { return balance_of(s[kBruto], s[kAbono], s[kGlosa], s[kNotas], s[kCopago]); }

void amounts(Line& l, const Totals& s) {
  l.bruto = aging::amount_14(s[kBruto]);
  l.abono = aging::amount_14(s[kAbono]);
  l.glosa = aging::amount_14(s[kGlosa]);
  l.notas = aging::amount_14(s[kNotas]);
  l.copagos = aging::amount_14(s[kCopago]);
  l.saldo = aging::amount_14(balance_of(s));
  for (int k = 0; k < 11; ++k) l.ranges[k] = aging::amount_14(s[kRange0 + k]);
}

// The installation's payers whose ledger account takes the suffix 00001 ..
// 00004, and the two companies of activity 38.
struct Mapping {
  std::array<std::optional<Decimal>, 4> payers{aging::number_setting("aging-payer-1"), aging::number_setting("aging-payer-2"),
                                               aging::number_setting("aging-payer-3"), aging::number_setting("aging-payer-4")};
  bool client_1 = false, client_2 = false;
  explicit Mapping(const Decimal& company_nit)
      : client_1(aging::same(aging::number_setting("aging-client-1"), company_nit)),
        client_2(aging::same(aging::number_setting("aging-client-2"), company_nit)) {}
};

// The ledger account of an activity (the category before recoding) by
// company option: 11 characters, or blank where the option has no table or
// the customer no suffix.
std::string ledger_account(char option, int activity, const Decimal& customer, const Mapping& mapping) {
  std::string suffix;
  for (int k = 0; k < 4 && suffix.empty(); ++k)
    if (aging::same(mapping.payers[k], customer)) suffix = "0000" + std::to_string(k + 1);
  auto suffixed = [&](const char* six) { return suffix.empty() ? std::string() : six + suffix; };
  using Row = std::pair<int, const char*>;
  if (option == '4') {
    for (auto [a, account] :
         {Row{21, "14092000001"}, Row{23, "14092100001"}, Row{24, "14092200001"}, Row{25, "14092300001"},
          Row{26, "14092400001"}, Row{27, "14090700001"}, Row{28, "14093100001"}, Row{29, "14092500001"},
          Row{30, "14092600001"}, Row{31, "14092700001"}, Row{32, "14092800001"}, Row{34, "14092900001"},
          Row{36, "14093100001"}, Row{38, "14092700002"}})
      if (activity == a) return account;
    if (activity == 39) return suffixed("140932");
    return "14092000001";
  }
  if (option == '6') {
    for (auto [a, account] :
         {Row{21, "13190200001"}, Row{23, "13190400001"}, Row{24, "13190900001"}, Row{25, "13190600001"},
          Row{26, "13191300001"}, Row{27, "13191600001"}, Row{28, "13192800001"}, Row{29, "13191100001"},
          Row{30, "13191500001"}, Row{31, "13192200001"}, Row{32, "13192400001"}, Row{34, "13191800001"},
          Row{36, "13192600001"}, Row{70, "13849000001"}, Row{72, "13849000002"}})
      if (activity == a) return account;
    if (activity == 38) {
      if (mapping.client_1) return suffixed("131920");
      if (mapping.client_2) return "13192200002";
      return "13192000002";
    }
    if (activity == 39) return suffixed("131920");
    if (activity == 46) return suffix.empty() ? "13192000001" : "131920" + suffix;
    return "13190200001";
  }
  return "";
}

struct Listing {
  Request& req;
  JsonList& list;
  File& temp;
  File& maestros;

  const char option = req.company().get(rec::usuarios::TIPO_EMPRESA)[0];
  const Mapping mapping{req.company().num(rec::usuarios::NIT)};
  const bool zero_left_out = req.item("zero-balance-switch") == "N";
  const bool totals_switch = req.item("totals-switch") == "S";

  std::string group = "  ";
  std::string group_caption = fit("", 40);
  Decimal customer_id = Decimal::whole(0);
  std::string customer_name = fit("", 40);
  Totals customer{}, grupo{}, general{};

  void run() {
    aging::control_breaks(
        temp, w::TMP_GROUP, w::TMP_CUSTOMER_NIT, zero_left_out,
        [](const Record& r) {
          return balance_of(r.num(w::TMP_VALUE_TABLE_SUM), r.num(w::TMP_RECEIPTS), r.num(w::TMP_OBJECTIONS),
                            r.num(w::TMP_OTHER_POSTINGS), r.num(w::TMP_COPAYMENT));
        },
        {[&] { group_total(); }, [&] { hold_group(); }, [&] { customer_total(); }, [&] { hold_customer(); }},
        [&](const Decimal& balance) { detail(balance); });
    general_total();
    list.close(element(Line{}));
  }

  void hold_group() {
    group = temp.rec.str(w::TMP_GROUP);
    group_caption = aging::category_caption(aging::naming_of(option), group);
  }

  void hold_customer() {
    customer_id = temp.rec.num(w::TMP_CUSTOMER_NIT);
    customer_name = temp.rec.str(w::TMP_CUSTOMER_NAME);
  }

  void detail(const Decimal& balance) {
    const Record& r = temp.rec;
    Line l;
    l.nit = aging::id_10(r.num(w::TMP_CUSTOMER_NIT));
    l.descrip = r.str(w::TMP_CUSTOMER_NAME);
    l.fecha = r.str(w::TMP_INVOICE_DATE);
    l.cta = r.str(w::TMP_INVOICE_KEY);
    l.dias = aging::days_6(r.num(w::TMP_AGE_DAYS));
    l.bruto = aging::amount_14(r.num(w::TMP_VALUE_TABLE_SUM));
    l.abono = aging::amount_14(r.num(w::TMP_RECEIPTS));
    l.glosa = aging::amount_14(r.num(w::TMP_OBJECTIONS));
    l.notas = aging::amount_14(r.num(w::TMP_OTHER_POSTINGS));
    l.copagos = aging::amount_14(r.num(w::TMP_COPAYMENT));
    l.saldo = aging::amount_14(balance);

    // The balance in its range: not filed, or by its days since filing.
    const bool filed = aging::two_digits(r.get(w::TMP_FILING_MONTH)) != 0;
    const long long days = r.num(w::TMP_AGE_DAYS).to_int();
    int range = 10;
    if (!filed) {
      range = 0;
    } else {
      constexpr std::array<long long, 9> kBelow{1, 31, 61, 91, 121, 181, 271, 361, 721};
      for (size_t k = 0; k < kBelow.size(); ++k)
        if (days < kBelow[k]) {
          range = static_cast<int>(k) + 1;
          break;
        }
    }
    l.ranges[range] = aging::amount_14(balance);
    l.mes_rad = filed ? "RADICADA" : "SIN RADICAR";

    const std::string account =
        ledger_account(option, aging::two_digits(r.get(w::TMP_GROUP_BEFORE)), r.num(w::TMP_CUSTOMER_NIT), mapping);
    if (!account.empty() && maestros.read_by_key(rec::maestros::auxiliary_key(account)))
      l.presup = maestros.rec.str(rec::maestros::PRESUPUESTO);
    l.activ = r.str(w::TMP_GROUP_BEFORE);
    list.add(element(l));

    for (auto [m, f] : {std::pair{kBruto, w::TMP_VALUE_TABLE_SUM}, std::pair{kAbono, w::TMP_RECEIPTS},
                        std::pair{kNotas, w::TMP_OTHER_POSTINGS}, std::pair{kGlosa, w::TMP_OBJECTIONS},
                        std::pair{kCopago, w::TMP_COPAYMENT}})
      customer[m] = kept_in(customer[m] + r.num(f), 11, 0);
    customer[kRange0 + range] = kept_in(customer[kRange0 + range] + balance, 11, 0);
  }

  void customer_total() {
    Line l;
    l.nit = aging::id_10(customer_id);
    l.descrip = customer_name;
    l.cta = "TOTAL";
    l.fecha = "CLIENTE";
    amounts(l, customer);
    for (int m = 0; m < kMembers; ++m) grupo[m] = kept_in(grupo[m] + customer[m], 11, 0);
    list.add(element(l));
    customer = Totals{};
  }

  void group_total() {
    customer_total();
    Line l;
    l.descrip = group_caption;
    l.cta = "TOTAL";
    l.fecha = "ACTIVID";
    amounts(l, grupo);
    for (int m = 0; m < kMembers; ++m) general[m] = kept_in(general[m] + grupo[m], m == kBruto ? 13 : 11, 0);
    list.add(element(l));
    grupo = Totals{};
  }

  void general_total() {
    group_total();
    Line l;
    l.descrip = "TOTAL GENERAL";
    if (!totals_switch) {
      l.cta = "TOTAL";
      l.fecha = "GENERAL";
    }
    amounts(l, general);
    list.add(element(l));
  }
};

// ---- the request ----------------------------------------------------------------------

void work(Request& req) {
  // The accounting control record of the requested folder.
  aging::control_record(req, req.item("journal-folder"));

  aging::AgingFiles f(req, rec::ARCHIVO_TEMPORAL_CUENTAS, req.company_name(rec::ARCHIVO_TERCEROS.default_name));
  f.open_for_scan();

  // From the requested customer on (from the first when all are asked for).
  const long long customer_filter = req.item_number("customer-filter");
  f.numeracion.rec.set(n::NIT_NUM, Decimal::whole(customer_filter == 99 ? 0 : customer_filter));
  if (!f.numeracion.start(kCustomerKey, Relation::GreaterEqual)) req.fail("KQ-2", "08", kIdentifier);

  InvoicePass{{{req, f.numeracion, f.terceros, f.temp}}}.run();
  f.open_for_listing();
  JsonList list = JsonList::opened_with(req, "{\"Listado\":[", kForm);
  Listing{req, list, f.temp, f.maestros}.run();
  f.close();
  req.end_list();
}

const Endpoint kAccountAging{
    kIdentifier,
    {kSessionKey, kCompanyDir, {"journal-folder", 9}, {"operator-code", 4}, {"start-date", 8}, {"cut-off-date", 8},
     {"group-filter", 2}, {"filed-only-switch", 1}, {"customer-filter", 10, true}, {"zero-balance-switch", 1},
     {"totals-switch", 1}},
    frames::current({.session_equal = true,
                     .create = ConfigCreate::WriteOnOutput,
                     .missing = missing::kq2_identified(missing::kUsers),
                     .all_slashes = true,
                     .company_record = true,
                     .description_names = true}),
    work,
    {&rec::REGCONT, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_TEMPORAL_CUENTAS,
     &rec::ARCHIVO_MAESTROS},
    {answers::kList},
    "Answers the receivables aging by customer in eleven ranges with totals"};

}  // namespace

IPS_MODULE(kAccountAging)
