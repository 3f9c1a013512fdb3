// receivables-aging-compact: the billing, payments, notes and co-payments of
// the discharged accounts of a date range, totalled by the customer's entity
// type or receivable subaccount (the company's grouping option decides
// which), in two classes of account: those of their own reference and those
// without one.  One list row per group.
//
// The scan reads every invoice header and keeps the accounts of state "1"
// discharged in the range (one group or all) that are not another account's
// part: each adds into the work record of its group code, in the columns of
// its class, its gross billing by period up to the cut-off month, its payment
// and note movements up to the cut-off date (objections count nowhere) and
// its co-payment value, in whole pesos (each addition of a table amount drops
// its cents).  The listing answers "Listado": per group its caption, the gross
// and the net co-payments of each class.  Nothing in the data store changes.
//
// Where the system left it open or plainly wrong: the list ends with a blank
// row object (the last row is not sent twice); a group of an option without
// captions ("5" among them) is captioned by its code.  The work file carries a
// part of its own in its name and is removed at the end.
#include "endpoints/25-receivables-aging/grouped-aging.h"
#include "endpoints/shared/aging.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-compacta.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace w = rec::temporal_compacta;

constexpr const char* kIdentifier = "receivables-aging-compact";
constexpr ListForm kForm{.close_on_same_line = true, .line_width = 1000};

// A whole-peso column keeps 9 digits; a table amount's cents are dropped.
struct Scan : aging::SelectionScan {
  void run() {
    const Record& h = numeracion.rec;
    while (numeracion.next())
      if (aging::discharged_in(h, start, cut) && !aging::part_of_another(h)) take();
  }

  void take() {
    const Record& h = numeracion.rec;
    Record& r = temp.rec;
    r.initialize();
    const std::string code =
        aging::folded_group(option, aging::customer_group(terceros, h.num(n::NIT_NUM).abs()), true);
    if (group_filter != "**" && group_filter != code) return;
    r.set(w::TMP_CODIGO, aging::recoded_group(option, aging::two_digits(code)));

    // The class of the account: its own reference, or none.
    const bool own = h.get(n::FACTCAPIT_NUM) == h.get(n::LLAVE_NUM);
    aging::add_into_group(temp, [&] {
      r.set(w::TMP_CLASE_FACT, own ? 1 : 2);
      add(own ? w::TMP_VALOR_CAP : w::TMP_VALOR_EVE, h.num(n::COPAGOS_NUM).abs());
      aging::table_amounts(
          h, cut, [&](const Decimal& v) { add(own ? w::TMP_BRUTO_CAP : w::TMP_BRUTO_EVE, v); },
          [&](std::string_view lot, const Decimal& v) {
            if (aging::receipt_lot(lot))
              add(own ? w::TMP_ABONO_R_CAP : w::TMP_ABONO_R_EVE, v);
            else if (!aging::objection_lot(lot))
              add(own ? w::TMP_ABONO_OTRO_CAP : w::TMP_ABONO_OTRO_EVE, v);
          });
    });
  }
};

JsonElement row(std::string_view caption, const Record* r) {
  auto amount = [&](const Decimal& v) { return r ? aging::amount_14_one_decimal(v) : std::string(); };
  Decimal own, other;
  if (r) {
    own = kept_in(r->num(w::TMP_VALOR_CAP) - r->num(w::TMP_ABONO_R_CAP) - r->num(w::TMP_ABONO_OTRO_CAP), 9, 0);
    other = kept_in(r->num(w::TMP_VALOR_EVE) - r->num(w::TMP_ABONO_R_EVE) - r->num(w::TMP_ABONO_OTRO_EVE), 9, 0);
  }
  JsonElement e;
  e.pair("CTA_J", caption, 40)
      .pair("BRUTO_CAP_J", r ? amount(r->num(w::TMP_BRUTO_CAP)) : "", 14)
      .pair("COPAGOS_J", amount(own), 14)
      .pair("BRUTO_EVE_J", r ? amount(r->num(w::TMP_BRUTO_EVE)) : "", 14)
      .pair("COPAGOS1_J", amount(other), 14);
  return e;
}

void work(Request& req) {
  const char option = req.company().get(rec::usuarios::TIPO_EMPRESA)[0];

  // The control record of the requested folder (read, none of it used).
  aging::control_record(req, req.item("path-piece"));

  aging::AgingFiles f(req, rec::ARCHIVO_TEMPORAL_COMPACTA, req.company_name(rec::ARCHIVO_TERCEROS.default_name));
  f.open_for_scan();
  Scan{{{req, f.numeracion, f.terceros, f.temp}}}.run();
  f.open_for_listing();
  JsonList list(req, "Listado", kForm);

  aging::group_rows(req, list, f, w::TMP_CODIGO, aging::naming_of(option), row);
}

const Endpoint kCompactAging{kIdentifier,
                            aging::kGroupedItems, aging::kGroupedFrame,
                            work,
                            {&rec::REGCONT, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TERCEROS,
                             &rec::ARCHIVO_TEMPORAL_COMPACTA, &rec::ARCHIVO_MAESTROS},
                            {answers::kList},
                             "Answers the receivables aging totals by entity type or receivable subaccount"};

}  // namespace

IPS_MODULE(kCompactAging)
