// receivables-by-entity: the receivables of the invoice headers filed (or,
// with the filing switch "N", also those not filed but discharged) within a
// period, one line per invoice, payer by payer: its payer, the payer's
// health entity, its dates and remittance, its gross value, receipts,
// objections, notes and co-payments up to the cut-off date, its balance, its
// unfiled value and the days since filing (360-day count), then the grand
// total.
//
// The invoice pass reads the invoice headers along the admission date from
// four years before the period's first date to the end of the file, and
// keeps those whose filing (or discharge) date lies in the period, that are
// not part of another invoice and (unless the payer filter is 99) are of the
// payer asked for; each becomes one work record keyed by the payer's name,
// the invoice and the payer's tax number.  The companies of kind "4" and
// "6" show activities 41 to 46 as 31 and 24, 27 and 30 as 90.  The invoice
// state is no filter.  Nothing in the data store changes.
//
// Where the system left it open or plainly wrong: a payer missing from the
// third parties shows a blank name and a blank entity (never the previous
// payer's) and activity 90; the list ends with a blank element after the
// grand total (not the total twice).  The work file carries a part of its
// own in its name and is removed at the end.
#include "endpoints/83-receivables-reports-and-payment-posting/receivables-listing.h"
#include "endpoints/shared/aging.h"
#include "frame/endpoint.h"
#include "records/archivo-entidades.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-cartera-entidad.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace t = rec::terceros;
namespace c = rec::cartera;
namespace w = rec::cartera_entidad;

constexpr const char* kIdentifier = "receivables-by-entity";
constexpr int kAdmissionKey = 7;  // the headers' alternate key of the admission date

struct InvoicePass {
  Request& req;
  File& numeracion;
  File& entidades;
  File& terceros;
  File& temp;

  const std::string from = fit(req.item("from-date"), 8);
  const std::string cut = fit(req.item("cut-off-date"), 8);
  const long long cut_day = aging::day_number(cut);
  const long long payer_filter = req.item_number("payer-filter");
  const std::string filing_switch = fit(req.item("filing-switch"), 1);
  const char option = req.company().get(rec::usuarios::TIPO_EMPRESA)[0];

  void run() {
    // From the first header admitted four years before the period.
    const std::string start_key = digits(aging::digits_number(from.substr(0, 4)) - 4, 4) + from.substr(4);
    numeracion.rec.put(n::FECHA_ING, start_key);
    if (!numeracion.start(kAdmissionKey, Relation::GreaterEqual)) req.fail("KQ-2", "01", kIdentifier);
    while (numeracion.next())
      if (selected()) take();
  }

  bool selected() const {
    const Record& h = numeracion.rec;
    const bool filed = aging::two_digits(h.get(n::MES_PRE)) != 0;
    if (filing_switch == "S" && !filed) return false;
    const std::string compared = filed                   ? h.str(n::FECHA_PRE)
                                 : filing_switch == "N" ? h.str(n::FECHA_RET)
                                                        : std::string("00000000");
    if (compared < from || compared > cut) return false;
    if (aging::part_of_another(h)) return false;
    return payer_filter == 99 || h.num(n::NIT_NUM) == Decimal::whole(payer_filter);
  }

  void take() {
    const Record& h = numeracion.rec;
    Record& r = temp.rec;
    r.initialize();

    // A missing payer: a blank name and entity.
    const bool payer_found = receivables::payer_and_state(terceros, h, option, r);

    if (payer_found && entidades.read_by_key(terceros.rec.get(t::ENTIDAD))) r.put(w::EPS, terceros.rec.get(t::ENTIDAD));

    r.put(w::DESCRIP, terceros.rec.get(t::NOMBRE).substr(0, 40));
    r.put(w::CTA, h.get(n::LLAVE_NUM));
    r.set(c::NIT, h.num(n::NIT_NUM));

    receivables::header_facts(h, cut_day, r);
    receivables::add_table_sums(h, cut, r);
    temp.write_must();
  }
};

void work(Request& req) {
  // The control record: read, nothing of it used.
  aging::control_record(req, req.item("path-piece"));

  aging::AgingFiles f(req, rec::ARCHIVO_TEMPORAL_CARTERA_ENTIDAD, req.company_name(rec::ARCHIVO_TERCEROS.default_name));
  File entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name));
  f.numeracion.open_input();
  entidades.open_input();
  f.terceros.open_input();
  aging::open_empty(f.temp);
  InvoicePass{req, f.numeracion, entidades, f.terceros, f.temp}.run();

  f.numeracion.close();
  f.terceros.close();
  f.temp.close();
  entidades.close();
  f.temp.open_input();
  f.maestros.open_input();
  const receivables::ListingForm form{.nit_width = 12,
                                      .days_width = 6,
                                      .eps = true,
                                      .cta = &w::CTA,
                                      .descrip = &w::DESCRIP,
                                      .eps_field = &w::EPS};
  receivables::answer_listing(req, f.temp, form, req.item("zero-balance-switch") == "N");
  f.close();
  req.end_list();
}

const Endpoint kReceivablesByEntity{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"operator-code", 4}, {"from-date", 8}, {"cut-off-date", 8},
     {"payer-filter", 10, true}, {"filing-switch", 1}, {"zero-balance-switch", 1}},
    frames::kSessionEqualCompanyCreatedKq2Described,
    work,
    {&rec::REGCONT, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_TERCEROS,
     &rec::ARCHIVO_TEMPORAL_CARTERA_ENTIDAD, &rec::ARCHIVO_MAESTROS},
    {answers::kList},
    "Lists the invoices filed in a period, payer by payer, with their receivables"};

}  // namespace

IPS_MODULE(kReceivablesByEntity)
