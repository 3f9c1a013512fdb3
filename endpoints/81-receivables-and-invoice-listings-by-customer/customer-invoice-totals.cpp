// customer-invoice-totals: the open balances of one customer's invoices, or
// of all customers', filed within a period, at a cut-off date: each balance
// not yet due or overdue, its days since the invoice on the 360-day count,
// the days beyond a 30-day term and the late interest at a monthly rate.
//
// The scan reads the invoice headers in customer order (all customers but
// those of activity 90, or one customer) and keeps those whose period date
// (the filing date, else the invoice date, else the date at 131) lies in the
// period, not open (state "0"), with a balance: the value entries up to the
// cut-off month less the co-payment.  Per customer a heading (its code and
// name) with its first listed invoice, the invoice lines and a "* TOTAL"
// line; then "TOTAL GENERAL:" and a blank closing element.  Amounts and days
// are shown by their integer part.  Nothing in the data store changes.
//
// Where the system left it open or plainly wrong: a single customer is
// listed (the comparison of the whole request with "10", which no request
// passes, is dropped); the interest is always balance x interest days x rate
// / 3000, rounded half away from zero (a rate of 0 gives none); the list
// closes with a blank element instead of the grand total again.
#include <array>

#include "endpoints/shared/aging.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace t = rec::terceros;

constexpr const char* kIdentifier = "customer-invoice-totals";
constexpr ListForm kForm{.close_on_same_line = true, .line_width = 1000};

enum Value { kFact, kFecha, kPaciente, kDiasVen, kDiasInt, kSaldoXVenc, kSaldoVencido, kIntereses, kValues };
using Object = std::array<std::string, kValues>;
constexpr aging::Slot kSlots[kValues] = {{"FACT_LN", 7},          {"FECHA_LN", 8},          {"PACIENTE_LN", 40},
                                  {"DIAS_VEN_LN", 30},     {"DIAS_INT_LN", 10},      {"SALDO_X_VENC_LN", 16},
                                  {"SALDO_VENCIDO_LN", 16}, {"INTERESES_LN", 16}};

JsonElement element(const Object& o) {
  JsonElement e;
  for (int v = 0; v < kValues; ++v) e.pair(kSlots[v].key, o[v], kSlots[v].width);
  return e;
}

// A sign position and `width - 1` digits of the integer part, leading zeros
// blank; a zero integer part all blank.
std::string edited(const Decimal& v, size_t width) {
  const long long whole = v.to_int();
  if (whole == 0) return fit("", width);
  return (whole < 0 ? "-" : " ") + edit(Decimal::whole(whole < 0 ? -whole : whole), std::string(width - 1, 'Z'));
}

// The three amounts of a customer or of the list.
struct Totals {
  Decimal not_due = Decimal(0, 2), overdue = Decimal(0, 2), interest = Decimal(0, 2);
};

struct Listing {
  Request& req;
  JsonList& list;
  File& terceros;
  File& numeracion;

  const std::string start = fit(req.item("start-date"), 8);
  const std::string cut = fit(req.item("cut-off-date"), 8);
  const long long customer_code = req.item_number("customer-code");
  const bool all_customers = customer_code == 99;
  const long long rate = req.item_number("rate") % 100;
  const long long cut_day = aging::day_number(cut);

  bool group_open = false, heading_sent = false, total_sent = false;
  Decimal current = Decimal::whole(0);
  Object heading{};
  std::string customer_name = fit("", 40);
  Totals customer = Totals{}, grand = Totals{};

  // The headers positioned at the customer's first (or the first of all):
  // `positioned` false when there is none.
  void run(bool positioned) {
    Record& h = numeracion.rec;
    while (positioned && numeracion.next()) {
      if (!all_customers && h.num(n::NIT_NUM) != Decimal::whole(customer_code)) break;
      if (all_customers) {
        terceros.rec.set(t::NIT, h.num(n::NIT_NUM));
        if (aging::two_digits(terceros.read() ? terceros.rec.get(t::GRUPO) : "01") == 90) continue;
      }
      if (!group_open) {
        group_open = true;
        current = h.num(n::NIT_NUM);
        prepare_heading();
      } else if (h.num(n::NIT_NUM) != current) {
        close_customer();
        current = h.num(n::NIT_NUM);
        prepare_heading();
      }
      take();
    }
    end_list();
  }

  // The customer's heading, sent with its first listed invoice.
  void prepare_heading() {
    heading_sent = false;
    terceros.rec.set(t::NIT, numeracion.rec.num(n::NIT_NUM));
    const std::string name = terceros.read() ? terceros.rec.str(t::NOMBRE) : std::string(50, '*');
    heading = Object{};
    heading[kPaciente] = edit(Decimal::whole(numeracion.rec.num(n::NIT_NUM).to_int() % 1000000000), "ZZZZZZZZZ");
    heading[kDiasVen] = name.substr(0, 30);
    customer_name = name.substr(0, 40);
  }

  void take() {
    const Record& h = numeracion.rec;
    std::string_view period = h.get(n::FECHA_PRE);
    if (aging::two_digits(period.substr(4, 2)) == 0) period = h.get(n::FECHA_RET);
    if (aging::two_digits(period.substr(4, 2)) == 0) period = h.get(n::FECHA_ING);
    if (period < std::string_view(start) || period > std::string_view(cut)) return;
    if (h.get(n::ESTADO_NUM) == "0") return;
    Decimal balance(0, 2);
    for (int i = 1; i <= n::kMonths; ++i)
      if (h.get(n::FECHA_FACT(i)) <= std::string_view(cut).substr(0, 6)) balance = balance + h.num(n::VLR_FACT(i));
    balance = kept_in(balance - h.num(n::COPAGOS_NUM), 13, 2);
    if (balance.is_zero()) return;

    const long long elapsed = cut_day - aging::day_number(h.get(n::FECHA_RET));
    const long long interest_days = elapsed > 30 ? elapsed - 30 : 0;
    if (!heading_sent) list.add(element(heading));
    Object o;
    o[kFact] = h.str(n::LLAVE_NUM);
    o[kFecha] = h.str(n::FECHA_RET);
    o[kPaciente] = h.str(n::PACIENTE_NUM);
    o[kDiasVen] = edited(Decimal::whole(elapsed), 10);
    o[kDiasInt] = edited(Decimal::whole(interest_days), 10);
    if (interest_days > 0) {
      o[kSaldoVencido] = edited(balance, 16);
      customer.overdue = kept_in(customer.overdue + balance, 13, 2);
    } else {
      o[kSaldoXVenc] = edited(balance, 16);
      customer.not_due = kept_in(customer.not_due + balance, 13, 2);
    }
    // The late interest at the monthly rate, rounded half away from zero.
    const Decimal interest = kept_in(
        Decimal::divide(balance * Decimal::whole(interest_days) * Decimal::whole(rate), Decimal::whole(3000), 2)
            .rounded(0),
        9, 0);
    o[kIntereses] = edited(interest, 12);
    customer.interest = kept_in(customer.interest + interest, 13, 2);
    list.add(element(o));
    heading_sent = true;
  }

  void close_customer() {
    total_sent = false;
    if (heading_sent) {
      Object o;
      o[kFecha] = "* TOTAL ";
      o[kPaciente] = customer_name;
      put_totals(o, customer);
      list.add(element(o));
      total_sent = true;
    }
    grand.not_due = kept_in(grand.not_due + customer.not_due, 13, 2);
    grand.overdue = kept_in(grand.overdue + customer.overdue, 13, 2);
    grand.interest = kept_in(grand.interest + customer.interest, 13, 2);
    customer = Totals{};
  }

  static void put_totals(Object& o, const Totals& s) {
    o[kSaldoXVenc] = edited(s.not_due, 16);
    o[kSaldoVencido] = edited(s.overdue, 16);
    o[kIntereses] = edited(s.interest, 12);
  }

  void end_list() {
    if (group_open) close_customer();
    Object o;
    if (total_sent) o[kFecha] = "* TOTAL ";  // the last total line's date stays
    o[kPaciente] = "TOTAL GENERAL:";
    put_totals(o, grand);
    list.add(element(o));
    list.close(element(Object{}));
  }
};

void work(Request& req) {
  File terceros(req, rec::ARCHIVO_TERCEROS, req.company_name(rec::ARCHIVO_TERCEROS.default_name));
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  terceros.open_input();
  numeracion.open_input();
  const long long customer = req.item_number("customer-code");
  numeracion.rec.set(n::NIT_NUM, customer == 99 ? 0LL : customer);
  const bool positioned = numeracion.start(3, customer == 99 ? Relation::GreaterEqual : Relation::Equal);
  if (!positioned && customer != 99) req.fail("KQ-2", "08", kIdentifier);
  JsonList list(req, "LISTADO", kForm);
  Listing{req, list, terceros, numeracion}.run(positioned);
  numeracion.close();
  terceros.close();
  req.end_list();
}

const Endpoint kCustomerInvoiceTotals{
    kIdentifier,
    {kSessionKey, kCompanyDir, {"unused", 9}, {"start-date", 8}, {"cut-off-date", 8}, {"customer-code", 10, true},
     {"rate", 4, true}},
    frames::current({.session_equal = true,
                     .create = ConfigCreate::WriteOnOutput,
                     .missing = missing::kq2_identified(missing::kUsers)}),
    work,
    {&rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION},
    {answers::kList},
    "Lists each customer's open invoices at a cut-off date with late interest"};

}  // namespace

IPS_MODULE(kCustomerInvoiceTotals)
