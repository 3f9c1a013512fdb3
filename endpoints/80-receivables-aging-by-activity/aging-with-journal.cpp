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

#include "endpoints/shared/aging.h"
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

constexpr const char* kIdentifier = "aging-with-journal";
constexpr ListForm kForm{.close_on_same_line = true, .line_width = 1000};

Decimal kept11(const Decimal& d) { return kept_in(d, 11, 0); }

// ---- the invoice scan ---------------------------------------------------------------

struct Scan {
  Request& req;
  File& numeracion;
  File& terceros;
  File& temp;

  const std::string start = fit(req.item("date-from"), 8);
  const std::string cut = fit(req.item("cut-off-date"), 8);
  const std::string filing_cut = fit(req.item("filing-cut-off-date"), 8);
  const std::string group_filter = fit(req.item("group-filter"), 2);
  const bool filed_only = req.item("filed-only-flag") == "S";
  const long long year_item = aging::digits_number(fit(req.item("year-item"), 2));
  const char scheme = req.company().get(rec::usuarios::TIPO_EMPRESA)[0];
  const long long cut_day = aging::day_number(cut);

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
    Record& r = temp.rec;
    r.initialize();
    const Decimal customer = h.num(n::NIT_NUM).abs();
    const std::string group = aging::folded_group(scheme, aging::customer_group(terceros, customer), false);
    if (group_filter != "**" && group_filter != group) return;
    r.set(w::TMP_GROUP, aging::two_digits(group));
    const std::string activity = aging::activity_code(scheme, group);
    r.put(w::TMP_ACTIVITY, activity);
    r.put(w::TMP_SUBACCOUNT_CLASS, aging::activity_class(activity));
    r.put(w::TMP_CUSTOMER_NAME, terceros.rec.get(rec::terceros::NOMBRE).substr(0, 40));
    r.put(w::TMP_INVOICE_KEY, h.get(n::LLAVE_NUM));
    r.set(w::TMP_CUSTOMER, customer);

    r.put(w::TMP_INVOICE_DATE, h.get(n::FECHA_RET));
    r.put(w::TMP_FILING_DATE, h.get(n::FECHA_PRE));
    if (aging::two_digits(h.get(n::MES_PRE)) != 0)
      r.set(w::TMP_AGE_DAYS, Decimal::whole(cut_day - aging::day_number(h.get(n::FECHA_PRE))));
    r.set(w::TMP_COPAYMENTS, h.num(n::COPAGOS_NUM).abs());
    // The receipts' year test: the closing year against the year item's first
    // two characters.
    const bool earlier = aging::digits_number(h.get(n::ANO_RET)) == year_item;
    aging::table_amounts(
        h, cut, [&](const Decimal& v) { add(w::TMP_INVOICE_VALUE, v); },
        [&](std::string_view lot, const Decimal& v) {
          add(aging::receipt_lot(lot)     ? (earlier ? w::TMP_EARLIER_RECEIPTS : w::TMP_CURRENT_RECEIPTS)
              : aging::objection_lot(lot) ? w::TMP_OBJECTIONS
                                          : w::TMP_NOTES,
              v);
        });
    temp.write_must();
  }

  // Each addition exact, then cut to whole pesos in 9 digits.
  void add(const Field& f, const Decimal& amount) { temp.rec.set(f, temp.rec.num(f) + amount); }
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

std::string amount(const Decimal& v) { return aging::amount_14_one_decimal(v); }

// ---- the report pass ----------------------------------------------------------------

// The report amounts: the six of the work record, then the fourteen columns.
enum Amount { kValue, kEarlier, kCurrent, kNotes, kObjections, kCopayments, kColumn, kAmounts = kColumn + 14 };
using Totals = std::array<Decimal, kAmounts>;

Decimal net_of(const Totals& s) {
  return kept11(s[kValue] + s[kEarlier] + s[kCurrent] + s[kObjections] + s[kNotes] - s[kCopayments]);
}

void put_amounts(Object& o, const Totals& s) {
  o[kBruto] = amount(s[kValue]);
  o[kAbonosAnt] = amount(s[kEarlier]);
  o[kAbonosAct] = amount(s[kCurrent]);
  o[kNotas] = amount(s[kNotes]);
  o[kCopagos] = amount(s[kCopayments]);
  o[kGlosa] = amount(s[kObjections]);
  o[kNeto] = amount(net_of(s));
  for (int c = 0; c < 14; ++c) o[kColumns + c] = amount(s[kColumn + c]);
}

struct ReportPass {
  Request& req;
  JsonList& list;
  File& temp;
  File& maestros;

  const char scheme = req.company().get(rec::usuarios::TIPO_EMPRESA)[0];
  const bool zero_left_out = req.item("zero-balance-flag") == "N";
  const bool heading = req.item("customer-heading-flag") == "S";
  const bool blank_heading = req.item("customer-heading-flag") == "N";
  const aging::ReceivableRules rules = aging::receivable_rules();

  std::string activity_name = fit("", 40);
  std::string customer_name = fit("", 40);
  Totals customer{}, activity{}, general{};

  static Totals amounts_of(const Record& r) {
    Totals s{};
    s[kValue] = r.num(w::TMP_INVOICE_VALUE);
    s[kEarlier] = r.num(w::TMP_EARLIER_RECEIPTS);
    s[kCurrent] = r.num(w::TMP_CURRENT_RECEIPTS);
    s[kNotes] = r.num(w::TMP_NOTES);
    s[kObjections] = r.num(w::TMP_OBJECTIONS);
    s[kCopayments] = r.num(w::TMP_COPAYMENTS);
    return s;
  }

  void run() {
    aging::control_breaks(
        temp, w::TMP_ACTIVITY, w::TMP_CUSTOMER, zero_left_out, [](const Record& r) { return net_of(amounts_of(r)); },
        {[&] { activity_total(); }, [&] { activity_heading(); }, [&] { customer_total(); },
         [&] { customer_heading(); }},
        [&](const Decimal& net) { detail(net); });
    activity_total();
    Object o;
    o[kEntidad] = "TOTAL GENERAL";
    put_amounts(o, general);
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
    Totals s = amounts_of(r);
    Object o;
    o[kEntidad] = r.str(w::TMP_CUSTOMER_NAME);
    o[kFactura] = r.str(w::TMP_INVOICE_KEY);
    o[kFecha] = r.str(w::TMP_INVOICE_DATE);
    o[kDias] = aging::days_6(r.num(w::TMP_AGE_DAYS));
    const bool filed = aging::two_digits(r.get(w::TMP_FILING_MONTH)) != 0;
    s[kColumn + aging::age_column(filed, r.num(w::TMP_AGE_DAYS).to_int(), 14)] = net;
    put_amounts(o, s);
    o[kEstRad] = filed ? "RADICADA" : "SIN RADICAR";
    const std::string account = aging::receivable_account(scheme, aging::two_digits(r.get(w::TMP_GROUP)),
                                                          r.num(w::TMP_CUSTOMER), rules);
    if (maestros.read_by_key(rec::maestros::auxiliary_key(account)))
      o[kRubro] = maestros.rec.str(rec::maestros::PRESUPUESTO).substr(0, 15);
    if (filed) o[kCta] = account;
    o[kAct] = r.str(w::TMP_GROUP);
    send(list, o);
    for (int m = 0; m < kAmounts; ++m) customer[m] = kept11(customer[m] + s[m]);
  }

  void customer_total() {
    Object o;
    o[kEntidad] = customer_name;
    o[kFactura] = "TOTAL";
    o[kFecha] = "CLIENTE";
    put_amounts(o, customer);
    if (!(zero_left_out && heading && net_of(customer).is_zero())) send(list, o);
    for (int m = 0; m < kAmounts; ++m) activity[m] = kept11(activity[m] + customer[m]);
    customer = Totals{};
  }

  void activity_total() {
    customer_total();
    Object o;
    o[kEntidad] = activity_name;
    o[kFactura] = "TOTAL";
    o[kFecha] = "ACTIVID";
    put_amounts(o, activity);
    send(list, o);
    for (int m = 0; m < kAmounts; ++m) general[m] = kept11(general[m] + activity[m]);
    activity = Totals{};
  }
};

// ---- the request ----------------------------------------------------------------------

void work(Request& req) {
  // The accounting control record of the requested folder (read, none of it used).
  aging::control_record(req, req.item("path-piece"));
  JsonList list(req, "LISTADO", kForm);

  File temp(req, rec::ARCHIVO_TEMPORAL_ACTIVIDAD, aging::work_file_name(req));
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
  ReportPass{req, list, temp, maestros}.run();
  temp.close();
  maestros.close();
  req.end_list();
}

const Endpoint kAgingWithJournal{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"operator-code", 4}, {"date-from", 8}, {"cut-off-date", 8},
     {"filing-cut-off-date", 8}, {"group-filter", 2}, {"filed-only-flag", 1}, {"zero-balance-flag", 1},
     {"customer-heading-flag", 1}, {"year-item", 6}},
    frames::current({.create = ConfigCreate::WriteOnOutput,
                     .missing = missing::kq2_identified(missing::kUsers),
                     .empty_config_missing = true,
                     .company_record = true,
                     .description_names = true,
                     .company_detail = "USUARIOS",
                     .company_required = true}),
    work,
    {&rec::REGCONT, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_TEMPORAL_ACTIVIDAD,
     &rec::ARCHIVO_MAESTROS},
    {answers::kList},
    "Answers the receivables aging of closed invoices from the journal, fourteen columns up to 1800 days"};

}  // namespace

IPS_MODULE(kAgingWithJournal)
