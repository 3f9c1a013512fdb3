// receivables-by-account: the receivables of the closed invoice headers
// discharged in a window, one line per invoice with its payer, its dates,
// its remittance, its days since filing (360-day count to the end date), its
// gross value, receipts, objections, notes and co-payments as they stood at
// the end date, its balance and whether it is filed, then the grand total.
// Built with IPS_BY_PAYER it is receivables-by-payer: the same list for one
// payer (its tax number a request item), the payer's tax number shown in
// ten characters and the days in seven, the third parties taken from the
// file the company record names and the control record from the CONTROL
// folder.
//
// The selection reads the invoice headers along the discharge date from the
// start date to the end of the file and keeps those of the window in state
// "1" that are not part of another invoice (and, by payer, of that payer);
// each becomes one work record keyed by the invoice.  The listing reads the
// work file back in invoice order.  Nothing in the data store changes.
//
// Where the system left it open or plainly wrong: a payer missing from the
// third parties shows a blank name (never the previous payer's) and activity
// 90; the list ends with a blank element after the grand total (not the
// total twice); the payer list leaves the headers' name field as it is.  The
// work file carries a part of its own in its name (two requests of one
// operator in one second never share one) and is removed at the end.
#include "endpoints/83-receivables-reports-and-payment-posting/receivables-listing.h"
#include "endpoints/shared/aging.h"
#include "frame/endpoint.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-cartera-cuenta.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace t = rec::terceros;
namespace c = rec::cartera;
namespace w = rec::cartera_cuenta;

#ifdef IPS_BY_PAYER
constexpr bool kByPayer = true;
constexpr const char* kIdentifier = "receivables-by-payer";
#else
constexpr bool kByPayer = false;
constexpr const char* kIdentifier = "receivables-by-account";
#endif
constexpr int kDischargeKey = 8;  // the headers' alternate key of the discharge date

struct Selection {
  Request& req;
  File& numeracion;
  File& terceros;
  File& temp;

  const std::string start = fit(req.item("start-date"), 8);
  const std::string end = fit(req.item("end-date"), 8);
  const long long end_day = aging::day_number(end);
  const char option = req.company().get(rec::usuarios::TIPO_EMPRESA)[0];
  const Decimal payer = Decimal::whole(kByPayer ? req.item_number("payer-nit") % 10000000000LL : 0);

  void run() {
    numeracion.rec.put(n::FECHA_RET, start);
    if (!numeracion.start(kDischargeKey, Relation::GreaterEqual)) req.fail("KQ-2", "01", kIdentifier);
    while (numeracion.next())
      if (selected()) take();
  }

  bool selected() const {
    const Record& h = numeracion.rec;
    if (h.get(n::FECHA_RET) < start || h.get(n::FECHA_RET) > end) return false;
    if (h.get(n::ESTADO_NUM) != "1") return false;
    if (aging::part_of_another(h)) return false;
    return !kByPayer || h.num(n::NIT_NUM) == payer;
  }

  void take() {
    const Record& h = numeracion.rec;
    Record& r = temp.rec;
    r.initialize();
    receivables::payer_and_state(terceros, h, option, r);
    r.put(w::DESCRIP, terceros.rec.get(t::NOMBRE).substr(0, 40));
    r.put(w::CTA, h.get(n::LLAVE_NUM));
    r.set(c::NIT, h.num(n::NIT_NUM));

    const std::string built(r.bytes());
    if (!temp.read()) {
      r.assign(built);
      receivables::header_facts(h, end_day, r);
      receivables::add_table_sums(h, end, r);
      temp.write_must();
      return;
    }
    // The key is on file already: its sums take this header's too.
    receivables::add_whole(r, c::VLR_GLOSA, h.num(n::GLOSA_NUM));
    receivables::add_table_sums(h, end, r);
    receivables::add_whole(r, c::COPAGOS, h.num(n::COPAGOS_NUM).abs());
    temp.rewrite_must();
  }
};

void work(Request& req) {
  // The control record: read, nothing of it used.
  aging::control_record(req, kByPayer ? std::string_view("\\CONTROL\\") : req.item("control-folder"));

  aging::AgingFiles f(req, rec::ARCHIVO_TEMPORAL_CARTERA_CUENTA,
                      kByPayer ? req.third_party_name() : req.company_name(rec::ARCHIVO_TERCEROS.default_name));
  f.open_for_scan();
  Selection{req, f.numeracion, f.terceros, f.temp}.run();
  f.open_for_listing();
  const receivables::ListingForm form{.nit_width = kByPayer ? 10u : 12u,
                                      .days_width = kByPayer ? 7u : 6u,
                                      .cta = &w::CTA,
                                      .descrip = &w::DESCRIP};
  receivables::answer_listing(req, f.temp, form, req.item("zero-balance-switch") == "N");
  f.close();
  req.end_list();
}

#ifdef IPS_BY_PAYER
const std::vector<Item> kItems{kSessionKey,         kCompanyDir,        {"unused", 9},
                               {"operator-code", 4}, {"start-date", 8},  {"end-date", 8},
                               {"payer-nit", 10, true}, {"zero-balance-switch", 1}};
#else
const std::vector<Item> kItems{kSessionKey,       kCompanyDir,     {"control-folder", 9},      {"operator-code", 4},
                               {"start-date", 8}, {"end-date", 8}, {"zero-balance-switch", 1}, {"unused", 6}};
#endif

#if defined(IPS_BY_PAYER)
constexpr std::string_view kBuildSummary = "Reports the receivables of one payer";
#else
constexpr std::string_view kBuildSummary = "Reports the receivables of the closed invoices discharged in a window, by account";
#endif
const Endpoint kReceivablesByAccount{
    kIdentifier,
    kItems,
    frames::kSessionEqualCompanyCreatedKq2Described,
    work,
    {&rec::REGCONT, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_TEMPORAL_CARTERA_CUENTA,
     &rec::ARCHIVO_MAESTROS},
    {answers::kList},
    kBuildSummary};

}  // namespace

IPS_MODULE(kReceivablesByAccount)
