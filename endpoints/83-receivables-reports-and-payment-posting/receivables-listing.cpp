/*
 * Fills the work records of the receivables lists and turns them into the JSON answer. A caller
 * runs payer_and_state, header_facts and add_table_sums on one initialized record and writes it;
 * once the work file is open for input, answer_listing reads it back. The record holds only the
 * raw amounts: balance and unfiled value are worked out while listing, where the grand total is
 * gathered too. Co-payments are made positive on the way in and subtracted on the way out.
 */
#include "endpoints/83-receivables-reports-and-payment-posting/receivables-listing.h"

#include <array>

#include "endpoints/shared/aging.h"
#include "frame/list.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-cartera-cuenta.h"
#include "records/archivo-terceros.h"

namespace ips::receivables {

namespace {
namespace c = rec::cartera;
namespace n = rec::numeracion;

constexpr ListForm kForm{.close_on_same_line = true, .line_width = 1000};
const std::string kGrandTotal = " T O T A L         G E N E R A L        ";

// The amount text: sign, 11 integer positions (leading zeros and a zero units
// digit blank), ".", "00"; zero all blanks.
std::string amount(const Decimal& v) { return aging::amount_15(v); }

// The days text: the five lowest digits, leading zeros blank, then the sign;
// blank when those digits are zero.
std::string days(const Decimal& v) {
  // The higher digits are dropped before the zero test, so 123456 days show as 23456 and exactly
  // 100000 as blanks; -45 shows as 45 followed by the minus.
  const long long low = v.abs().to_int() % 100000;
  if (low == 0) return fit("", 6);
  return edit(Decimal::whole(low), "ZZZZZ") + (v.negative() ? "-" : " ");
}

// The 22 values of a line (21 without the entity), blank unless set.
struct Line {
  std::string nit, descrip, cta, estado, fechaing, fecharet, fecha_rad, fecha_ingg, fecha_radg, envio, dias;
  std::array<std::string, 7> amounts;  // BRUTO, ABONOS, GLOSA, NOTAS, COPAGOS, SALDO, VLR_SINRAD
  std::string radicar, activ, per_cont_rad, eps;
};

JsonElement element(const ListingForm& form, const Line& l) {
  // Paired by position with Line::amounts, so a change of order here needs the same change in both
  // assignments in answer_listing.
  static constexpr std::array<const char*, 7> kAmountKeys{"BRUTO_J", "ABONOS_J", "GLOSA_J",     "NOTAS_J",
                                                          "COPAGOS_J", "SALDO_J", "VLR_SINRAD_J"};
  JsonElement e;
  e.pair("NIT_J", l.nit, form.nit_width)
      .pair("DESCRIP_J", l.descrip, 40)
      .pair("CTA_J", l.cta, 7)
      .pair("ESTADO_J", l.estado, 10)
      .pair("FECHAING_J", l.fechaing, 8)
      .pair("FECHARET_J", l.fecharet, 8)
      .pair("FECHA_RAD_J", l.fecha_rad, 8)
      .pair("FECHA_INGG_J", l.fecha_ingg, 8)
      .pair("FECHA_RADG_J", l.fecha_radg, 8)
      .pair("ENVIO_J", l.envio, 6)
      .pair("DIAS_J", l.dias, form.days_width);
  for (size_t k = 0; k < kAmountKeys.size(); ++k) e.pair(kAmountKeys[k], l.amounts[k], 15);
  e.pair("RADICAR_J", l.radicar, 12).pair("ACTIV_J", l.activ, 2).pair("PER_CONT_RAD_J", l.per_cont_rad, 4);
  if (form.eps) e.pair("EPS_J", l.eps, 6);
  return e;
}

// The totals: gross, receipts, objections, notes, co-payments, unfiled.
enum Total { kBruto, kAbonos, kGlosa, kNotas, kCopagos, kSinrad, kTotals };

// Only co-payments are subtracted, so a receipt lowers the balance by being negative: 100000
// gross, -30000 receipts and 5000 co-payments leave 65000.
Decimal balance_of(const Decimal& bruto, const Decimal& abonos, const Decimal& glosa, const Decimal& notas,
                   const Decimal& copagos) {
  return kept_in(bruto + abonos + glosa + notas - copagos, 11, 0);
}
}  // namespace

// Leaves the payer's record in terceros, from which the caller can go on to take name and entity;
// on a miss the area is initialized so that no earlier payer's data stays there.
bool payer_and_state(File& terceros, const Record& h, char option, Record& r) {
  namespace t = rec::terceros;
  terceros.rec.set(t::NIT, h.num(n::NIT_NUM));
  const bool found = terceros.read();
  std::string activity = "90";
  if (found)
    activity = terceros.rec.str(t::GRUPO);
  else
    terceros.rec.initialize();  // a missing payer: a blank name
  r.put(c::ACTIV, aging::folded_group(option, activity, true));
  r.put(c::PER_CONT_RAD, h.get(n::PERCONTRAD_NUM));
  r.put(c::ESTADO, state_word(h.get(n::ESTADO_NUM)));
  return found;
}

void header_facts(const Record& h, long long end_day, Record& r) {
  r.set(c::VLR_GLOSA, h.num(n::GLOSA_NUM));
  r.put(c::FECHAING, h.get(n::FECHA_ING));
  r.put(c::FECHARET, h.get(n::FECHA_RET));
  r.put(c::FECHA_RAD, h.get(n::FECHA_PRE));
  r.put(c::FECHA_INGG, h.get(n::FECHAGLOSA_NUM));
  r.put(c::FECHA_RADG, h.get(n::FECHARADGLO_NUM));
  r.put(c::ENVIO, h.get(n::ENVIO_NUM));
  // A zero filing month marks an unfiled invoice; testing it first keeps an empty date away from
  // day_number.
  const long long days =
      aging::two_digits(h.get(n::MES_PRE)) == 0 ? 0 : end_day - aging::day_number(h.get(n::FECHA_PRE));
  r.set(c::DIAS, Decimal::whole(days));
  // 5000 and -5000 both become 5000, so that balance_of can subtract without regard to the stored
  // sign.
  r.set(c::COPAGOS, h.num(n::COPAGOS_NUM).abs());
}

std::string state_word(std::string_view state) {
  if (state == "1") return fit("CERRADA", 10);
  if (state == "2") return fit("ANULADA", 10);
  if (state == "3") return fit("BLOQUEADA", 10);
  return fit("ACTIVA", 10);
}

// The sum goes back into the field on each call, so decimals do not build up: 10.60 added twice to
// zero gives 10, then 20, not 21.
void add_whole(Record& r, const Field& f, const Decimal& amount) { r.set(f, r.num(f) + amount); }

// Adds to what the record holds, so the record must start at zero or an earlier invoice's sums
// stay in it.
void add_table_sums(const Record& h, std::string_view end_date, Record& w) {
  aging::table_amounts(
      h, end_date, [&](const Decimal& v) { add_whole(w, c::BRUTO, v); },
      [&](std::string_view kind, const Decimal& v) {
        // The kind is tested as receipt, then objection, and what is neither counts as a note, so
        // no movement handed over here is dropped.
        add_whole(w, aging::receipt_lot(kind) ? c::ABONOS : aging::objection_lot(kind) ? c::GLOSA : c::NOTAS, v);
      });
}

void answer_listing(Request& req, File& temp, const ListingForm& form, bool zero_left_out) {
  JsonList list = JsonList::opened_with(req, "{\"Listado\":[", kForm);
  std::array<Decimal, kTotals> totals{};
  const Record& r = temp.rec;
  while (temp.next()) {
    const Decimal bruto = r.num(c::BRUTO), abonos = r.num(c::ABONOS), glosa = r.num(c::GLOSA),
                  notas = r.num(c::NOTAS), copagos = r.num(c::COPAGOS);
    const Decimal balance = balance_of(bruto, abonos, glosa, notas, copagos);
    // Skipped before the totals are added: an invoice of 50000 with -50000 receipts then adds to
    // neither column, so the grand total depends on this switch.
    if (zero_left_out && balance.is_zero()) continue;
    const bool filed = aging::two_digits(r.get(c::MES_RAD)) != 0;
    const Decimal unfiled = filed ? Decimal() : balance;
    Line l;
    l.nit = r.str(c::NIT);
    l.descrip = r.str(*form.descrip);
    l.cta = r.str(*form.cta);
    l.estado = r.str(c::ESTADO);
    l.fechaing = r.str(c::FECHAING);
    l.fecharet = r.str(c::FECHARET);
    l.fecha_rad = r.str(c::FECHA_RAD);
    l.fecha_ingg = r.str(c::FECHA_INGG);
    l.fecha_radg = r.str(c::FECHA_RADG);
    l.envio = r.str(c::ENVIO);
    l.dias = days(r.num(c::DIAS));
    l.amounts = {amount(bruto), amount(abonos), amount(glosa), amount(notas), amount(copagos), amount(balance),
                 amount(unfiled)};
    l.radicar = filed ? "RADICADA" : "SIN RADICAR";
    l.activ = r.str(c::ACTIV);
    l.per_cont_rad = r.str(c::PER_CONT_RAD);
    if (form.eps_field) l.eps = r.str(*form.eps_field);
    list.add(element(form, l));
    for (auto [t, v] : {std::pair{kBruto, bruto}, std::pair{kAbonos, abonos}, std::pair{kGlosa, glosa},
                        std::pair{kNotas, notas}, std::pair{kCopagos, copagos}, std::pair{kSinrad, unfiled}})
      totals[t] = kept_in(totals[t] + v, 11, 0);
  }
  Line total;
  total.descrip = kGrandTotal;
  // The total balance is computed from the column totals by the same formula as a line, not summed
  // line by line.
  total.amounts = {amount(totals[kBruto]),
                   amount(totals[kAbonos]),
                   amount(totals[kGlosa]),
                   amount(totals[kNotas]),
                   amount(totals[kCopagos]),
                   amount(balance_of(totals[kBruto], totals[kAbonos], totals[kGlosa], totals[kNotas], totals[kCopagos])),
                   amount(totals[kSinrad])};
  list.add(element(form, total));
  list.close(element(form, Line{}));
}

}  // namespace ips::receivables
