// aging-with-journal: the receivables aging of one company by activity and
// customer: the closed invoices of a period at a cut-off date, each balance
// in one of fourteen columns (not filed, not yet due, twelve age ranges from
// 1-30 to over 1800 days on the 360-day count from the filing date), with its
// filing state, receivable account and budget item.
//
// The invoice scan reads every invoice header and keeps those closed from
// the date from to the cut-off date (one group or all; with the filed-only
// flag "S" only filed ones), not another invoice's part; a filing date after
// the filing cut-off counts as none.  Each becomes one work record with its
// value entries 1 to 10 up to the cut-off month, its movements up to the
// cut-off date (receipts "1R" to "6R", objections "GP", "GT", "GA", "GL",
// notes), each addition cut to whole pesos, its co-payments and its age.  The
// report pass reads the work file by activity code, customer name and
// invoice: per activity its heading, per customer its heading (or a blank
// object with the heading flag "N"), the detail objects and the customer,
// activity and general totals.  Every object goes out in two lines.  Nothing
// in the data store changes.
//
// Where the system left it open or plainly wrong: the journal step between
// the passes, whose sum nothing reads, is not run and no journal is opened;
// the activity heading sends the activity's name (its other values blank);
// names under a scheme without names, and of the totals of an empty report,
// are blank; a customer missing from the third parties has a blank name; an
// account the tables do not give is blank (a suffix account without its
// customer shows its six digits) and an account missing from the chart has a
// blank budget item.  The receipts' year test is kept as it stands (closing
// year against the first two characters of the year item), so every receipt
// counts as current.  The work file carries a part of its own in its name and
// is removed at the end.
#include <array>

#include "endpoints/80-receivables-aging-by-activity/activity-aging.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-actividad.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace w = rec::temporal_actividad;
namespace act = aging::activity;

constexpr const char* kIdentifier = "aging-with-journal";

constexpr act::WorkFields kWork{w::TMP_GROUP,        w::TMP_ACTIVITY,    w::TMP_CUSTOMER_NAME, w::TMP_INVOICE_KEY,
                                w::TMP_CUSTOMER,     w::TMP_INVOICE_DATE, w::TMP_FILING_DATE,  w::TMP_AGE_DAYS,
                                w::TMP_COPAYMENTS,   w::TMP_FILING_MONTH};

// ---- the invoice scan ---------------------------------------------------------------

struct Scan : aging::ScanFiles {
  const std::string start = fit(req.item("date-from"), 8);
  const std::string cut = fit(req.item("cut-off-date"), 8);
  const std::string filing_cut = fit(req.item("filing-cut-off-date"), 8);
  const bool filed_only = req.item("filed-only-flag") == "S";
  const long long year_item = aging::digits_number(fit(req.item("year-item"), 2));
  const act::ScanRules rules{req.company().get(rec::usuarios::TIPO_EMPRESA)[0], fit(req.item("group-filter"), 2),
                             aging::day_number(cut)};

  void run() {
    while (numeracion.next())
      if (selected()) take();
  }

  bool selected() {
    Record& h = numeracion.rec;
    if (!aging::discharged_in(h, start, cut) || aging::part_of_another(h)) return false;
    if (filed_only && aging::two_digits(h.get(n::MES_PRE)) == 0) return false;
    if (h.get(n::FECHA_PRE) > filing_cut) h.put(n::FECHA_PRE, "00000000");  // filed after the filing cut-off
    return true;
  }

  void take() {
    const Record& h = numeracion.rec;
    std::string activity;
    if (!act::begin_record(kWork, rules, h, terceros, temp.rec, &activity)) return;
    temp.rec.put(w::TMP_SUBACCOUNT_CLASS, aging::activity_class(activity));
    // The receipts' year test: the closing year against the year item's first
    // two characters.
    const bool earlier = aging::digits_number(h.get(n::ANO_RET)) == year_item;
    aging::table_amounts(
        h, cut, [&](const Decimal& v) { add(w::TMP_INVOICE_VALUE, v); },
        [&](std::string_view lot, const Decimal& v) {
          add_posting(lot, v, earlier ? w::TMP_EARLIER_RECEIPTS : w::TMP_CURRENT_RECEIPTS, w::TMP_OBJECTIONS,
                      w::TMP_NOTES);
        });
    temp.write_must();
  }
};

// ---- the list's objects -------------------------------------------------------------

// The 29 values of an object, in its order; blank unless set.
enum Value {
  kEntidad, kFactura, kFecha, kDias, kBruto, kAbonosAnt, kAbonosAct, kNotas, kCopagos, kGlosa, kNeto,
  kColumns,  // the fourteen age columns, kColumns .. kColumns + 13
  kEstRad = kColumns + 14, kRubro, kCta, kAct, kValues
};
using Object = std::array<std::string, kValues>;

constexpr aging::Slot kSlots[kValues] = {
    {"ENTIDAD_LN", 40},        {"FACTURA_LN", 7},         {"FECHA_LN", 8},           {"DIAS_LN", 6},
    {"VLR_BRUTO_LN", 14},      {"VLR_ABONOS_ANT_LN", 14}, {"VLR_ABONOS_ACT_LN", 14}, {"VLR_NOTAS_LN", 14},
    {"VLR_COPAGOS_LN", 14},    {"VLR_GLOSA_LN", 14},      {"NETO_LN", 14},           {"VLR_SIN_RADIC_LN", 14},
    {"POR_VENCER_LN", 14},     {"1_30_DIAS_LN", 14},      {"31_60_DIAS_LN", 14},     {"61_90_DIAS_LN", 14},
    {"91_120_DIAS_LN", 14},    {"121_180_DIAS_LN", 14},   {"181_270_DIAS_LN", 14},   {"271_360_DIAS_LN", 14},
    {"361_720_DIAS_LN", 14},   {"721_1080_DIAS_LN", 14},  {"1081_1440_DIAS_LN", 14}, {"1441_1800_DIAS_LN", 14},
    {"MAS_1800_DIAS_LN", 14},  {"EST_RAD_LN", 12},        {"RUBRO_PRE_LN", 15},      {"CTA_CONTABLE_LN", 11},
    {"ACT_LN", 2}};
constexpr int kPartTwo = 19;  // the first value of the second line

// An object as two lines: its first 19 members, then the rest and the
// separator; the closing object's second line ends the list.
void send(JsonList& list, const Object& o, bool closing = false) {
  aging::send_in_two_lines(list, kSlots, o, kPartTwo, closing);
}

// ---- the report pass ----------------------------------------------------------------

// The report amounts of the work record and the values they go to, then the
// fourteen columns.
constexpr act::Amount kAmounts[] = {{w::TMP_INVOICE_VALUE, kBruto},
                                    {w::TMP_EARLIER_RECEIPTS, kAbonosAnt},
                                    {w::TMP_CURRENT_RECEIPTS, kAbonosAct},
                                    {w::TMP_NOTES, kNotas},
                                    {w::TMP_OBJECTIONS, kGlosa}};
constexpr act::Columns kReported{kAmounts, {w::TMP_COPAYMENTS, kCopagos}, kNeto, kColumns, 14};
constexpr act::DetailValues kDetail{.filing_state = kEstRad, .budget_item = kRubro, .account = kCta, .group = kAct,
                                    .budget_width = 15};

struct ReportPass : aging::ListingFiles {
  const bool zero_left_out = req.item("zero-balance-flag") == "N";
  const bool heading = req.item("customer-heading-flag") == "S";
  const bool blank_heading = req.item("customer-heading-flag") == "N";
  const aging::ReceivableRules rules = aging::receivable_rules();

  std::string activity_name = fit("", 40);
  std::string customer_name = fit("", 40);
  act::Book book{};

  void run() {
    act::activity_breaks(temp, kWork, kReported, zero_left_out,
                         {[&] { activity_total(); }, [&] { activity_heading(); }, [&] { customer_total(); },
                          [&] { customer_heading(); }},
                         [&](const Decimal& net) { detail(net); });
    activity_total();
    Object o;
    o[kEntidad] = "TOTAL GENERAL";
    book.general.put(kReported, o);
    send(list, o);
    send(list, Object{}, true);
  }

  void activity_heading() {
    activity_name = aging::activity_name(scheme, temp.rec.get(w::TMP_ACTIVITY));
    Object o;
    o[kEntidad] = activity_name;
    send(list, o);
  }

  void customer_heading() {
    customer_name = temp.rec.str(w::TMP_CUSTOMER_NAME);
    Object o;
    if (!blank_heading) o[kEntidad] = customer_name;
    send(list, o);
  }

  void detail(const Decimal& net) {
    const Record& r = temp.rec;
    Object o;
    o[kEntidad] = r.str(w::TMP_CUSTOMER_NAME);
    o[kFactura] = r.str(w::TMP_INVOICE_KEY);
    o[kFecha] = r.str(w::TMP_INVOICE_DATE);
    o[kDias] = aging::days_6(r.num(w::TMP_AGE_DAYS));
    act::detail(kReported, kDetail, kWork, r, net, scheme, rules, maestros, book, o);
    send(list, o);
  }

  void customer_total() {
    Object o;
    o[kEntidad] = customer_name;
    o[kFactura] = "TOTAL";
    o[kFecha] = "CLIENTE";
    book.customer.put(kReported, o);
    if (!(zero_left_out && heading && book.customer.balance().is_zero())) send(list, o);
    book.close_customer();
  }

  void activity_total() {
    customer_total();
    Object o;
    o[kEntidad] = activity_name;
    o[kFactura] = "TOTAL";
    o[kFecha] = "ACTIVID";
    book.activity.put(kReported, o);
    send(list, o);
    book.close_activity();
  }
};

// ---- the request ----------------------------------------------------------------------

void work(Request& req) {
  // The accounting control record of the requested folder (read, none of it used).
  aging::control_record(req, req.item("path-piece"));
  JsonList list(req, "LISTADO", act::kListForm);
  act::two_passes(
      req, list, rec::ARCHIVO_TEMPORAL_ACTIVIDAD, [](const aging::ScanFiles& f) { Scan{f}.run(); },
      [](const aging::ListingFiles& f) { ReportPass{f}.run(); });
  req.end_list();
}

const Endpoint kAgingWithJournal{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"operator-code", 4}, {"date-from", 8}, {"cut-off-date", 8},
     {"filing-cut-off-date", 8}, {"group-filter", 2}, {"filed-only-flag", 1}, {"zero-balance-flag", 1},
     {"customer-heading-flag", 1}, {"year-item", 6}},
    act::frame("USUARIOS"),
    work,
    {&rec::REGCONT, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_TEMPORAL_ACTIVIDAD,
     &rec::ARCHIVO_MAESTROS},
    {answers::kList},
    "Answers the receivables aging of closed invoices from the journal, fourteen columns up to 1800 days"};

}  // namespace

IPS_MODULE(kAgingWithJournal)
