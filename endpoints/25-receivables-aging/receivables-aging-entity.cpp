// receivables-aging-entity: the billing, payments, notes, objections and
// co-payments of the discharged accounts of a date range, totalled by the
// customer's entity type or receivable subaccount (the company's grouping
// option decides which), one list row per group.
//
// The scan reads every invoice header and keeps the accounts of state "1"
// discharged in the range (one group or all): each adds into the work record
// of its group code its gross billing by period up to the cut-off month (by
// class of account: its own reference, none, another's), its initial
// objection value, its objection movements and, split by whether the account
// was discharged in the control year of REGCONT, its payment and note
// movements and its co-payment value, in whole pesos (each addition of a
// table amount drops its cents).  The listing answers "Listado": per group its
// caption, the three gross columns, the objections, the net co-payments of
// the control year, of other years and in all, and the balance.  Nothing in
// the data store changes.
//
// Where the system left it open or plainly wrong: the list ends with a blank
// row object (the last row is not sent twice); a group of an option without
// captions is captioned by its code.  The work file carries a part of its own
// in its name and is removed at the end.
#include "endpoints/25-receivables-aging/grouped-aging.h"
#include "endpoints/shared/aging.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-entidad.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace w = rec::temporal_entidad;

constexpr const char* kIdentifier = "receivables-aging-entity";
constexpr ListForm kForm{.close_on_same_line = true, .line_width = 1000};

// The group code mapping by grouping option.
int mapped(char option, int code) {
  switch (option) {
    case '3':
    case '5': return aging::entity_type_group(code);
    case '4':
    case '6':
      switch (code) {
        case 21: case 22: case 23: case 24: case 25: return code - 20;
        case 27: case 29: case 30: case 31: return code - 20;
        case 33: case 34: case 35: case 36: case 37: return code - 20;
        case 38: case 39: return 11;
        default: return 90;
      }
    default: return code;
  }
}

// A whole-peso column keeps 9 digits; a table amount's cents are dropped.
struct Scan : aging::SelectionScan {
  Decimal control_year;

  void run() {
    const Record& h = numeracion.rec;
    while (numeracion.next())
      if (aging::discharged_in(h, start, cut)) take();
  }

  void take() {
    const Record& h = numeracion.rec;
    Record& r = temp.rec;
    r.initialize();
    const std::string code = aging::folded_group(option, aging::customer_group(terceros, h.num(n::NIT_NUM)), true);
    if (group_filter != "**" && group_filter != code) return;
    r.set(w::TMP_CODIGO, mapped(option, aging::two_digits(code)));

    // The class of the account, and whether it was discharged in the control year.
    const int clase = h.get(n::FACTCAPIT_NUM) == h.get(n::LLAVE_NUM) ? 1 : h.num(n::FACTCAPIT_NRO).is_zero() ? 2 : 3;
    const bool this_year = h.num(n::ANO_RET) == control_year;
    const Field& gross = clase == 1 ? w::TMP_BRUTO_CAP : clase == 3 ? w::TMP_BRUTO_HIJ : w::TMP_BRUTO_EVE;
    const Field& copayments = this_year ? w::TMP_VALOR_ACT : w::TMP_VALOR_ANT;
    aging::add_into_group(temp, [&] {
      r.set(w::TMP_CLASE_FACT, clase);
      add(w::TMP_GLOSA_INIC, h.num(n::GLOSA_NUM));
      add(copayments, h.num(n::COPAGOS_NUM).abs());
      aging::table_amounts(
          h, cut, [&](const Decimal& v) { add(gross, v); },
          [&](std::string_view lot, const Decimal& v) {
            if (aging::receipt_lot(lot))
              add(this_year ? w::TMP_ABONO_R_ACT : w::TMP_ABONO_R_ANT, v);
            else if (aging::objection_lot(lot))
              add(w::TMP_GLOSA_MOV, v);
            else
              add(this_year ? w::TMP_ABONO_OTRO_ACT : w::TMP_ABONO_OTRO_ANT, v);
          });
    });
  }
};

JsonElement row(std::string_view caption, const Record* r) {
  auto amount = [&](const Decimal& v) { return r ? aging::amount_14_one_decimal(v) : std::string(); };
  Decimal actual, earlier;
  if (r) {
    actual = kept_in(r->num(w::TMP_VALOR_ACT) - r->num(w::TMP_ABONO_R_ACT) - r->num(w::TMP_ABONO_OTRO_ACT), 9, 0);
    earlier = kept_in(r->num(w::TMP_VALOR_ANT) - r->num(w::TMP_ABONO_R_ANT) - r->num(w::TMP_ABONO_OTRO_ANT), 9, 0);
  }
  JsonElement e;
  e.pair("CTA_J", caption, 40)
      .pair("BRUTO_CAP_J", r ? amount(r->num(w::TMP_BRUTO_CAP)) : "", 14)
      .pair("BRUTO_EVE_J", r ? amount(r->num(w::TMP_BRUTO_EVE)) : "", 14)
      .pair("BRUTO_HIJ_J", r ? amount(r->num(w::TMP_BRUTO_HIJ)) : "", 14)
      .pair("GLOSA_INIC_J", r ? amount(r->num(w::TMP_GLOSA_INIC)) : "", 14)
      .pair("GLOSA_ACEP_J", r ? amount(r->num(w::TMP_GLOSA_MOV)) : "", 14)
      .pair("COPAGOS_ACT_J", amount(actual), 14)
      .pair("COPAGOS_ANT_J", amount(earlier), 14)
      .pair("COPAGOS_J", amount(kept_in(actual + earlier, 9, 0)), 14)
      .pair("SALDO_J", r ? amount(kept_in(r->num(w::TMP_BRUTO_EVE) - actual - earlier + r->num(w::TMP_GLOSA_MOV), 11, 0))
                         : "",
            14);
  return e;
}

void work(Request& req) {
  const char option = req.company().get(rec::usuarios::TIPO_EMPRESA)[0];

  // The control record of the requested folder: the control year.
  const Decimal control_year = aging::control_record(req, req.item("path-piece")).num(rec::regcont::ANO_CONTROL);

  JsonList list(req, "Listado", kForm);

  aging::AgingFiles f(req, rec::ARCHIVO_TEMPORAL_ENTIDAD, req.third_party_name());
  f.open_for_scan();
  Scan{{{req, f.numeracion, f.terceros, f.temp}}, control_year}.run();
  f.open_for_listing();

  // Option "5" is captioned by the entity types too.
  aging::group_rows(req, list, f, w::TMP_CODIGO,
                    option == '5' ? aging::Naming::EntityTypes : aging::naming_of(option), row);
}

const Endpoint kEntityAging{kIdentifier,
                            aging::kGroupedItems, aging::kGroupedFrame,
                            work,
                            {&rec::REGCONT, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TERCEROS,
                             &rec::ARCHIVO_TEMPORAL_ENTIDAD, &rec::ARCHIVO_MAESTROS},
                            {answers::kList},
                            "Answers the receivables aging by entity"};

}  // namespace

IPS_MODULE(kEntityAging)
