// invoice-filing-status: the invoices of one customer, or of all customers,
// closed (or, with the filing-date switch "S", filed) within a date range,
// each with its charges, co-payments, withholdings, payments, objections,
// adjustments and balance at the end date, its due date, its patient, its age
// and whether it has been filed, grouped by customer.
//
// The scan reads the invoice headers in customer order: one customer from
// its first header, all customers from the first customer code above ten
// zeros (those of group 90 left out).  A header is kept when its prefix, its
// state "1", its dates in the range and its own reference pass; with the
// filing-date switch its filing date stands for its closing date.  Its value
// entries up to the end month are its charges; its movements up to the end
// date are, when of at most -5000.00 and dated after the invoice or of a "G"
// class, objections, adjustments (kind "G") or payments, otherwise
// withholdings ("ZZ "), adjustments or co-payments; the recorded co-payment
// lowers the co-payments.  The list answers "LISTADO": per customer its
// heading, its invoices and its "* TOTAL" (after a listed invoice only),
// then the "TOTAL GENERAL:" line, which closes the list.  Nothing in the data
// store changes.
//
// The due date is the filing date with its month advanced by the customer's
// term (one to four months), the day unchanged.  Where the system left it
// open or plainly wrong: the grand total is sent once (as the list's last
// element); a missing patient's type and a missing customer's telephone are
// blank and its term 0; an invoice without a filing date has the due date
// "00000000"; stored quotes pass the JSON value rule.
#include <array>

#include "endpoints/shared/aging.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/setting_lists.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace t = rec::terceros;

constexpr const char* kIdentifier = "invoice-filing-status";
constexpr ListForm kForm{.close_on_same_line = true, .line_width = 1000};

Decimal kept13(const Decimal& d) { return kept_in(d, 13, 2); }

// ---- the line ---------------------------------------------------------------------

enum Value {
  kLlave, kFechaFac, kFechaRad, kFechaVence, kTipoIde, kIdPac, kNombrePac, kConvenio, kPoliza, kDias,
  kCargos, kCopagos, kRetenc, kAbonos, kGlosas, kAjustes, kSaldo, kNitTer, kRadicada, kValues
};
using Line = std::array<std::string, kValues>;

struct Slot {
  const char* key;
  size_t width;
};
constexpr Slot kSlots[kValues] = {
    {"LLAVE_NUM_LN", 9}, {"FECHA_FAC_LN", 50}, {"FECHA_RAD_LN", 10}, {"FECHA_VENCE_LN", 8}, {"TIPO_IDE_LN", 3},
    {"ID_PAC_LN", 15},   {"NOMBRE_PAC_LN", 40}, {"CONVENIO_LN", 2},  {"POLIZA_LN", 20},     {"DIAS_TOT_LN", 6},
    {"CARGOS_LN", 15},   {"COPAGOS_LN", 15},   {"RETENC_LN", 15},   {"ABONOS_LN", 15},     {"GLOSAS_LN", 15},
    {"AJUSTES_LN", 15},  {"SALDO_LN", 15},     {"NIT_TER_LN", 9},   {"RADICADA_LN", 20}};

// The amount form: sign, twelve integer positions, ".", the first decimal
// (the second cut); blank when the shown digits are zero, the balance then
// ".0".
std::string amount(const Decimal& v, bool balance = false) {
  const Decimal shown = v.rescaled(1);
  if (shown.is_zero()) return balance ? std::string(13, ' ') + ".0" : std::string(15, ' ');
  return (shown.negative() ? "-" : " ") + edit(shown.abs(), "ZZZZZZZZZZZZ.9");
}

// The day form: sign, then the last five digits.
std::string days(long long d) {
  if (d == 0) return fit("", 6);
  return (d < 0 ? "-" : " ") + edit(Decimal::whole((d < 0 ? -d : d) % 100000), "ZZZZZ");
}

// A line with every value blank but the balance's ".0".
Line blank_line() {
  Line l;
  l[kSaldo] = amount(Decimal(), true);
  return l;
}

JsonElement element(const Line& l) {
  JsonElement e;
  for (int v = 0; v < kValues; ++v) e.pair(kSlots[v].key, l[v], kSlots[v].width);
  return e;
}

// The seven amounts of an invoice, a customer or the list.
enum Amount { kBalance, kCharges, kPayments, kCopayments, kWithholdings, kObjections, kAdjustments, kAmounts };
using Amounts = std::array<Decimal, kAmounts>;

void put_amounts(Line& l, const Amounts& a) {
  l[kSaldo] = amount(a[kBalance], true);
  l[kCargos] = amount(a[kCharges]);
  l[kAbonos] = amount(a[kPayments]);
  l[kGlosas] = amount(a[kObjections]);
  l[kAjustes] = amount(a[kAdjustments]);
  l[kCopagos] = amount(a[kCopayments]);
  l[kRetenc] = amount(a[kWithholdings]);
}

// ---- the listing --------------------------------------------------------------------

// The listing's own working set (it opens like the customer totals', its selection and lines are its own).
struct Listing {
  Request& req;
  JsonList& list;
  File& terceros;
  File& numeracion;

  const std::string start = fit(req.item("start-date"), 8);
  const std::string end = fit(req.item("end-date"), 8);
  const long long customer_code = req.item_number("customer-code");
  const bool all_customers = customer_code == 99;
  const bool by_filing = req.item("filing-date-switch") == "S";
  const std::string prefix = fit(req.item("prefix-filter"), 1);
  const bool zero_left_out = req.item("zero-balance-switch") == "N";
  const bool filed_only = req.item("filed-only-switch") == "S";
  const bool movement_3g_as_1r =
      listed_number(Request::setting("movement-3g-as-1r-companies", ""), req.company().num(rec::usuarios::NIT));
  const long long end_day = aging::day_number(end);

  bool group_open = false, lines_listed = false;
  Decimal current_customer = Decimal::whole(0);
  std::string customer_name = fit("", 30);
  long long term = 0;
  Amounts group{}, grand{};

  void run() {
    Record& h = numeracion.rec;
    h.set(n::NIT_NUM, all_customers ? 0LL : customer_code);
    if (!numeracion.start(3, all_customers ? Relation::Greater : Relation::Equal)) {
      if (!all_customers) req.fail_kq1("08");
      return end_list();
    }
    while (numeracion.next()) {
      if (!all_customers && h.num(n::NIT_NUM) != Decimal::whole(customer_code)) break;
      if (selected()) take();
    }
    end_list();
  }

  bool selected() {
    Record& h = numeracion.rec;
    if (all_customers) {
      terceros.rec.set(t::NIT, h.num(n::NIT_NUM));
      const std::string group = terceros.read() ? terceros.rec.str(t::GRUPO) : "01";
      if (aging::two_digits(group) == 90) return false;
    }
    if (prefix != "*" && h.get(n::PREFIJO) != prefix) return false;
    if (h.get(n::ESTADO_NUM) != "1") return false;
    const bool filed = aging::two_digits(h.get(n::MES_PRE)) != 0;
    if (by_filing) {
      if (!filed) return false;
      h.put(n::FECHA_RET, h.get(n::FECHA_PRE));  // the filing date stands for the closing date
    }
    if (filed_only && !filed) return false;
    if (aging::two_digits(h.get(n::MES_RET)) == 0) return false;
    if (h.get(n::FECHA_RET) < start || h.get(n::FECHA_RET) > end) return false;
    if (h.get(n::FECHA_PRE) > std::string_view("0       ") && (h.get(n::FECHA_PRE) < start || h.get(n::FECHA_PRE) > end))
      return false;
    return !aging::part_of_another(h);
  }

  Amounts amounts_of() {
    Record& h = numeracion.rec;
    Amounts a{};
    auto add = [&](Amount m, const Decimal& v) { a[m] = kept13(a[m] + v); };
    for (int i = 1; i <= n::kMonths; ++i)
      if (h.get(n::FECHA_FACT(i)) <= std::string_view(end).substr(0, 6)) add(kCharges, h.num(n::VLR_FACT(i)));
    for (int i = 1; i <= 20; ++i) {
      if (h.get(n::FECHA_ABON(i)) > end) continue;
      if (movement_3g_as_1r && h.get(n::CLASE_ABON(i)) == "3G") h.put(n::CLASE_ABON(i), "1R");
      const std::string code = h.str(n::CLASE_ABON(i));
      const Decimal v = h.num(n::VLR_ABON(i));
      const bool first_group =
          v <= Decimal(-500000, 2) && (h.get(n::FECHA_ABON(i)) > h.get(n::FECHA_RET) || code[0] == 'G');
      if (first_group)
        add(code[0] == 'G' ? kObjections : code[1] == 'G' ? kAdjustments : kPayments, v);
      else
        add(h.get(n::COD_ABON(i)) == "ZZ " ? kWithholdings : code[1] == 'G' ? kAdjustments : kCopayments, v);
    }
    add(kCopayments, -h.num(n::COPAGOS_NUM));
    a[kBalance] = kept13(a[kCharges] + a[kPayments] + a[kCopayments] + a[kObjections] + a[kAdjustments] +
                         a[kWithholdings]);
    return a;
  }

  void take() {
    const Record& h = numeracion.rec;
    const Amounts a = amounts_of();
    if (zero_left_out && a[kBalance].is_zero()) return;
    if (!group_open) {
      group_open = true;
      current_customer = h.num(n::NIT_NUM);
      customer_heading();
    } else if (h.num(n::NIT_NUM) != current_customer) {
      group_total();
      customer_heading();
    }
    Line l = blank_line();
    l[kLlave] = h.str(n::LLAVE_NUM);
    l[kFechaFac] = h.str(n::FECHA_RET);
    l[kFechaRad] = h.str(n::FECHA_PRE);
    l[kFechaVence] = due_date();
    l[kTipoIde] = patient_type();
    l[kNombrePac] = h.str(n::PACIENTE_NUM);
    l[kIdPac] = h.str(n::IDPAC_NUM);
    l[kConvenio] = h.str(n::CONVENIO_NUM);
    l[kPoliza] = h.str(n::NROPOL_NUM).substr(0, 20);
    l[kDias] = days(end_day - aging::day_number(h.get(n::FECHA_RET)));
    l[kNitTer] = edit(Decimal::whole(h.num(n::NIT_NUM).abs().to_int() % 1000000000), "ZZZZZZZZZ");
    l[kRadicada] = aging::two_digits(h.get(n::MES_PRE)) == 0 ? "SIN RADICAR" : "RADICADA";
    put_amounts(l, a);
    for (int m = 0; m < kAmounts; ++m) group[m] = kept13(group[m] + a[m]);
    list.add(element(l));
    lines_listed = true;
  }

  // The filing date with its month advanced by the customer's term; no
  // filing date, no due date.
  std::string due_date() const {
    const std::string filed = numeracion.rec.str(n::FECHA_PRE);
    if (aging::two_digits(filed.substr(4, 2)) == 0) return "00000000";
    long long year = aging::digits_number(filed.substr(0, 4));
    long long month = aging::two_digits(filed.substr(4, 2));
    month += term > 119 ? 4 : term > 89 ? 3 : term > 59 ? 2 : 1;
    if (month > 12) {
      month -= 12;
      ++year;
    }
    return digits(year, 4) + digits(month, 2) + filed.substr(6, 2);
  }

  std::string patient_type() {
    File pacientes(req, rec::ARCHIVO_PACIENTES, req.company_name(rec::ARCHIVO_PACIENTES.default_name));
    pacientes.open_input();
    std::string type;
    if (pacientes.read_by_key(numeracion.rec.get(n::IDPAC_NUM))) type = pacientes.rec.str(rec::pacientes::TIPO_ID);
    pacientes.close();
    return type;
  }

  void customer_heading() {
    lines_listed = false;
    terceros.rec.set(t::NIT, numeracion.rec.num(n::NIT_NUM));
    const bool found = terceros.read();
    const std::string name = found ? terceros.rec.str(t::NOMBRE) : std::string(50, '*');
    term = found ? terceros.rec.num(t::PLAZO).to_int() : 0;
    Line l = blank_line();
    l[kLlave] = numeracion.rec.str(n::NIT_NUM).substr(0, 9);
    l[kFechaFac] = name;
    if (found) l[kFechaRad] = terceros.rec.str(t::TELEFONO).substr(0, 10);
    customer_name = name.substr(0, 30);
    list.add(element(l));
  }

  void group_total() {
    if (lines_listed) {
      Line l = blank_line();
      l[kLlave] = "* TOTAL";
      l[kNombrePac] = customer_name;
      put_amounts(l, group);
      list.add(element(l));
    }
    for (int m = 0; m < kAmounts; ++m) grand[m] = kept13(grand[m] + group[m]);
    group = Amounts{};
    current_customer = numeracion.rec.num(n::NIT_NUM);
  }

  void end_list() {
    if (group_open) group_total();
    Line l = blank_line();
    l[kNombrePac] = "TOTAL GENERAL:";
    put_amounts(l, grand);
    list.close(element(l));
  }
};

// ---- the request ----------------------------------------------------------------------

void work(Request& req) {
  File terceros(req, rec::ARCHIVO_TERCEROS, req.company_name(rec::ARCHIVO_TERCEROS.default_name));
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  terceros.open_input();
  numeracion.open_input();
  JsonList list(req, "LISTADO", kForm);
  Listing{req, list, terceros, numeracion}.run();
  numeracion.close();
  terceros.close();
  req.end_list();
}

const Endpoint kInvoiceFilingStatus{
    kIdentifier,
    {kSessionKey, kCompanyDir, {"unused", 9}, {"start-date", 8}, {"end-date", 8}, {"ignored-date", 8},
     {"customer-code", 10, true}, {"filing-date-switch", 1}, {"prefix-filter", 1}, {"zero-balance-switch", 1},
     {"filed-only-switch", 1}},
    frames::kSessionEqualCompanyCreatedKq2Described,
    work,
    {&rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_PACIENTES},
    {answers::kList},
    "Lists a customer's invoices closed or filed in a range with their balances"};

}  // namespace

IPS_MODULE(kInvoiceFilingStatus)
