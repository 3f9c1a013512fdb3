// aging-by-activity: the receivables aging of one company by activity and
// customer of the invoices filed in a date range, at a cut-off date: each
// balance in one of ten columns (not filed, not yet due, then by its age on
// the 360-day count from the filing date), with its filing state, receivable
// account and budget item.
//
// The invoice pass reads every invoice header and keeps the closed ones with
// an invoice date whose filing date lies from the start date to the cut-off
// date, not another invoice's part, of one group or all.  Each becomes one
// work record with its value entries 1 to 10 up to the cut-off month, its
// movements up to the cut-off date (payments "1R" to "6R", every other code
// a note), each addition cut to whole pesos, its co-payments and its age.
// The listing reads the work file by activity code, customer name and
// invoice: per activity its heading and total, per customer its heading, the
// detail objects and its total, then the general total (the activity and
// general totals without their labels with the totals switch "S").  Every
// object goes out in two lines.  Nothing in the data store changes.
//
// The column limits are 271 and 361 under the keys "181_360_DIAS_LN",
// "361_720_DIAS_LN" and "MAS_720_DIAS_LN", as the front end has always read
// them.  Where the system left it open or plainly wrong: activities of scheme
// "5" are named like those of "3", of a scheme without names blank; a
// customer missing from the third parties has a blank name; an account the
// tables do not give is blank (a suffix account without its customer shows
// its six digits) and an account missing from the chart has a blank budget
// item; the customer total of an empty listing is blank.  The work file
// carries a part of its own in its name and is removed at the end.
#include <array>

#include "endpoints/80-receivables-aging-by-activity/activity-aging.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-por-actividad.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace w = rec::temporal_por_actividad;
namespace act = aging::activity;

constexpr const char* kIdentifier = "aging-by-activity";

constexpr act::WorkFields kWork{w::TMP_GROUP,        w::TMP_ACTIVITY,    w::TMP_CUSTOMER_NAME, w::TMP_INVOICE_KEY,
                                w::TMP_CUSTOMER,     w::TMP_INVOICE_DATE, w::TMP_FILING_DATE,  w::TMP_AGE_DAYS,
                                w::TMP_COPAYMENTS,   w::TMP_FILING_MONTH};

// ---- the invoice pass ---------------------------------------------------------------

struct InvoicePass : aging::ScanFiles {
  const std::string start = fit(req.item("start-date"), 8);
  const std::string cut = fit(req.item("cut-off-date"), 8);
  const act::ScanRules rules{req.company().get(rec::usuarios::TIPO_EMPRESA)[0], fit(req.item("activity-filter"), 2),
                             aging::day_number(cut)};

  void run() {
    while (numeracion.next())
      if (selected()) take();
  }

  bool selected() const {
    const Record& h = numeracion.rec;
    if (aging::two_digits(h.get(n::MES_RET)) == 0 || h.get(n::ESTADO_NUM) != "1") return false;
    if (h.get(n::FECHA_PRE) < start || h.get(n::FECHA_PRE) > cut) return false;
    return !aging::part_of_another(h);
  }

  void take() {
    const Record& h = numeracion.rec;
    if (!act::begin_record(kWork, rules, h, terceros, temp.rec)) return;
    aging::table_amounts(
        h, cut, [&](const Decimal& v) { add(w::TMP_GROSS, v); },
        [&](std::string_view lot, const Decimal& v) { add_posting(lot, v, w::TMP_PAYMENTS, w::TMP_NOTES, w::TMP_NOTES); });
    temp.write_must();
  }
};

// ---- the listing object -------------------------------------------------------------

// The 25 values of an object, in its order; blank unless set.
enum Value {
  kNit, kFecha, kDias, kBruto, kAbonos, kNotas, kCopagos, kNeto,
  kColumns,  // the ten age columns, kColumns .. kColumns + 9
  kEstRad = kColumns + 10, kRubro, kCtaContable, kAct, kNitFin, kNomCliente, kValues
};
using Object = std::array<std::string, kValues>;

constexpr aging::Slot kSlots[kValues] = {
    {"NIT_LN", 7},           {"FECHA_LN", 8},         {"DIAS_LN", 6},          {"VLR_BRUTO_LN", 14},
    {"VLR_ABONOS_LN", 14},   {"VLR_NOTAS_LN", 14},    {"VLR_COPAGOS_LN", 14},  {"NETO_LN", 14},
    {"VLR_SIN_RADIC_LN", 14}, {"POR_VENCER_LN", 14},  {"1_30_DIAS_LN", 14},    {"31_60_DIAS_LN", 14},
    {"61_90_DIAS_LN", 14},   {"91_120_DIAS_LN", 14},  {"121_180_DIAS_LN", 14}, {"181_360_DIAS_LN", 14},
    {"361_720_DIAS_LN", 16}, {"MAS_720_DIAS_LN", 14}, {"EST_RAD_LN", 12},      {"RUBRO_PRE_LN", 15},
    {"CTA_CONTABLE_LN", 11}, {"ACT_LN", 2},           {"NIT_FIN_LN", 12},      {"NOM_CLIENTE_LN", 40}};
constexpr int kTail = kColumns + 9;  // the first value of the object's tail

// An object as its head (527 characters) and tail (231); the closing
// object's tail ends the list.
void send(JsonList& list, const Object& o, bool closing = false) {
  aging::send_in_two_lines(list, kSlots, o, kTail, closing);
}

// ---- the listing --------------------------------------------------------------------

// The amounts summed: gross, payments, notes, co-payments, the ten columns.
constexpr act::Amount kAmounts[] = {{w::TMP_GROSS, kBruto}, {w::TMP_PAYMENTS, kAbonos}, {w::TMP_NOTES, kNotas}};
constexpr act::Columns kSummed{kAmounts, {w::TMP_COPAYMENTS, kCopagos}, kNeto, kColumns, 10};
constexpr act::DetailValues kDetail{.filing_state = kEstRad, .budget_item = kRubro, .account = kCtaContable,
                                    .group = kAct, .budget_width = 15};

struct Listing : aging::ListingFiles {
  const bool zero_left_out = req.item("zero-balance-switch") == "N";
  const bool unlabelled_totals = req.item("totals-switch") == "S";
  const aging::ReceivableRules rules = aging::receivable_rules(req.company().num(rec::usuarios::NIT));

  std::string customer_name = fit("", 30);
  std::string customer_nit = fit("", 10);  // blank until a customer heading
  act::Book book{};

  void run() {
    act::activity_breaks(temp, kWork, kSummed, zero_left_out,
                         {[&] { activity_total(); }, [&] { activity_heading(); }, [&] { customer_total(); },
                          [&] { customer_heading(); }},
                         [&](const Decimal& net) { detail(net); });
    activity_total();
    Object o;
    o[kNomCliente] = "TOTAL GENERAL";
    if (!unlabelled_totals) {
      o[kNit] = "TOTAL";
      o[kFecha] = "GENERAL";
    }
    book.general.put(kSummed, o);
    send(list, o);
    send(list, Object{}, true);
  }

  void activity_heading() {
    Object o;
    o[kNomCliente] = aging::activity_name(scheme, temp.rec.get(w::TMP_ACTIVITY));
    send(list, o);
  }

  void customer_heading() {
    customer_nit = temp.rec.str(w::TMP_CUSTOMER);
    customer_name = temp.rec.str(w::TMP_CUSTOMER_NAME).substr(0, 30);
    Object o;
    o[kNomCliente] = temp.rec.str(w::TMP_CUSTOMER_NAME);
    send(list, o);
  }

  void detail(const Decimal& net) {
    const Record& r = temp.rec;
    Object o;
    o[kNit] = r.str(w::TMP_INVOICE_KEY);
    o[kFecha] = r.str(w::TMP_INVOICE_DATE);
    o[kDias] = aging::days_6_thousands(r.num(w::TMP_AGE_DAYS));
    act::detail(kSummed, kDetail, kWork, r, net, scheme, rules, maestros, book, o);
    send(list, o);
  }

  void customer_total() {
    Object o;
    o[kNomCliente] = customer_name;
    o[kNitFin] = customer_nit;
    o[kNit] = "TOTAL";
    o[kFecha] = "CLIENTE";
    book.customer.put(kSummed, o);
    send(list, o);
    book.close_customer();
  }

  void activity_total() {
    customer_total();
    Object o;
    o[kNomCliente] = "TOTAL ACTIVIDAD";
    if (!unlabelled_totals) {
      o[kNit] = "TOTAL";
      o[kFecha] = "ACTIVID";
    }
    book.activity.put(kSummed, o);
    send(list, o);
    book.close_activity();
  }
};

// ---- the request ----------------------------------------------------------------------

void work(Request& req) {
  JsonList list(req, "LISTADO", act::kListForm);
  act::two_passes(
      req, list, rec::ARCHIVO_TEMPORAL_POR_ACTIVIDAD, [](const aging::ScanFiles& f) { InvoicePass{f}.run(); },
      [](const aging::ListingFiles& f) { Listing{f}.run(); });
  req.end_list();
}

const Endpoint kAgingByActivity{
    kIdentifier,
    {kSessionKey, kCompanyDir, {"unused", 9}, {"operator-code", 4}, {"start-date", 8}, {"cut-off-date", 8},
     {"activity-filter", 2}, {"zero-balance-switch", 1}, {"totals-switch", 1}},
    act::frame("USUARIOS"),
    work,
    {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_TEMPORAL_POR_ACTIVIDAD, &rec::ARCHIVO_MAESTROS},
    {answers::kList},
    "Answers the receivables aging by activity and customer at a cut-off date, ten columns"};

}  // namespace

IPS_MODULE(kAgingByActivity)
