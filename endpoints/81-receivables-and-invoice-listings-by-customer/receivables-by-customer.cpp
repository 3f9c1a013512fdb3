// receivables-by-customer: the open receivables of one customer, of a
// customer group or of all customers at a cut-off date: per invoice its
// balance, its aging column, its objections, its filing and remittance and
// the receivable account it belongs to.
//
// The selection reads the invoice headers in customer order (one customer;
// with consolidation "S" the whole file, for the members of the requested
// customer's group, or for all customers under their parents) and keeps the
// closed ones of the period by prefix, hospital service and filing.  Each
// gets its value entries up to the cut-off month and its movements up to the
// movement cut-off ("G" objections accepted, "4R" co-payments for one
// installation, else payments) less its co-payments; the balance rules
// (sign, minimum, zero) decide whether it is written to the work file, with
// its first objection's dates, its status name, its aging start date and
// its receivable account (tables by activity as data).  The listing reads
// the work file by customer (or customer name) and invoice and answers
// "LISTADO": one object of 40 keys per invoice, in two lines, each line's
// letters through KQ-LETTER and its blank runs squeezed, then a blank
// closing object.  Nothing in the data store changes but the status file,
// created empty while it is missing.
//
// Where the system left it open or plainly wrong: the customer and report
// totals, which reach no answer, are not kept, and the journal balance is
// not asked (no SER504C call); the group pre-pass records every member by
// its own code; a customer not on file is named "CLIENTE NO EXISTE", and in
// a consolidated listing every invoice carries its own customer's name and
// activity; an objected invoice without objection record has the objection
// filing date "00000000".  The work files carry a part of their own in their
// names and are removed at the end.
#include <array>
#include <string>

#include "endpoints/shared/aging.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/setting_lists.h"
#include "records/archivo-actividad.h"
#include "records/archivo-envios.h"
#include "records/archivo-estados.h"
#include "records/archivo-glosas.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-cartera-cliente.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace t = rec::terceros;
namespace w = rec::cartera_cliente;

constexpr const char* kIdentifier = "receivables-by-customer";

// Each line through KQ-LETTER (the stray bytes 1F and C2 kept), then its
// blank runs squeezed to one.
constexpr routines::LineForm kLineForm{{false, false}, true, true, true};
void convert(std::string& line) { routines::convert_answer_line_in_place(line, kLineForm); }
constexpr ListForm kForm{.close_on_same_line = true, .line_width = 1000, .convert = convert};

Decimal kept14(const Decimal& d) { return kept_in(d, 14, 2); }

bool company_is(const Record& company, const std::optional<Decimal>& setting) {
  return aging::same(setting, company.num(rec::usuarios::NIT));
}

// ---- the receivable accounts --------------------------------------------------------

// When a row of the account table holds: always, at the filing-split
// company (filed, not filed, either), or at one of two installations.
enum class When { Any, SplitNotFiled, SplitFiled, Split, PayerCompany, Alternate38 };
struct AccountRow {
  int activity;
  When when;
  const char* account;         // six digits: the payer's subaccount of it
  const char* no_payer = "";   // a six-digit account's when no payer matches
};
constexpr AccountRow kAccounts[] = {
    {21, When::SplitNotFiled, "13190100001"}, {21, When::SplitFiled, "13190200001"}, {21, When::Any, "13192200001"},
    {23, When::SplitNotFiled, "13190300001"}, {23, When::Any, "13190400001"},
    {24, When::SplitNotFiled, "13190800001"}, {24, When::Any, "13190900001"},
    {25, When::Any, "13190600001"},           {26, When::Any, "13191300001"},           {27, When::Any, "13191600001"},
    {28, When::SplitNotFiled, "13192700001"}, {28, When::Any, "13192800001"},
    {29, When::SplitNotFiled, "13191000001"}, {29, When::Any, "13191100001"},
    {30, When::Any, "13191500001"},
    {31, When::SplitNotFiled, "13192100001"}, {31, When::Any, "13192200001"},
    {32, When::SplitNotFiled, "13192300001"}, {32, When::Any, "13192400001"},
    {34, When::SplitNotFiled, "13191700001"}, {34, When::Any, "13191800001"},
    {36, When::Any, "13192600001"},
    {38, When::PayerCompany, "131920", "131920     "}, {38, When::Alternate38, "13192200002"},
    {38, When::SplitNotFiled, "13192100001"}, {38, When::SplitFiled, "13192200001"}, {38, When::Any, "13192000002"},
    {39, When::Any, "131920", "131920     "}, {46, When::Any, "131920", "13192000001"},
    {70, When::Any, "13849000001"},           {72, When::Any, "13849000002"},
    {10, When::SplitNotFiled, "13191400001"}, {10, When::SplitFiled, "13191500001"},
    {15, When::SplitNotFiled, "13190500001"}, {15, When::SplitFiled, "13190600001"},
    {90, When::Split, "13199000001"},         {91, When::Split, "13241600201"}};

struct AccountRules {
  bool split, payer_company, alternate_38;
  aging::ReceivableRules payers = aging::receivable_rules();

  std::string account(int activity, bool filed, const Decimal& customer) const {
    for (const AccountRow& r : kAccounts) {
      if (r.activity != activity) continue;
      const bool holds = r.when == When::Any || (r.when == When::Split && split) ||
                         (r.when == When::SplitNotFiled && split && !filed) ||
                         (r.when == When::SplitFiled && split && filed) ||
                         (r.when == When::PayerCompany && payer_company) ||
                         (r.when == When::Alternate38 && alternate_38);
      if (!holds) continue;
      if (std::string_view(r.account).size() == 6) {
        for (int k = 0; k < 4; ++k)
          if (aging::same(payers.payers[k], customer)) return std::string(r.account) + "0000" + char('1' + k);
        return r.no_payer;
      }
      return r.account;
    }
    return split ? fit("", 11) : "138490000" + digits(activity, 2);
  }
};

// ---- the aging dates ----------------------------------------------------------------

// The aging start date carried into range: a day past 60 or 30 into the
// month, a month past 12 into the year, February at most the 28th.
std::string normalised(std::string_view date) {
  long long y = aging::digits_number(date.substr(0, 4)), m = aging::two_digits(date.substr(4, 2)),
            d = aging::two_digits(date.substr(6, 2));
  if (d > 60) d -= 60, m += 2;
  if (d > 30) d -= 30, m += 1;
  if (m > 12) m -= 12, y += 1;
  if (m == 2 && d > 28) d = 28;
  return digits(y, 4) + digits(m, 2) + digits(d, 2);
}

// A day beyond the month's last (February always 28) set to it.
std::string day_corrected(std::string date) {
  const int m = aging::two_digits(std::string_view(date).substr(4, 2)), d = aging::two_digits(std::string_view(date).substr(6, 2));
  int last = 0;
  if (m == 1 || m == 3 || m == 5 || m == 7 || m == 8 || m == 10 || m == 12) last = 31;
  if (m == 2) last = 28;
  if (m == 4 || m == 6 || m == 9 || m == 11) last = 30;
  if (last && d > last) date.replace(6, 2, digits(last, 2));
  return date;
}

// Days from `from` to `to`, every month of 30 days (a February day past the
// 27th counts as the 30th), the last six digits with their sign.
long long aging_days(std::string_view from, std::string_view to) {
  auto day = [](std::string_view date) {
    std::string d(fit(date, 8));
    if (aging::two_digits(d.substr(4, 2)) == 2 && aging::two_digits(d.substr(6, 2)) > 27) d.replace(6, 2, "30");
    if (aging::two_digits(d.substr(6, 2)) > 30) d.replace(6, 2, "30");
    return aging::day_number(d);
  };
  return (day(to) - day(from)) % 1000000;
}

// ---- the selection and the work file ------------------------------------------------

struct Run {
  Request& req;
  File& numeracion;
  File& terceros;
  File& glosas;
  File& estados;
  File& actividad;
  File& temp;
  File& temp2;
  File& temp3;

  const Record& company = req.company();
  const std::string start = fit(req.item("start-date"), 8);
  const std::string cut = fit(req.item("cut-off-date"), 8);
  const std::string movement_cut = fit(req.item("movement-cut-off-date"), 8);
  const long long customer_code = req.item_number("customer-code");
  const bool all_customers = customer_code == 99;
  const std::string filed_only = fit(req.item("filed-only-switch"), 1);
  const std::string prefix = fit(req.item("prefix-filter"), 1);
  const std::string service = fit(req.item("service-filter"), 2);
  const std::string zero_switch = fit(req.item("zero-balance-switch"), 1);
  const Decimal minimum = Decimal::whole(req.item_number("minimum-balance"));
  const bool by_name = req.item("order-by-name-switch") == "S";
  const bool sign_test = req.item("balance-sign-switch") != "N";
  const bool consolidated = req.item("consolidation-switch") == "S";
  const bool activity_90 = listed_number(Request::setting("activity-90-companies", ""), company.num(rec::usuarios::NIT));
  const bool legacy = company_is(company, aging::number_setting("legacy-invoice-company"));
  const bool copayment_movements = company_is(company, aging::number_setting("copayment-movement-company"));
  const AccountRules accounts{company_is(company, aging::number_setting("filing-split-company")),
                              company_is(company, aging::number_setting("payer-subaccount-company")),
                              company_is(company, aging::number_setting("alternate-38-company"))};

  // The per-invoice totals and the filing date as the header held it.
  Decimal balance = Decimal(0, 2), gross = Decimal(0, 2), payments = Decimal(0, 2), copayments = Decimal(0, 2),
          accepted = Decimal(0, 2);
  std::string filed_as_read = std::string(8, '0');

  // The members of the requested customer's group: every third party whose
  // parent is the requested customer, under its own code.
  void group_pre_pass() {
    terceros.rec.set(t::NIT, 0LL);
    if (!terceros.start(0, Relation::GreaterEqual)) return;
    while (terceros.next()) {
      if (terceros.rec.num(t::NIT_FACTURA) != Decimal::whole(customer_code)) continue;
      temp2.rec.set(w::TMP2_CUSTOMER, terceros.rec.num(t::NIT));
      if (!temp2.read()) temp2.write_must();
    }
  }

  void select() {
    Record& h = numeracion.rec;
    while (numeracion.next()) {
      // The customer, as the selection reads it.
      terceros.rec.set(t::NIT, h.num(n::NIT_NUM).abs());
      if (!terceros.read()) {
        terceros.rec.initialize();
        terceros.rec.set(t::NIT, h.num(n::NIT_NUM).abs());
        terceros.rec.put(t::NOMBRE, "CLIENTE NO EXISTE");
        terceros.rec.put(t::GRUPO, "91");
      }
      const int activity = aging::two_digits(terceros.rec.get(t::GRUPO));
      if (all_customers) {
        if (activity == 90 && !activity_90) continue;
        if (consolidated && terceros.rec.num(t::NIT_FACTURA) > Decimal::whole(0))
          h.set(n::NIT_NUM, terceros.rec.num(t::NIT_FACTURA));  // the invoice counts as the parent's
      } else if (consolidated) {
        temp2.rec.set(w::TMP2_CUSTOMER, h.num(n::NIT_NUM).abs());
        if (!temp2.read()) continue;  // not a member of the group
      } else if (h.num(n::NIT_NUM) != Decimal::whole(customer_code)) {
        return;  // the requested customer's invoices are over
      }
      if (prefix != "*" && h.get(n::PREFIJO) != prefix) continue;
      if (h.get(n::ESTADO_NUM) != "1") continue;
      if (aging::two_digits(h.get(n::MES_RET)) == 0) continue;
      if (service != "**" && h.get(n::SERVIC_NUM) != service) continue;
      if (filed_only == "N" && h.get(n::FECHA_PRE) > cut) continue;
      if (filed_only == "N" && aging::two_digits(h.get(n::MES_PRE)) == 0 && activity != 27) continue;
      filed_as_read = h.str(n::FECHA_PRE);
      if (h.get(n::FECHA_PRE) > cut) h.put(n::FECHA_PRE, "00000000");  // filed after the cut-off: not filed
      if (h.get(n::FECHA_RET) < start || h.get(n::FECHA_RET) > cut) continue;
      const std::string_view objection = h.get(n::FECHAGLOSA_NUM);
      if (aging::two_digits(objection.substr(4, 2)) == 0) {
        h.put(n::FECHAGLOSA_NUM, "00000000");
      } else {
        if (h.get(n::FECHAGLOSA_NUM) < h.get(n::FECHA_RET)) h.put(n::FECHAGLOSA_NUM, h.get(n::FECHA_RET));
        if (h.get(n::FECHAGLOSA_NUM) < h.get(n::FECHA_PRE)) h.put(n::FECHAGLOSA_NUM, h.get(n::FECHA_PRE));
      }
      if (aging::part_of_another(h)) continue;
      balance = gross = payments = copayments = accepted = Decimal(0, 2);
      for (int i = 1; i <= n::kMonths; ++i)
        if (h.get(n::FECHA_FACT(i)) <= std::string_view(cut).substr(0, 6)) gross = kept14(gross + h.num(n::VLR_FACT(i)));
      take();
    }
  }

  void take() {
    Record& h = numeracion.rec;
    for (int i = 1; i <= 36; ++i) {
      if (h.get(n::FECHA_ABON(i)) > movement_cut) continue;
      const std::string_view type = h.get(n::CLASE_ABON(i));
      const Decimal v = h.num(n::VLR_ABON(i));
      if (type[0] == 'G')
        accepted = kept14(accepted + v);
      else if (type == "4R" && copayment_movements)
        copayments = kept14(copayments + v);
      else
        payments = kept14(payments + v);
    }
    copayments = kept14(copayments - h.num(n::COPAGOS_NUM));
    if (h.num(n::VALOR_903) > Decimal::whole(0)) copayments = kept14(copayments - h.num(n::VALOR_903));
    balance = kept14(gross + payments + accepted + copayments);

    if (sign_test && balance > Decimal::whole(0)) return;
    if (!minimum.is_zero() && balance < minimum) return;

    // The customer met: its record, written at its first invoice, read into
    // its own area (the invoice keeps its own customer's).
    temp3.rec.initialize();
    temp3.rec.set(w::TMP3_CUSTOMER, h.num(n::NIT_NUM));
    if (!temp3.read()) {
      const std::string own(terceros.rec.bytes());
      terceros.rec.set(t::NIT, h.num(n::NIT_NUM));
      const std::string activity = terceros.read() ? terceros.rec.str(t::GRUPO) : "91";
      terceros.rec.assign(own);
      temp3.rec.initialize();
      temp3.rec.set(w::TMP3_CUSTOMER, h.num(n::NIT_NUM));
      temp3.rec.set(w::TMP3_ACTIVITY, aging::two_digits(activity));
      temp3.write_must();
    }
    if (balance.is_zero() && zero_switch == "N") return;

    // The invoice's record under its key: sort prefix, customer, invoice.
    Record& r = temp.rec;
    const bool filed = aging::two_digits(h.get(n::MES_PRE)) != 0;
    const std::string account =
        accounts.account(aging::two_digits(terceros.rec.get(t::GRUPO)), filed, h.num(n::NIT_NUM));
    auto keyed = [&] {
      r.initialize();
      r.set(w::TMP_CUSTOMER, h.num(n::NIT_NUM));
      r.put(w::TMP_PREFIX, h.get(n::PREFIJO));
      r.put(w::TMP_NUMBER, h.get(n::NUMERO));
      if (by_name) r.put(w::TMP_SORT, terceros.rec.get(t::NOMBRE).substr(0, 10));
      r.put(w::TMP_ACCOUNT, account);
    };
    keyed();
    if (temp.read()) return;  // the same invoice met again under the same key
    keyed();
    fill();
    temp.write_must();
  }

  // The invoice's record from its header, totals, objection, status and customer.
  void fill() {
    Record& h = numeracion.rec;
    Record& r = temp.rec;
    const int year_131 = static_cast<int>(aging::digits_number(h.get(n::ANO_ING)));
    if (h.num(n::GLOSA_NUM) > Decimal::whole(0)) {
      // The invoice's first objection (the lowest of its alternate key).
      glosas.rec.clear();
      glosas.rec.put(rec::glosas::CTA_PACIENTE, h.get(n::LLAVE_NUM));
      if (glosas.start(2, Relation::Equal, 7) && glosas.next()) {
        h.put(n::FECHAGLOSA_NUM, glosas.rec.get(rec::glosas::FECHA));
        r.put(w::TMP_OBJECTION_FILING, glosas.rec.get(rec::glosas::FECHARADIC));
      } else if (!(legacy && year_131 < 2021)) {
        h.set(n::GLOSA_NUM, 0LL);
      }
    }
    r.put(w::TMP_TARIFF, h.get(n::TARIFA3_NUM));
    r.put(w::TMP_CUSTOMER_NAME, terceros.rec.get(t::NOMBRE).substr(0, 40));
    r.put(w::TMP_PATIENT_NAME, h.get(n::PACIENTE_NUM));
    r.put(w::TMP_CLOSING_DATE, h.get(n::FECHA_RET));
    r.put(w::TMP_FILING_DATE, h.get(n::FECHA_PRE));
    r.set(w::TMP_INITIAL_OBJECTION, h.num(n::GLOSA_NUM).abs());
    r.set(w::TMP_SECOND_OBJECTION, h.num(n::RESPGLOSA_NUM).abs());
    r.set(w::TMP_PENDING_OBJECTION, h.num(n::GLOSADISC_NUM));
    r.put(w::TMP_OBJECTION_DATE, h.get(n::FECHAGLOSA_NUM));
    r.put(w::TMP_POLICY, h.get(n::NROPOL_NUM));
    r.set(w::TMP_BALANCE, balance);
    r.set(w::TMP_GROSS, gross);
    r.set(w::TMP_PAYMENTS, payments);
    r.set(w::TMP_COPAYMENTS, copayments);
    r.set(w::TMP_ACCEPTED_OBJECTIONS, accepted);
    r.set(w::TMP_UNFILED, aging::digits_number(h.get(n::FECHA_PRE).substr(0, 4)) == 0 ? h.num(n::VLR_FACT(1))
                                                                                      : Decimal(0, 2));
    r.put(w::TMP_INVOICE_DATE, h.get(n::FECHAMOD_NUM));
    r.set(w::TMP_REMITTANCE, h.num(n::ENVIO_NUM).abs());
    r.put(w::TMP_FILED_AS_READ, filed_as_read);
    r.put(w::TMP_AGREEMENT, h.get(n::CONTRATO_NUM));
    estados.rec.set(rec::estados::ID, h.num(n::ESTCOBRO_NUM));
    if (estados.read()) r.put(w::TMP_STATUS_NAME, estados.rec.get(rec::estados::DESCRIPCION));
    r.put(w::TMP_ACTIVITY_NAME, activity_name(terceros.rec.get(t::GRUPO)));
    r.put(w::TMP_FILING_NUMBER, h.get(n::RADICACION_EXT_NUM));
    std::string aging_start = h.str(n::FECHA_RET);
    if (legacy && year_131 > 1999 && year_131 < 2021)
      aging_start = h.str(n::FECHA_1439);
    else if (aging::two_digits(h.get(n::MES_PRE)) > 0)
      aging_start = h.str(n::FECHA_PRE);
    r.put(w::TMP_AGING_START, normalised(aging_start));
  }

  std::string activity_name(std::string_view code) {
    actividad.rec.put(rec::actividad::CODIGO, fit(code, 2));
    return actividad.read() ? actividad.rec.str(rec::actividad::NOMBRE) : "ACTIVIDAD NO EXISTE";
  }
};

// ---- the listing --------------------------------------------------------------------

enum Value {
  kFact, kFechaCierre, kFechaPres, kPlazo, kFechaVence, kNomPaciente, kNomEntidad, kTarifa, kPoliza, kNroDias,
  kFactSinRad, kColumns,  // the eight aging columns, kColumns .. kColumns + 7
  kAcumulado = kColumns + 8, kFechaGlosa, kFechaRadGlosa, kGlosaInicial,
  kGlosaPorDef, kGlosaSop, kVlrBruto, kVlrCopagos, kVlrAbonos, kGlosasAcept, kNetoCobrar, kFechaFact, kFechaEnvio,
  kEnvio, kTotalDesc, kConvenio, kEstadoCobra, kNroRadicado, kActividad, kCtaContRad, kNit, kValues
};
using Object = std::array<std::string, kValues>;
constexpr aging::Slot kSlots[kValues] = {
    {"FACT_LN", 18},          {"FECHA_CIERRE_LN", 18},    {"FECHA_PRES_LN", 18},    {"PLAZO_LN", 3},
    {"FECHA_VENCE_LN", 18},   {"NOM_PACIENTE_LN", 30},    {"NOM_ENTIDAD_LN", 30},   {"TARIFA_LN", 2},
    {"POLIZA_LN", 30},        {"NRO_DIAS_LN", 7},         {"FACT_SIN_RAD_LN", 16},  {"FACT_POR_VENCER_LN", 16},
    {"0_30_DIAS_LN", 16},     {"31_60_DIAS_LN", 16},      {"61_90_DIAS_LN", 16},    {"91_120_DIAS_LN", 16},
    {"121_180_DIAS_LN", 16},  {"181_360_DIAS_LN", 16},    {"MAS_360_DIAS_LN", 16},  {"ACUMULADO_LN", 16},
    {"FECHA_GLOSA_LN", 8},    {"FECHA_RAD_GLOSA_LN", 8},  {"GLOSA_INICIAL_LN", 9},  {"GLOSA_POR_DEF_LN", 9},
    {"GLOSA_SOP_LN", 9},      {"VLR_BRUTO_LN", 16},       {"VLR_COPAGOS_LN", 16},   {"VLR_ABONOS_LN", 16},
    {"GLOSAS_ACEPT_LN", 16},  {"NETO_COBRAR_LN", 16},     {"FECHA_FACT_LN", 18},    {"FECHA_ENVIO_LN", 8},
    {"ENVIO_LN", 15},         {"TOTAL_DESC_LN", 16},      {"CONVENIO_LN", 20},      {"ESTADO_COBRA_LN", 20},
    {"NRO_RADICADO_LN", 15},  {"ACTIVIDAD_LN", 25},       {"CTA_CONT_RAD_LN", 25},  {"NIT_LN", 10}};

// The object as its two lines: keys 1 to 23 (803 characters), then the rest
// and the separator (591); the closing object's second line ends the list.
void send(JsonList& list, const Object& o, bool closing = false) {
  aging::send_in_two_lines(list, kSlots, o, kGlosaPorDef, closing);
}

// Sign, twelve integer positions, ".", two decimals; zero blank.
std::string amount(const Decimal& v) {
  if (v.is_zero()) return fit("", 16);
  return (v.negative() ? "-" : " ") + edit(v.abs(), "ZZZZZZZZZZZZ.99");
}
// Nine digits without sign; zero blank.
std::string count(const Decimal& v) { return edit(Decimal::whole(v.abs().to_int() % 1000000000), "ZZZZZZZZZ"); }
// Sign and six digits; zero blank.
std::string day_count(long long d) {
  if (d == 0) return fit("", 7);
  return (d < 0 ? "-" : " ") + edit(Decimal::whole((d < 0 ? -d : d) % 1000000), "ZZZZZZ");
}
std::string date_or_blank(std::string_view date) { return aging::two_digits(date.substr(4, 2)) == 0 ? "" : std::string(date); }

struct Listing {
  Request& req;
  JsonList& list;
  File& temp;
  File& terceros;
  File& actividad;

  const std::string cut = fit(req.item("cut-off-date"), 8);
  const bool unfiled_column = req.item("unfiled-column-switch") == "S";
  const bool zero_listed = req.item("zero-balance-switch") == "S";
  const bool detail = req.item("detail-switch") == "S";
  const bool se_prefix =
      listed_number(Request::setting("se-prefix-companies", ""), req.company().num(rec::usuarios::NIT));

  void run() {
    while (temp.next()) line(temp.rec);
    send(list, Object{}, true);
  }

  void line(Record& r) {
    Object o;
    std::string reference = r.str(w::TMP_PREFIX) + " " + r.str(w::TMP_NUMBER);
    if (se_prefix && one_of(reference[0], "ABDFGHIJKLMNOQRSVWXYZ")) reference.replace(0, 2, "SE");
    o[kFact] = reference;
    o[kFechaCierre] = r.str(w::TMP_CLOSING_DATE);
    o[kFechaPres] = r.str(w::TMP_FILED_AS_READ);
    r.put(w::TMP_AGING_START, day_corrected(r.str(w::TMP_AGING_START)));
    o[kFechaVence] = r.str(w::TMP_AGING_START);
    o[kNomPaciente] = r.str(w::TMP_PATIENT_NAME).substr(0, 30);
    o[kNomEntidad] = r.str(w::TMP_CUSTOMER_NAME).substr(0, 30);
    o[kEnvio] = r.str(w::TMP_REMITTANCE);
    o[kPoliza] = r.str(w::TMP_POLICY);
    o[kTarifa] = r.str(w::TMP_TARIFF).substr(0, 2);
    o[kNit] = r.str(w::TMP_CUSTOMER);

    long long days = aging_days(r.get(w::TMP_AGING_START), cut);
    o[kNroDias] = day_count(days);
    const Decimal balance = r.num(w::TMP_BALANCE);
    const bool unfiled = unfiled_column && aging::two_digits(r.get(w::TMP_FILING_MONTH)) == 0;
    if (unfiled) days = -300;  // kept out of every aging column
    o[kFactSinRad] = amount(unfiled ? balance : Decimal(0, 2));
    o[kAcumulado] = amount(balance);
    o[kGlosaInicial] = count(r.num(w::TMP_INITIAL_OBJECTION));

    // The objection still pending, at most the balance.
    Decimal pending = kept_in(r.num(w::TMP_ACCEPTED_OBJECTIONS) + r.num(w::TMP_INITIAL_OBJECTION) -
                                  r.num(w::TMP_SECOND_OBJECTION),
                              9, 0);
    if (pending > Decimal::whole(0) && balance > Decimal::whole(0) && pending > balance) pending = kept_in(balance, 9, 0);
    o[kGlosaPorDef] = count(pending);

    if (days != -300) {
      static constexpr int kBounds[] = {1, 31, 61, 91, 121, 181, 361};
      int c = 0;
      while (c < 7 && days >= kBounds[c]) ++c;
      o[kColumns + c] = amount(balance);
    }
    o[kFechaGlosa] = date_or_blank(r.get(w::TMP_OBJECTION_DATE));
    o[kFechaRadGlosa] = date_or_blank(r.get(w::TMP_OBJECTION_FILING));
    o[kVlrBruto] = amount(r.num(w::TMP_GROSS));
    o[kVlrCopagos] = amount(r.num(w::TMP_COPAYMENTS));
    o[kVlrAbonos] = amount(r.num(w::TMP_PAYMENTS));
    o[kGlosasAcept] = amount(r.num(w::TMP_ACCEPTED_OBJECTIONS));
    o[kGlosaSop] = count(r.num(w::TMP_SECOND_OBJECTION));
    o[kNetoCobrar] = amount(balance);

    // The activity by the listed customer.
    terceros.rec.set(t::NIT, r.num(w::TMP_CUSTOMER));
    actividad.rec.put(rec::actividad::CODIGO, terceros.read() ? terceros.rec.get(t::GRUPO) : "91");
    o[kActividad] = actividad.read() ? actividad.rec.str(rec::actividad::NOMBRE) : "ACTIVIDAD NO EXISTE";
    o[kConvenio] = r.str(w::TMP_AGREEMENT);
    o[kEstadoCobra] = r.str(w::TMP_STATUS_NAME);
    o[kNroRadicado] = r.str(w::TMP_FILING_NUMBER);
    o[kCtaContRad] = r.str(w::TMP_ACCOUNT);
    o[kFechaFact] = r.str(w::TMP_INVOICE_DATE);
    o[kFechaEnvio] = date_or_blank(remittance_date(r));

    if (detail && (zero_listed || !balance.is_zero())) send(list, o);
  }

  // The date of the invoice's remittance: none for no remittance or a filing
  // before 2005, nor when the remittances cannot be read.
  std::string remittance_date(const Record& r) {
    const long long year = aging::digits_number(r.get(w::TMP_FILING_DATE).substr(0, 4));
    if (r.num(w::TMP_REMITTANCE).is_zero() || (year > 0 && year < 2005)) return "00000000";
    File envios(req, rec::ARCHIVO_ENVIOS, req.company_name(rec::ARCHIVO_ENVIOS.default_name));
    if (!envios.try_open(OpenMode::Input).ok()) return "00000000";
    envios.rec.set(rec::envios::NUMERO, r.num(w::TMP_REMITTANCE));
    std::string date = envios.read() ? envios.rec.str(rec::envios::FECHA) : "00000000";
    envios.close();
    return date;
  }
};

// ---- the request ----------------------------------------------------------------------

void work(Request& req) {
  // The status names: the file made empty while it is missing.
  File estados(req, rec::ARCHIVO_ESTADOS, req.company_name(rec::ARCHIVO_ESTADOS.default_name));
  const files::Status st = estados.try_open(OpenMode::Input);
  if (st.is("35"))
    estados.open_input_creating();
  else if (!st.ok())
    req.fail("KQ-2", st.str(), "ERROR");

  File terceros(req, rec::ARCHIVO_TERCEROS, req.company_name(rec::ARCHIVO_TERCEROS.default_name));
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File glosas(req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name));
  File actividad(req, rec::ARCHIVO_ACTIVIDAD, req.data_name(rec::ARCHIVO_ACTIVIDAD.default_name));
  terceros.open_input();
  numeracion.open_input();
  glosas.open_input();
  actividad.open_input();
  // The accounting control record of the requested folder (read, none of it used).
  aging::control_record(req, req.item("path-piece"));

  // The first invoice of the customer, or of all customers.
  const long long customer = req.item_number("customer-code");
  numeracion.rec.set(n::NIT_NUM, customer == 99 ? 0LL : customer);
  if (!numeracion.start(3, customer == 99 ? Relation::GreaterEqual : Relation::Equal)) req.fail("KQ-2", "08", kIdentifier);

  File temp(req, rec::ARCHIVO_TEMPORAL_CARTERA_CLIENTE, aging::work_file_name(req));
  File temp2(req, rec::ARCHIVO_TEMPORAL2_CARTERA_CLIENTE, aging::work_file_name(req, "AAAAT1T1T12"));
  File temp3(req, rec::ARCHIVO_TEMPORAL3_CARTERA_CLIENTE, aging::work_file_name(req, "AAAAT1T1T13"));
  for (File* f : {&temp, &temp2, &temp3}) {
    f->remove_at_end = true;
    aging::open_empty(*f);
  }
  JsonList list(req, "LISTADO", kForm);

  Run run{req, numeracion, terceros, glosas, estados, actividad, temp, temp2, temp3};
  if (run.consolidated) {
    numeracion.rec.set(n::NIT_NUM, 0LL);
    if (!numeracion.start(3, Relation::GreaterEqual)) req.fail("KQ-2", "08", kIdentifier);
    run.group_pre_pass();
  }
  run.select();

  temp.close();
  temp.open_input();
  Listing{req, list, temp, terceros, actividad}.run();
  for (File* f : {&numeracion, &glosas, &temp, &temp2, &temp3, &terceros, &estados, &actividad}) f->close();
  req.end_list();
}

const Endpoint kReceivablesByCustomer{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"operator-code", 4}, {"start-date", 8}, {"cut-off-date", 8},
     {"movement-cut-off-date", 8}, {"customer-code", 10, true}, {"filed-only-switch", 1},
     {"unfiled-column-switch", 1}, {"prefix-filter", 1}, {"service-filter", 2}, {"zero-balance-switch", 1},
     {"detail-switch", 1}, {"unused", 1}, {"unused-switch", 1}, {"minimum-balance", 11, true},
     {"order-by-name-switch", 1}, {"balance-sign-switch", 1}, {"consolidation-switch", 1}},
    frames::kSessionEqualCompanyCreatedKq2Described,
    work,
    {&rec::ARCHIVO_ESTADOS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_GLOSAS,
     &rec::ARCHIVO_ACTIVIDAD, &rec::REGCONT, &rec::ARCHIVO_TEMPORAL_CARTERA_CLIENTE,
     &rec::ARCHIVO_TEMPORAL2_CARTERA_CLIENTE, &rec::ARCHIVO_TEMPORAL3_CARTERA_CLIENTE, &rec::ARCHIVO_ENVIOS},
    {answers::kList},
    "Lists the open receivables of one customer, a customer group or all customers"};

}  // namespace

IPS_MODULE(kReceivablesByCustomer)
