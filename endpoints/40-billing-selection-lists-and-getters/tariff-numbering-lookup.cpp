// tariff-numbering-lookup: the price of one service line for the voucher
// screen, answered as {"VLR_MAT":"nnnnnnnnn"}.  The invoice gives the
// tariff agreement ("CL" for the prefixes "E" and "C", and for an invoice
// not on file), the agreement's per-kind table the tariff table of the
// service kind (7 uses the table of kind 5), and the table the entry of the
// code; the entry is priced as service-line-pricing.h says.  Kind 0 opens no
// file; a missing agreement or entry, and the kinds 8 and 9 that the table
// has no entry for, answer nine zeros.  The agreement of the setting
// whole-peso-agreement-code ("H4") rounds surgery parts to the rounding unit.
#include "endpoints/40-billing-selection-lists-and-getters/service-line-pricing.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/setting_lists.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-usuarios.h"

namespace {
using namespace ips;
namespace p = ips::pricing;

// The agreement the invoice is billed under.
std::string tariff_code(Request& req, std::string_view invoice) {
  if (invoice[0] == 'E' || invoice[0] == 'C') return "CL";
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  std::string key(invoice);
  key[6] = as_digit(key[6]);
  numeracion.open_input();
  numeracion.rec.initialize();
  const bool found = numeracion.read_by_key(key);
  numeracion.close();
  return found ? numeracion.rec.str(rec::numeracion::CONVENIO_NUM) : "CL";
}

Decimal price(Request& req, p::Work& w) {
  const Decimal daily = p::daily_wage(req.company().num(rec::usuarios::SALARIO_MINIMO));
  if (w.kind == 0) return Decimal::whole(0);
  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  File tarifas(req, rec::ARCHIVO_TARIFAS, req.company_name(rec::ARCHIVO_TARIFAS.default_name));
  tablas.open_input();
  tarifas.open_input();
  const std::string code = tariff_code(req, req.item("invoice"));
  Decimal value = Decimal::whole(0);
  tarifas.rec.initialize();
  const int entry = p::kind_index(w.kind);
  if (tarifas.read_by_key(code) && entry > 0) {
    if (p::wage_missing(tarifas.rec)) tarifas.rec.set(rec::tarifas::SAL_MIN, daily);
    tablas.rec.initialize();
    const std::string key = tarifas.rec.str(rec::tarifas::CODTABTAR(entry)) + digits(w.kind, 1) + w.item_code;
    if (tablas.read_by_key(key)) {
      w.whole_pesos = listed_code(Request::setting("whole-peso-agreement-code", "H4"), code);
      value = p::material_value(tarifas.rec, tablas.rec, w, daily);
    }
  }
  tablas.close();
  tarifas.close();
  return value;
}

void work(Request& req) {
  p::Work w;
  w.kind = static_cast<int>(req.item_number("kind") % 10);
  w.item_code = std::string(req.item("item-code"));
  w.prefix = req.item("invoice")[0];
  const Decimal value = price(req, w);
  req.line(JsonElement(Values::AsStored).pair("VLR_MAT", digits(value.abs().to_int(), 9)).closed());
  req.end_list();
}

const Endpoint kTariffNumberingLookup{
    "tariff-numbering-lookup",
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice", 7}, {"kind", 1, true}, {"item-code", 12}},
    frames::kSessionEqualCompanyDescribedAllSlashes,
    work,
    {&rec::ARCHIVO_TABLAS, &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_NUMERACION},
    {answers::kList},
    "Answers the price of a service line under its invoice's agreement"};

}  // namespace

IPS_MODULE(kTariffNumberingLookup)
