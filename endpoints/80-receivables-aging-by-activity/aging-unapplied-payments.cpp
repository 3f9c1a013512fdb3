// aging-unapplied-payments: the receivables aging of one company by activity
// and customer with its receipts split by year: the closed invoices of a
// period at a cut-off date, each balance in one of fourteen columns (not
// filed, not yet due, twelve age ranges from 1-30 to over 1800 days on the
// 360-day count from the filing date), with its filing state, receivable
// account and budget item.
//
// The invoice scan reads every invoice header and keeps those closed from
// the start date to the cut-off date (one group or all).  Each becomes one
// work record with its value entries 1 to 10 up to the cut-off month (and,
// for an invoice of its own reference, its own-reference value), its
// movements up to the cut-off date: receipts "1R" to "6R" as current-year
// payments when the invoice's year is the current-year item's, else as
// earlier-year payments; objections "GP", "GT", "GA", "GL"; notes; each
// addition cut to whole pesos; its co-payments and its age.  The listing
// reads the work file by activity code, customer name and invoice: one line
// per invoice, customer, activity and general totals (the general total
// without its labels with the totals switch "S").  Nothing in the data store
// changes.
//
// Where the system left it open or plainly wrong: the list ends with a blank
// closing element (the general total is not sent twice); the unapplied
// payments line, whose amount nothing ever sets, is not built; activities of
// scheme "5" are named like those of "3", of a scheme without names blank; a
// customer missing from the third parties has a blank name; an account the
// tables do not give is blank (a suffix account without its customer shows
// its six digits) and an account missing from the chart has a blank budget
// item.  The work file carries a part of its own in its name and is removed
// at the end.
#include <array>

#include "endpoints/shared/aging.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-sin-aplicar.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace w = rec::temporal_sin_aplicar;

constexpr const char* kIdentifier = "aging-unapplied-payments";
constexpr ListForm kForm{.close_on_same_line = true, .line_width = 1000};

Decimal kept11(const Decimal& d) { return kept_in(d, 11, 0); }

// ---- the invoice scan ---------------------------------------------------------------

struct Scan {
  Request& req;
  File& numeracion;
  File& terceros;
  File& temp;

  const std::string start = fit(req.item("start-date"), 8);
  const std::string cut = fit(req.item("cut-off-date"), 8);
  const std::string group_filter = fit(req.item("group-filter"), 2);
  const std::string current_year = fit(req.item("current-year-date"), 4);
  const char scheme = req.company().get(rec::usuarios::TIPO_EMPRESA)[0];
  const long long cut_day = aging::day_number(cut);

  void run() {
    while (numeracion.next())
      if (aging::discharged_in(numeracion.rec, start, cut)) take();
  }

  void take() {
    const Record& h = numeracion.rec;
    Record& r = temp.rec;
    r.initialize();
    const Decimal customer = h.num(n::NIT_NUM).abs();
    const std::string group = aging::folded_group(scheme, aging::customer_group(terceros, customer), false);
    if (group_filter != "**" && group_filter != group) return;
    r.set(w::TMP_GROUP, aging::two_digits(group));
    const std::string activity = aging::activity_code(scheme, group);
    r.put(w::TMP_ACTIVITY, activity);
    r.put(w::TMP_ACTIVITY_CLASS, aging::activity_class(activity));
    r.put(w::TMP_CUSTOMER_NAME, terceros.rec.get(rec::terceros::NOMBRE).substr(0, 40));
    r.put(w::TMP_INVOICE_KEY, h.get(n::LLAVE_NUM));
    r.set(w::TMP_CUSTOMER, customer);

    r.put(w::TMP_INVOICE_DATE, h.get(n::FECHA_RET));
    r.put(w::TMP_FILING_DATE, h.get(n::FECHA_PRE));
    if (aging::two_digits(h.get(n::MES_PRE)) != 0)
      r.set(w::TMP_AGE_DAYS, Decimal::whole(cut_day - aging::day_number(h.get(n::FECHA_PRE))));
    r.set(w::TMP_COPAYMENTS, h.num(n::COPAGOS_NUM).abs());
    const bool own_reference =
        h.num(n::FACTCAPIT_NRO) > Decimal::whole(0) && h.get(n::FACTCAPIT_NUM) == h.get(n::LLAVE_NUM);
    const bool this_year = aging::digits_number(h.get(n::ANO_RET)) == aging::digits_number(current_year);
    aging::table_amounts(
        h, cut,
        [&](const Decimal& v) {
          add(w::TMP_GROSS, v);
          if (own_reference) add(w::TMP_OWN_REFERENCE, v);
        },
        [&](std::string_view lot, const Decimal& v) {
          add(aging::receipt_lot(lot)     ? (this_year ? w::TMP_CURRENT_YEAR_PAYMENTS : w::TMP_EARLIER_YEAR_PAYMENTS)
              : aging::objection_lot(lot) ? w::TMP_OBJECTIONS
                                          : w::TMP_NOTES,
              v);
        });
    temp.write_must();
  }

  // Each addition exact, then cut to whole pesos in 9 digits.
  void add(const Field& f, const Decimal& amount) { temp.rec.set(f, temp.rec.num(f) + amount); }
};

// ---- the list's lines ---------------------------------------------------------------

// The 29 values of a line, in its order; blank unless set.
enum Value {
  kDescrip, kCta, kFecha, kDias, kBruto, kAbonosAct, kAbonosAnt, kNotas, kCopagos, kGlosa, kSaldo,
  kColumns,  // the fourteen age columns, kColumns .. kColumns + 13
  kRadica = kColumns + 14, kCtaPresup, kCuenta, kActiv, kValues
};
using Line = std::array<std::string, kValues>;

constexpr aging::Slot kSlots[kValues] = {
    {"DESCRIP_J", 40},    {"CTA_J", 7},         {"FECHA_J", 8},       {"DIAS_J", 6},        {"BRUTO_J", 14},
    {"ABONOS_ACT_J", 14}, {"ABONOS_ANT_J", 14}, {"NOTAS_J", 14},      {"COPAGOS_J", 14},    {"GLOSA_J", 14},
    {"SALDO_J", 14},      {"VLR_SINRAD_J", 14}, {"VLR_00_J", 14},     {"VLR_30_J", 14},     {"VLR_60_J", 14},
    {"VLR_90_J", 14},     {"VLR_120_J", 14},    {"VLR_180_J", 14},    {"VLR_270_J", 14},    {"VLR_360_J", 14},
    {"VLR_720_J", 14},    {"VLR_1080_J", 14},   {"VLR_1440_J", 14},   {"VLR_1800_J", 14},   {"VLR_MAS_J", 14},
    {"RADICA_J", 11},     {"CTA_PRESUP_J", 19}, {"CUENTA_J", 11},     {"ACTIV_J", 2}};

// The line of 826 characters (the date's key has a blank after its colon).
JsonElement element(const Line& l) {
  JsonElement e;
  for (int v = 0; v < kValues; ++v)
    e.pair(kSlots[v].key, l[v], kSlots[v].width, {.after_colon = size_t(v == kFecha ? 1 : 0)});
  return e;
}

std::string amount(const Decimal& v) { return aging::amount_14_one_decimal(v); }

// ---- the listing --------------------------------------------------------------------

// The twenty columns that are summed: the six of the work record, then the
// fourteen age columns.
enum Column { kGross, kCurrentYear, kEarlierYear, kNotes, kObjections, kCopayments, kAge, kSummed = kAge + 14 };
using Sums = std::array<Decimal, kSummed>;

Decimal balance_of(const Sums& s) {
  return kept11(s[kGross] + s[kCurrentYear] + s[kEarlierYear] + s[kObjections] + s[kNotes] - s[kCopayments]);
}

void put_amounts(Line& l, const Sums& s) {
  l[kBruto] = amount(s[kGross]);
  l[kAbonosAct] = amount(s[kCurrentYear]);
  l[kAbonosAnt] = amount(s[kEarlierYear]);
  l[kNotas] = amount(s[kNotes]);
  l[kCopagos] = amount(s[kCopayments]);
  l[kGlosa] = amount(s[kObjections]);
  l[kSaldo] = amount(balance_of(s));
  for (int c = 0; c < 14; ++c) l[kColumns + c] = amount(s[kAge + c]);
}

struct Listing {
  Request& req;
  JsonList& list;
  File& temp;
  File& maestros;

  const char scheme = req.company().get(rec::usuarios::TIPO_EMPRESA)[0];
  const bool zero_left_out = req.item("zero-balance-switch") == "N";
  const bool unlabelled_total = req.item("totals-switch") == "S";
  const aging::ReceivableRules rules = aging::receivable_rules();

  std::string activity_name = fit("", 40);
  std::string customer_name = fit("", 40);
  Sums customer{}, activity{}, general{};

  static Sums sums_of(const Record& r) {
    Sums s{};
    s[kGross] = r.num(w::TMP_GROSS);
    s[kCurrentYear] = r.num(w::TMP_CURRENT_YEAR_PAYMENTS);
    s[kEarlierYear] = r.num(w::TMP_EARLIER_YEAR_PAYMENTS);
    s[kNotes] = r.num(w::TMP_NOTES);
    s[kObjections] = r.num(w::TMP_OBJECTIONS);
    s[kCopayments] = r.num(w::TMP_COPAYMENTS);
    return s;
  }

  void run() {
    aging::control_breaks(
        temp, w::TMP_ACTIVITY, w::TMP_CUSTOMER, zero_left_out, [](const Record& r) { return balance_of(sums_of(r)); },
        {[&] { activity_total(); },
         [&] { activity_name = aging::activity_name(scheme, temp.rec.get(w::TMP_ACTIVITY)); },
         [&] { customer_total(); }, [&] { customer_name = temp.rec.str(w::TMP_CUSTOMER_NAME); }},
        [&](const Decimal& balance) { detail(balance); });
    activity_total();
    Line l;
    l[kDescrip] = "TOTAL GENERAL";
    if (!unlabelled_total) {
      l[kCta] = "TOTAL";
      l[kFecha] = "GENERAL";
    }
    put_amounts(l, general);
    list.add(element(l));
    list.close(element(Line{}));
  }

  void detail(const Decimal& balance) {
    const Record& r = temp.rec;
    Sums s = sums_of(r);
    Line l;
    l[kDescrip] = r.str(w::TMP_CUSTOMER_NAME);
    l[kCta] = r.str(w::TMP_INVOICE_KEY);
    l[kFecha] = r.str(w::TMP_INVOICE_DATE);
    l[kDias] = aging::days_6(r.num(w::TMP_AGE_DAYS));
    const bool filed = aging::two_digits(r.get(w::TMP_FILING_MONTH)) != 0;
    s[kAge + aging::age_column(filed, r.num(w::TMP_AGE_DAYS).to_int(), 14)] = balance;
    put_amounts(l, s);
    l[kRadica] = filed ? "RADICADA" : "SIN RADICAR";
    const std::string account = aging::receivable_account(scheme, aging::two_digits(r.get(w::TMP_GROUP)),
                                                          r.num(w::TMP_CUSTOMER), rules);
    if (maestros.read_by_key(rec::maestros::auxiliary_key(account)))
      l[kCtaPresup] = maestros.rec.str(rec::maestros::PRESUPUESTO);
    if (filed) l[kCuenta] = account;
    l[kActiv] = r.str(w::TMP_GROUP);
    list.add(element(l));
    for (int c = 0; c < kSummed; ++c) customer[c] = kept11(customer[c] + s[c]);
  }

  void customer_total() {
    Line l;
    l[kDescrip] = customer_name;
    l[kCta] = "TOTAL";
    l[kFecha] = "CLIENTE";
    put_amounts(l, customer);
    for (int c = 0; c < kSummed; ++c) activity[c] = kept11(activity[c] + customer[c]);
    list.add(element(l));
    customer = Sums{};
  }

  void activity_total() {
    customer_total();
    Line l;
    l[kDescrip] = activity_name;
    l[kCta] = "TOTAL";
    l[kFecha] = "ACTIVID";
    put_amounts(l, activity);
    for (int c = 0; c < kSummed; ++c) general[c] = kept11(general[c] + activity[c]);
    list.add(element(l));
    activity = Sums{};
  }
};

// ---- the request ----------------------------------------------------------------------

void work(Request& req) {
  // The accounting control record of the requested folder (read, none of it used).
  aging::control_record(req, req.item("path-piece"));
  JsonList list(req, "Listado", kForm);

  File temp(req, rec::ARCHIVO_TEMPORAL_SIN_APLICAR, aging::work_file_name(req));
  temp.remove_at_end = true;
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File maestros(req, rec::ARCHIVO_MAESTROS, req.company_name(rec::ARCHIVO_MAESTROS.default_name));

  numeracion.open_input();
  terceros.open_input();
  aging::open_empty(temp);
  Scan{req, numeracion, terceros, temp}.run();
  numeracion.close();
  terceros.close();
  temp.close();

  temp.open_input();
  maestros.open_input();
  Listing{req, list, temp, maestros}.run();
  temp.close();
  maestros.close();
  req.end_list();
}

const Endpoint kAgingUnappliedPayments{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"operator-code", 4}, {"start-date", 8}, {"cut-off-date", 8},
     {"group-filter", 2}, {"zero-balance-switch", 1}, {"totals-switch", 1}, {"current-year-date", 8}},
    frames::current({.create = ConfigCreate::WriteOnOutput,
                     .missing = missing::kq2_identified(missing::kUsers),
                     .empty_config_missing = true,
                     .company_record = true,
                     .description_names = true,
                     .company_required = true}),
    work,
    {&rec::REGCONT, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_TEMPORAL_SIN_APLICAR,
     &rec::ARCHIVO_MAESTROS},
    {answers::kList},
    "Answers the receivables aging with the unapplied payments split by the invoice's year"};

}  // namespace

IPS_MODULE(kAgingUnappliedPayments)
