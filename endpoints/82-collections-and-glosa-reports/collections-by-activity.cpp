// collections-by-activity: the collections of one accounting period (the
// journal of the period folder the path piece names) by the economic
// activity of the paying third party: the negative entries of up to five
// lots on the plan's two receivable accounts and its co-payment account,
// each placed as a co-payment or a collection of an invoice of the current
// year, the previous year or older years (the control year of REGCONT), with
// a total per activity and a grand total.
//
// The scan writes one work record per collection entry, keyed by activity,
// third party, voucher and invoice; the listing reads them back in that
// order.  Nothing in the data store changes.
//
// Where the system was plainly wrong or left it open: a collection's invoice
// is the journal line's invoice key as the postings store it (a receipt
// keeps the whole key in its document; the prefix at offset 176 counts
// where a posting filled it); a lot named twice is walked once; the list
// ends with a blank closing object (the grand total is not sent twice); a
// 1319 sub-account matches "092" for the current year and "093" for the
// previous one (the last three digits of 0092 and 0093), any other
// sub-account places no amount; a stored value that would break its
// JSON string goes out as the lists' value rule has it.  An empty company
// file or control record gives no account codes and the year 0.  The work
// file carries a part of its own in its name and is removed at the end.
#include <string>

#include "endpoints/82-collections-and-glosa-reports/collections.h"
#include "endpoints/shared/aging.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-actividad.h"
#include "records/archivo-lotes.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-recaudos.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"
#include "vocabulary/dates.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace m = rec::movimiento_diario;
namespace t = rec::terceros;
namespace w = rec::temporal_recaudos;

constexpr const char* kIdentifier = "collections-by-activity";

struct Scan {
  Request& req;
  File& journal;
  File& numeracion;
  File& terceros;
  File& temp;
  const std::array<std::string, 3> codes;
  const Decimal year;

  void entry() {
    const Record& j = journal.rec;
    const std::string_view account = j.get(m::CUENTA).substr(0, 4);
    if (codes[0] == "    " || (account != codes[0] && account != codes[1] && account != codes[2])) return;
    if (!(j.num(m::VALOR) < Decimal())) return;
    terceros.rec.set(t::NIT, j.num(m::NIT).abs());
    const bool known = terceros.read();
    Record& r = temp.rec;
    r.initialize();
    r.put(w::ACTIVIDAD, known ? terceros.rec.get(t::GRUPO) : "01");
    r.put(w::NIT, j.get(m::NIT));
    r.put(w::LOTE, j.get(m::LOTE));
    r.put(w::COMPROBANTE, j.get(m::NRO_COMP_SECUENCIA));
    r.put(w::FACTURA, m::invoice_key(j));
    if (known) r.put(w::NOMBRE, terceros.rec.get(t::NOMBRE).substr(0, 30));
    r.put(w::FECHA_RECAUDO, collections::collection_date(j.get(m::FECHA)));
    r.set(w::FECHA_FACTURA, 0);
    place(kept_in(j.num(m::VALOR), 13, 2));
    temp.write_must();
  }

  void place(const Decimal& value) {
    const Record& j = journal.rec;
    Record& r = temp.rec;
    const std::string_view account = j.get(m::CUENTA).substr(0, 4);
    const std::string_view prefix = r.get(w::PREFIJO);
    if (account == codes[2] || prefix == "C" || prefix == "D") {
      r.set(w::COPAGOS, value);
      return;
    }
    std::string invoiced = numeracion.read_by_key(r.get(w::FACTURA)) ? numeracion.rec.str(n::FECHA_RET) : "00000000";
    if (aging::two_digits(std::string_view(invoiced).substr(4, 2)) == 0) invoiced = r.str(w::FECHA_RECAUDO);
    r.put(w::FECHA_FACTURA, invoiced);

    const std::string_view document = j.get(m::DOCUMENTO);
    if (account == "1319" && (prefix == " " || prefix == "A") && (is_blank(document) || document == "999999 ")) {
      const std::string_view sub = j.get(m::SUBCUENTA);
      if (sub == "092") r.set(w::ACTUAL, value);
      if (sub == "093") r.set(w::ANTERIOR, value);
      return;
    }
    const bool lettered = prefix[0] >= 'A' && prefix[0] <= 'Z' && !one_of(prefix[0], "CEU");
    if (lettered || r.get(w::FECHA_RECAUDO) > std::string_view(invoiced) || j.get(m::LOTE) == "1R") {
      const Decimal of_year = Decimal::whole(dates::year(invoiced));
      if (of_year == year || of_year.is_zero())
        r.set(w::ACTUAL, value);
      else if (of_year == year - Decimal::whole(1))
        r.set(w::ANTERIOR, value);
      else
        r.set(w::RECUPERADO, value);
      return;
    }
    r.set(w::COPAGOS, value);
  }
};

std::string month_text(const Record& r, const Field& date) {
  return collections::month_name_date(r.get(date), r.get(w::FECHA_RECAUDO));
}

struct Row {
  std::string activity, lot, voucher, dated, name, key, invoiced;
  Decimal copagos, actual, anterior, recuperado;
};

JsonElement element(const Row& v) {
  using collections::amount_15;
  JsonElement e;
  e.pair("ACTIV_J", v.activity, 2)
      .pair("LOTE_J", v.lot, 2)
      .pair("COMPROB_J", v.voucher, 5)
      .pair("FECHA_J", v.dated, 12)
      .pair("DESCRIP_J", v.name, 36)
      .pair("LLAVE_J", v.key, 7)
      .pair("FECHA2_J", v.invoiced, 12)
      .pair("COPAGOS-J", amount_15(v.copagos), 15)
      .pair("ACTUAL-J", amount_15(v.actual), 15)
      .pair("ANTERIOR-J", amount_15(v.anterior), 15)
      .pair("RECUP-CART-J", amount_15(v.recuperado), 15);
  return e;
}

struct Totals {
  Decimal copagos, actual, anterior, recuperado;
  void add(const Record& r) {
    for (auto [sum, f] : {std::pair{&copagos, w::COPAGOS}, {&actual, w::ACTUAL}, {&anterior, w::ANTERIOR},
                          {&recuperado, w::RECUPERADO}})
      *sum = kept_in(*sum + r.num(f), 13, 2);
  }
  Row row(std::string activity, std::string name) const {
    Row v;
    v.activity = std::move(activity);
    v.name = std::move(name);
    v.copagos = copagos;
    v.actual = actual;
    v.anterior = anterior;
    v.recuperado = recuperado;
    return v;
  }
};

void work(Request& req) {
  const Record& company = req.company();
  File regcont(req, rec::REGCONT, collections::period_file_name(req, "KQ-REGCONT.DAT"));
  regcont.open_input();
  regcont.rec.initialize();
  regcont.next();
  regcont.close();
  const Decimal year = regcont.rec.num(rec::regcont::ANO_CONTROL);

  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File journal(req, rec::MOVIMIENTO_DIARIO, collections::period_file_name(req, "KQ-ARCHMOV.DAT"));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.company_name(rec::ARCHIVO_TERCEROS.default_name));
  File actividad(req, rec::ARCHIVO_ACTIVIDAD, req.data_name(rec::ARCHIVO_ACTIVIDAD.default_name));
  File lotes(req, rec::ARCHIVO_LOTES, req.data_name("PROG\\DATOS\\KQ-ARCHLOTE.DAT"));
  numeracion.open_input();
  journal.open_input();
  terceros.open_input();
  actividad.open_input();
  lotes.open_input();

  JsonList list(req, "Listado", {.close_on_same_line = true, .line_width = 1000});

  File temp(req, rec::ARCHIVO_TEMPORAL_RECAUDOS, aging::work_file_name(req));
  temp.error_detail = "collections-by-activityT";
  temp.remove_at_end = true;
  aging::open_empty(temp);
  Scan scan{req, journal, numeracion, terceros, temp,
            collections::account_codes(company.get(rec::usuarios::TIPO_EMPRESA)[0]), year};
  for (const std::string& lot : collections::requested_lots(req, 4))
    collections::lot_entries(journal, lot, m::LOTE, [&] { scan.entry(); });
  temp.close();
  temp.open_input();

  // The listing, by activity.
  const bool detail = fit(req.item("detail-flag"), 1) == "S";
  std::string activity = "  ", activity_name(25, ' ');
  bool started = false;
  Totals group, grand;
  auto look_up = [&](std::string_view code) {
    activity = code;
    activity_name = actividad.read_by_key(code) ? actividad.rec.str(rec::actividad::NOMBRE)
                                                : fit("ACTIVIDAD " + std::string(code), 25);
    group = Totals{};
  };
  auto subtotal = [&] { list.add(element(group.row(activity, "TOTAL " + activity_name))); };
  const Record& r = temp.rec;
  while (temp.next()) {
    const std::string code = r.str(w::ACTIVIDAD);
    if (!started) {
      started = true;
      look_up(code);
    } else if (code != activity) {
      subtotal();
      look_up(code);
    }
    group.add(r);
    grand.add(r);
    if (!detail) continue;
    Row v{code,
          r.str(w::LOTE),
          r.str(w::COMPROBANTE).substr(0, 5),
          month_text(r, w::FECHA_RECAUDO),
          r.str(w::NOMBRE),
          r.str(w::FACTURA),
          month_text(r, w::FECHA_FACTURA),
          r.num(w::COPAGOS),
          r.num(w::ACTUAL),
          r.num(w::ANTERIOR),
          r.num(w::RECUPERADO)};
    list.add(element(v));
  }
  subtotal();
  list.add(element(grand.row("**", "TOTAL GENERAL DE RECAUDOS")));
  list.close(element(Row{}));

  numeracion.close();
  terceros.close();
  actividad.close();
  journal.close();
  lotes.close();
  temp.close();
  req.end_list();
}

const Endpoint kCollectionsByActivity{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"operator-code", 4}, {"lot-1", 2}, {"lot-2", 2}, {"lot-3", 2},
     {"lot-4", 2}, {"lot-5", 2}, {"detail-flag", 1}},
    frames::kCompanyCreatedKq2Described,
    work,
    {&rec::REGCONT, &rec::ARCHIVO_NUMERACION, &rec::MOVIMIENTO_DIARIO, &rec::ARCHIVO_TERCEROS,
     &rec::ARCHIVO_ACTIVIDAD, &rec::ARCHIVO_LOTES, &rec::ARCHIVO_TEMPORAL_RECAUDOS},
    {answers::kList},
    "Reports the collections of one accounting period by the payer's activity"};

}  // namespace

IPS_MODULE(kCollectionsByActivity)
