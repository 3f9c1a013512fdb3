// activity-invoice-totals: the invoices of one third party or of all, of
// one prefix or all, of one economic activity or all, with their gross
// value, payments, co-payment and net value in whole units, and a total.
//
// The scan reads the invoice headers in third-party order and keeps those
// not of another invoice's reference and dated in the request's range: in
// date mode 2 by the invoice date, with every value entry; in any other mode
// by the date at 131 up to the to-date, with the value entries of the
// range's months.  The activity is the third party's (00 when missing; 41 to
// 46 as 31 for companies of type "4" and "6").  An invoice with a gross of
// zero counts nowhere; one with a gross above zero gets its line; every
// other reaches the total.  Payments are the movements dated in the range.
// Each addition drops its cents.  Nothing in the data store changes.
//
// The total keeps the activity of the last invoice read up to its activity.
// Stored names pass the JSON value rule.
#include <array>

#include "endpoints/shared/aging.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-actividad.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace t = rec::terceros;

constexpr const char* kIdentifier = "activity-invoice-totals";

// Sign and fourteen digits, the last always shown; zero blank.
std::string amount(const Decimal& v) {
  if (v.is_zero()) return fit("", 15);
  return (v.negative() ? "-" : " ") + edit(v.abs(), "ZZZZZZZZZZZZZ9");
}

JsonElement element(std::string_view name, std::string_view activity, const Decimal& gross, const Decimal& payments,
                    const Decimal& copayment) {
  JsonElement e;
  e.pair("ENTIDAD", name, 40)
      .pair("ACTIVIDAD", activity, 25)
      .pair("BRUTO", amount(gross), 15)
      .pair("ABONOS", amount(payments), 15)
      .pair("COPAGOS", amount(copayment), 15)
      .pair("NETO", amount(kept_in(gross - copayment + payments, 12, 0)), 15);
  return e;
}

struct Listing {
  Request& req;
  JsonList& list;
  File& numeracion;
  File& terceros;
  File& actividad;

  const std::string prefix = fit(req.item("prefix"), 1);
  const std::string from = fit(req.item("from-date"), 8);
  const std::string to = fit(req.item("to-date"), 8);
  const long long third_party = req.item_number("third-party-code");
  const std::string activity_filter = fit(req.item("activity-code"), 2);
  const bool by_invoice_date = req.item_number("date-mode") == 2;
  const char company_type = req.company().get(rec::usuarios::TIPO_EMPRESA)[0];

  Decimal gross_total = Decimal::whole(0), payments_total = Decimal::whole(0), copayment_total = Decimal::whole(0);
  std::string last_activity = fit("", 25);

  void run() {
    const Record& h = numeracion.rec;
    while (numeracion.next()) {
      if (third_party != 99 && h.num(n::NIT_NUM) != Decimal::whole(third_party)) break;
      if (prefix != "*" && h.get(n::PREFIJO) != prefix) continue;
      if (aging::part_of_another(h)) continue;
      if (by_invoice_date ? h.get(n::FECHA_RET) < from || h.get(n::FECHA_RET) > to : h.get(n::FECHA_ING) > to)
        continue;
      terceros.rec.set(t::NIT, h.num(n::NIT_NUM));
      const std::string code =
          aging::folded_group(company_type, terceros.read() ? terceros.rec.str(t::GRUPO) : "00", false);
      if (activity_filter != "**" && activity_filter != code) continue;
      actividad.rec.put(rec::actividad::CODIGO, code);
      last_activity = actividad.read() ? actividad.rec.str(rec::actividad::NOMBRE) : fit(code, 25);
      take();
    }
    list.close(element("TOTAL", last_activity, gross_total, payments_total, copayment_total));
  }

  void take() {
    const Record& h = numeracion.rec;
    const std::string_view from_month = std::string_view(from).substr(0, 6), to_month = std::string_view(to).substr(0, 6);
    Decimal gross = Decimal::whole(0), payments = Decimal::whole(0);
    for (int i = 1; i <= n::kMonths; ++i) {
      const std::string_view period = h.get(n::FECHA_FACT(i));
      if (by_invoice_date || (period >= from_month && period <= to_month))
        gross = kept_in(gross + h.num(n::VLR_FACT(i)), 12, 0);
    }
    if (gross.is_zero()) return;
    for (int i = 1; i <= 20; ++i)
      if (h.get(n::FECHA_ABON(i)) >= from && h.get(n::FECHA_ABON(i)) <= to)
        payments = kept_in(payments + h.num(n::VLR_ABON(i)), 12, 0);
    const Decimal copayment = h.num(n::COPAGOS_NUM);
    if (gross > Decimal::whole(0)) list.add(element(h.get(n::DESCRIP_NUM), last_activity, gross, payments, copayment));
    gross_total = kept_in(gross_total + gross, 12, 0);
    payments_total = kept_in(payments_total + payments, 12, 0);
    copayment_total = kept_in(copayment_total + copayment, 12, 0);
  }
};

void work(Request& req) {
  JsonList list(req, "LISTADO", {.line_width = 1000});
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File actividad(req, rec::ARCHIVO_ACTIVIDAD, req.data_name(rec::ARCHIVO_ACTIVIDAD.default_name));
  numeracion.open_input();
  terceros.open_input();
  actividad.open_input();
  const long long third_party = req.item_number("third-party-code");
  numeracion.rec.set(n::NIT_NUM, third_party == 99 ? 0LL : third_party);
  if (!numeracion.start(3, third_party == 99 ? Relation::GreaterEqual : Relation::Equal))
    req.fail("KQ-2", "08", kIdentifier);
  Listing{req, list, numeracion, terceros, actividad}.run();
  numeracion.close();
  terceros.close();
  actividad.close();
  req.end_list();
}

const Endpoint kActivityInvoiceTotals{
    kIdentifier,
    {kSessionKey, kCompanyDir, {"unused", 9}, {"prefix", 1}, {"from-date", 8}, {"to-date", 8},
     {"third-party-code", 10, true}, {"activity-code", 2}, {"date-mode", 1, true}},
    frames::kNewestCheckedCompany,
    work,
    {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_ACTIVIDAD},
    {answers::kList},
    "Lists invoices by third party, prefix and activity with gross, payments, co-payment and net"};

}  // namespace

IPS_MODULE(kActivityInvoiceTotals)
