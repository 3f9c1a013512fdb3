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

#include "endpoints/80-receivables-aging-by-activity/activity-aging.h"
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
namespace act = aging::activity;

constexpr const char* kIdentifier = "aging-unapplied-payments";

constexpr act::WorkFields kWork{w::TMP_GROUP,        w::TMP_ACTIVITY,    w::TMP_CUSTOMER_NAME, w::TMP_INVOICE_KEY,
                                w::TMP_CUSTOMER,     w::TMP_INVOICE_DATE, w::TMP_FILING_DATE,  w::TMP_AGE_DAYS,
                                w::TMP_COPAYMENTS,   w::TMP_FILING_MONTH};

// ---- the invoice scan ---------------------------------------------------------------

struct Scan : aging::ScanFiles {
  const std::string start = fit(req.item("start-date"), 8);
  const std::string cut = fit(req.item("cut-off-date"), 8);
  const std::string current_year = fit(req.item("current-year-date"), 4);
  const act::ScanRules rules{req.company().get(rec::usuarios::TIPO_EMPRESA)[0], fit(req.item("group-filter"), 2),
                             aging::day_number(cut)};

  void run() {
    while (numeracion.next())
      if (aging::discharged_in(numeracion.rec, start, cut)) take();
  }

  void take() {
    const Record& h = numeracion.rec;
    std::string activity;
    if (!act::begin_record(kWork, rules, h, terceros, temp.rec, &activity)) return;
    temp.rec.put(w::TMP_ACTIVITY_CLASS, aging::activity_class(activity));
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
          add_posting(lot, v, this_year ? w::TMP_CURRENT_YEAR_PAYMENTS : w::TMP_EARLIER_YEAR_PAYMENTS,
                      w::TMP_OBJECTIONS, w::TMP_NOTES);
        });
    temp.write_must();
  }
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

// ---- the listing --------------------------------------------------------------------

// The summed amounts of the work record and the values they go to, then the
// fourteen age columns.
constexpr act::Amount kAmounts[] = {{w::TMP_GROSS, kBruto},
                                    {w::TMP_CURRENT_YEAR_PAYMENTS, kAbonosAct},
                                    {w::TMP_EARLIER_YEAR_PAYMENTS, kAbonosAnt},
                                    {w::TMP_NOTES, kNotas},
                                    {w::TMP_OBJECTIONS, kGlosa}};
constexpr act::Columns kSummed{kAmounts, {w::TMP_COPAYMENTS, kCopagos}, kSaldo, kColumns, 14};
constexpr act::DetailValues kDetail{.filing_state = kRadica, .budget_item = kCtaPresup, .account = kCuenta,
                                    .group = kActiv};

struct Listing : aging::ListingFiles {
  const bool zero_left_out = req.item("zero-balance-switch") == "N";
  const bool unlabelled_total = req.item("totals-switch") == "S";
  const aging::ReceivableRules rules = aging::receivable_rules();

  std::string activity_name = fit("", 40);
  std::string customer_name = fit("", 40);
  act::Book book{};

  void run() {
    act::activity_breaks(temp, kWork, kSummed, zero_left_out,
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
    book.general.put(kSummed, l);
    list.add(element(l));
    list.close(element(Line{}));
  }

  void detail(const Decimal& balance) {
    const Record& r = temp.rec;
    Line l;
    l[kDescrip] = r.str(w::TMP_CUSTOMER_NAME);
    l[kCta] = r.str(w::TMP_INVOICE_KEY);
    l[kFecha] = r.str(w::TMP_INVOICE_DATE);
    l[kDias] = aging::days_6(r.num(w::TMP_AGE_DAYS));
    act::detail(kSummed, kDetail, kWork, r, balance, scheme, rules, maestros, book, l);
    list.add(element(l));
  }

  void customer_total() {
    Line l;
    l[kDescrip] = customer_name;
    l[kCta] = "TOTAL";
    l[kFecha] = "CLIENTE";
    book.customer.put(kSummed, l);
    book.close_customer();
    list.add(element(l));
  }

  void activity_total() {
    customer_total();
    Line l;
    l[kDescrip] = activity_name;
    l[kCta] = "TOTAL";
    l[kFecha] = "ACTIVID";
    book.activity.put(kSummed, l);
    book.close_activity();
    list.add(element(l));
  }
};

// ---- the request ----------------------------------------------------------------------

void work(Request& req) {
  // The accounting control record of the requested folder (read, none of it used).
  aging::control_record(req, req.item("path-piece"));
  JsonList list(req, "Listado", act::kListForm);
  act::two_passes(
      req, list, rec::ARCHIVO_TEMPORAL_SIN_APLICAR, [](const aging::ScanFiles& f) { Scan{f}.run(); },
      [](const aging::ListingFiles& f) { Listing{f}.run(); });
  req.end_list();
}

const Endpoint kAgingUnappliedPayments{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"operator-code", 4}, {"start-date", 8}, {"cut-off-date", 8},
     {"group-filter", 2}, {"zero-balance-switch", 1}, {"totals-switch", 1}, {"current-year-date", 8}},
    act::frame(),
    work,
    {&rec::REGCONT, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_TEMPORAL_SIN_APLICAR,
     &rec::ARCHIVO_MAESTROS},
    {answers::kList},
    "Answers the receivables aging with the unapplied payments split by the invoice's year"};

}  // namespace

IPS_MODULE(kAgingUnappliedPayments)
