// invoice-totals-grand: the invoices of one third party, or of all, with
// each invoice's value, the objections accepted on it, the payments before
// and within a payment period, its balance, its days past the due date and
// its first seven payments; a header and a totals row per third party and a
// grand total.
//
// The selection reads the closed invoice headers of the invoice dates asked
// (one third party by its key, all in invoice order leaving out group 90),
// by prefix, service code and filing, and writes one work record each with
// its sums and its due date (the filing or invoice date moved on by the
// third party's credit days in months of 30 days).  The listing reads the
// work file by payer name, third party and invoice, and sends each row as
// two lines.  Nothing in the data store changes.
//
// Where the system was plainly wrong or left it open: credit days that leave
// a day above 30 keep carrying months; a missing third party adds no credit
// days and shows a blank "NRO_DIAS_LN"; a payment's reference is its lot
// code and the five characters at +11 of its entry; stored values pass the
// lists' value rule.  The work file carries a part of its own in its name
// and is removed at the end.
#include <string>

#include "endpoints/shared/aging.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-totales.h"
#include "records/archivo-terceros.h"
#include "vocabulary/dates.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace t = rec::terceros;
namespace w = rec::temporal_totales;

constexpr const char* kIdentifier = "invoice-totals-grand";

// The due date: `from` moved on by `days` in months of 30 days, February
// capped at its 28th.
std::string due_date(std::string_view from, long long days) {
  long long year = dates::year(from), month = dates::month(from), day = dates::day(from) + days;
  while (day > 30) {
    day -= 30;
    ++month;
  }
  while (month > 12) {
    month -= 12;
    ++year;
  }
  if (month == 2 && day > 28) day = 28;
  return digits(year, 4) + digits(month, 2) + digits(day, 2);
}

// An amount's whole part: its sign, then 15 positions, leading zeros blank;
// a zero whole part as 16 blanks.
std::string amount_16(const Decimal& v) {
  const long long whole = v.to_int();
  if (whole == 0) return fit("", 16);
  return std::string(whole < 0 ? "-" : " ") + edit(Decimal::whole(whole < 0 ? -whole : whole), "ZZZZZZZZZZZZZZZ");
}

// A day count's last seven digits, leading zeros blank, then its sign; zero
// as 8 blanks.
std::string days_8(long long v) {
  const long long low = (v < 0 ? -v : v) % 10000000;
  if (low == 0) return fit("", 8);
  return edit(Decimal::whole(low), "ZZZZZZZ") + (v < 0 ? "-" : " ");
}

Decimal kept(const Decimal& v) { return kept_in(v, 13, 2); }

struct Selection {
  Request& req;
  File& numeracion;
  File& terceros;
  File& temp;
  const std::string first = fit(req.item("first-date"), 8);
  const std::string closing = fit(req.item("closing-date"), 8);
  const std::string period_start = fit(req.item("period-start"), 8);
  const std::string period_end = fit(req.item("period-end"), 8);
  const std::string prefix = fit(req.item("prefix"), 1);
  const std::string code = fit(req.item("service-code"), 2);
  const bool filed_only = fit(req.item("filed-only"), 1) == "S";

  bool selected(bool all) {
    const Record& h = numeracion.rec;
    terceros.rec.set(t::NIT, h.num(n::NIT_NUM));
    if (!terceros.read()) terceros.rec.initialize();
    else if (all && terceros.rec.whole(t::GRUPO) == 90) return false;
    if (prefix != "*" && h.get(n::PREFIJO) != prefix) return false;
    if (h.get(n::ESTADO_NUM) != "1") return false;
    if (filed_only && dates::month(h.get(n::FECHA_PRE)) == 0) return false;
    if (code != "**" && h.get(n::SERVIC_NUM) != code) return false;
    if (dates::month(h.get(n::FECHA_RET)) == 0) return false;
    if (h.get(n::FECHA_RET) < first || h.get(n::FECHA_RET) > closing) return false;
    if (h.num(n::FACTCAPIT_NRO) > Decimal() && h.get(n::FACTCAPIT_NUM) != h.get(n::LLAVE_NUM)) return false;
    return true;
  }

  void store() {
    const Record& h = numeracion.rec;
    Record& r = temp.rec;
    r.initialize();
    Decimal value, before, in_period, second_g, accepted;
    for (int i = 1; i <= n::kMonths; ++i)
      if (h.get(n::FECHA_FACT(i)) <= std::string_view(closing).substr(0, 6)) value = kept(value + h.num(n::VLR_FACT(i)));
    for (int walk = 1; walk <= 2; ++walk)
      for (int i = 1; i <= 20; ++i) {
        const std::string_view date = h.get(n::FECHA_ABON(i)), lot = h.get(n::CLASE_ABON(i));
        const bool in_walk = walk == 1 ? date < period_start && date <= period_end
                                       : date >= period_start && date <= period_end;
        if (!in_walk) continue;
        const Decimal amount = h.num(n::VLR_ABON(i));
        Decimal& sum = lot[0] == 'G' ? accepted : lot[1] == 'G' ? second_g : walk == 1 ? before : in_period;
        sum = kept(sum + amount);
      }
    const Decimal copago = -h.num(n::COPAGOS_NUM);
    before = kept(before + copago);
    r.put(w::NOMBRE_CORTO, h.get(n::DESCRIP_NUM).substr(0, 10));
    r.put(w::NIT, h.get(n::NIT_NUM));
    r.put(w::FACTURA, h.get(n::LLAVE_NUM));
    r.put(w::CONVENIO, h.get(n::CONVENIO_NUM));
    r.put(w::ESTADO, h.get(n::ESTADO_NUM));
    r.put(w::NOMBRE, h.get(n::DESCRIP_NUM));
    r.put(w::DETALLE, h.get(n::PACIENTE_NUM));
    r.put(w::FECHA_FACT, h.get(n::FECHA_RET));
    r.put(w::FECHA_PRES, h.get(n::FECHA_PRE));
    r.set(w::GLOSA, h.num(n::GLOSA_NUM).abs());
    r.set(w::SALDO, kept(value + before + accepted));
    r.set(w::VALOR, value);
    r.set(w::ABONO_ANT, before);
    r.set(w::ABONO_PER, in_period);
    r.set(w::SEGUNDA_G, second_g);
    r.set(w::COPAGO, copago);
    r.set(w::GLOSA_ACEP, accepted);
    const std::string_view from = dates::month(h.get(n::FECHA_PRE)) != 0 ? h.get(n::FECHA_PRE) : h.get(n::FECHA_RET);
    r.put(w::VENCE, due_date(from, terceros.rec.whole(t::PLAZO)));
    r.put(w::TABLA_FACT, h.bytes(n::fact_at(1), 400));
    r.put(w::TABLA_ABON, h.bytes(n::abon_at(1), 948));
    if (!temp.read()) temp.write_must();
  }

  void run(const Decimal& party) {
    const bool all = party == Decimal::whole(99);
    if (!all) {
      numeracion.rec.set(n::NIT_NUM, party);
      if (!numeracion.start(3, Relation::Equal)) req.fail_kq1("08");
    }
    aging::open_empty(temp);
    while (numeracion.next()) {
      if (!all && numeracion.rec.num(n::NIT_NUM) != party) break;
      if (selected(all)) store();
    }
  }
};

// A row: its 31 values, sent as two lines.
struct Row {
  std::string factura, fecha, vence, detalle, dias;
  Decimal total, glosas, antes, periodo, saldo;
  bool amounts = false;  // the amounts shown (blank otherwise)
  const Record* payments = nullptr;
};

void send(JsonList& list, const Row& v, bool closing) {
  auto amount = [&](const Decimal& d) { return v.amounts ? amount_16(d) : std::string(); };
  JsonElement one;
  one.pair("FACTURA_LN", v.factura, 7)
      .pair("FECHA_LN", v.fecha, 10)
      .pair("FECHA_VENCE_LN", v.vence, 10)
      .pair("DETALLE_LN", v.detalle, 20)
      .pair("NRO_DIAS_LN", v.dias, 10)
      .pair("TOTAL_FACT_LN", amount(v.total), 16)
      .pair("GLOSAS_ACEP_LN", amount(v.glosas), 16)
      .pair("ABONOS_ANT_LN", amount(v.antes), 16)
      .pair("ABONOS_PER_LN", amount(v.periodo), 16)
      .pair("SALDO_FACT_LN", amount(v.saldo), 16);
  JsonElement two = JsonElement::continued();
  for (int p = 1; p <= 7; ++p) {
    JsonElement& e = p <= 2 ? one : two;
    const std::string k = std::to_string(p);
    const Record* r = v.payments;
    e.pair("FECHA" + k + "_LN", r ? r->str(w::FECHA_ABON(p)) : "", 8)
        .pair("ABONO" + k + "_LN", r ? r->str(w::LOTE_ABON(p)) + r->str(w::REFER_ABON(p)) : "", 7)
        .pair("VLR_ABONO" + k + "_LN", r ? amount_16(r->num(w::VLR_ABON(p))) : "", 16);
  }
  list.add_line(one.pairs() + ",");
  if (closing)
    list.close_line(two.closed() + " ");
  else
    list.add_line(two.closed() + ",");
}

struct Sums {
  Decimal total, glosas, antes, periodo, segunda;
  void add(const Record& r) {
    total = kept(total + r.num(w::VALOR));
    glosas = kept(glosas + r.num(w::GLOSA_ACEP));
    antes = kept(antes + r.num(w::ABONO_ANT));
    periodo = kept(periodo + r.num(w::ABONO_PER));
    segunda = kept(segunda + r.num(w::SEGUNDA_G));
  }
  void into(Row& v) const {
    v.amounts = true;
    v.total = total;
    v.glosas = glosas;
    v.antes = antes;
    v.periodo = periodo;
    v.saldo = kept(total + antes + periodo + glosas + segunda);
  }
};

void listing(Request& req, JsonList& list, File& temp, File& terceros, bool any) {
  const bool detail = fit(req.item("detail-flag"), 1) == "S";
  const long long closing_day = aging::day_number(req.item("closing-date"));
  const Record& r = temp.rec;
  bool first = true, group_flag = false;
  Decimal group_nit;
  std::string title, days_item;
  Sums group, grand;
  auto start_group = [&] {
    group_flag = false;
    group_nit = r.num(w::NIT);
    terceros.rec.set(t::NIT, group_nit);
    days_item = terceros.read() ? std::string(terceros.rec.get(t::TELEFONO).substr(0, 10)) : std::string();
    title = r.get(w::NOMBRE).substr(0, 20);
    if (!detail) return;
    Row v;
    v.detalle = title;
    v.dias = days_item;
    send(list, v, false);
  };
  Row last_totals;
  auto end_group = [&] {
    Row v;
    if (group_flag) {
      v.factura = detail ? "TOTAL" : "";
      v.detalle = title;
      v.dias = days_item;
    }
    group.into(v);
    send(list, v, false);
    last_totals = v;
    group = Sums{};
  };
  while (any && temp.next()) {
    if (first) {
      first = false;
      start_group();
    } else if (r.num(w::NIT) != group_nit) {
      end_group();
      start_group();
    }
    if (!r.num(w::SALDO).is_zero()) {
      if (detail) {
        Row v;
        v.factura = r.str(w::FACTURA);
        v.fecha = r.str(w::FECHA_FACT) + "  ";
        v.vence = r.str(w::FECHA_PRES) + "  ";
        v.detalle = r.get(w::DETALLE).substr(0, 20);
        v.dias = days_8(closing_day - aging::day_number(r.get(w::VENCE))) + "  ";
        Sums one;
        one.add(r);
        one.into(v);
        v.payments = &r;
        send(list, v, false);
      }
      group.add(r);
      grand.add(r);
    }
    group_flag = true;
  }
  end_group();
  if (group_flag) {
    Row v = last_totals;
    v.factura = detail ? "GRAN" : "";
    v.fecha = "T O T A L ";
    v.dias = days_item;
    grand.into(v);
    send(list, v, false);
  }
  send(list, Row{}, true);
}

void work(Request& req) {
  File terceros(req, rec::ARCHIVO_TERCEROS, req.company_name(rec::ARCHIVO_TERCEROS.default_name));
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  terceros.open_input();
  numeracion.open_input();
  JsonList list(req, "LISTADO", {.close_on_same_line = true, .line_width = 1000});

  File temp(req, rec::ARCHIVO_TEMPORAL_TOTALES, aging::work_file_name(req));
  temp.remove_at_end = true;
  Selection{req, numeracion, terceros, temp}.run(
      Decimal::whole(req.item_number("third-party") % 10000000000LL));
  temp.rec.put(w::LLAVE, "");
  const bool any = temp.start(0, Relation::GreaterEqual);

  listing(req, list, temp, terceros, any);
  numeracion.close();
  temp.close();
  terceros.close();
  req.end_list();
}

const Endpoint kInvoiceTotalsGrand{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"operator-code", 4}, {"first-date", 8}, {"closing-date", 8},
     {"period-start", 8}, {"period-end", 8}, {"third-party", 10, true}, {"prefix", 1}, {"detail-flag", 1},
     {"service-code", 2}, {"filed-only", 1}},
    frames::current({.create = ConfigCreate::WriteOnOutput,
                     .missing = missing::kq2_identified(missing::kUsers),
                     .all_slashes = true}),
    work,
    {&rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TEMPORAL_TOTALES},
    {answers::kList},
    "Lists a third party's invoices, or all, with objections, payments and balance"};

}  // namespace

IPS_MODULE(kInvoiceTotalsGrand)
