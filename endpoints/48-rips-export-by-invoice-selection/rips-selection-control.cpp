// rips-selection-control: the last step of the RIPS export by invoice
// selection.  Walks the transaction work file ("AF" + selection number) in
// grouping-key order: the marked records of one grouping key make one line
// of the transactions file AF with their summed copayment, discounts and net
// value, followed by one line of the grouped file AD per service concept of
// positive value; then every private-patient invoice of "PA" + selection
// number that the transaction walk did not write makes one AF line of the
// payer "PARTICULAR".  The control file CT gets one line per RIPS file of the
// selection that holds lines, in the order AC, AP, AH, AU, AN, AM, US, AT,
// AF.  Answers the findings of the services step (operator + "IN" +
// selection number) with the state of the walks, and the names of the CT, AF
// and AD files ("RESPUESTA", "RUTAS3").
//
// Every RIPS file is counted before the first CT line: a file that an
// earlier step did not leave answers "35" with its name and CT stays empty.
// A missing private-patient file counts as an empty one.  The findings'
// values go out by the frame's JSON value rule, so the answer stays JSON.
// The step holds the selection's export locks for its whole run; every file
// is closed on every road.
#include <optional>
#include <set>
#include <string>

#include "endpoints/48-rips-export-by-invoice-selection/selection-chain.h"
#include "endpoints/shared/control-record.h"
#include "endpoints/shared/rips-steps.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-plano-control.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"
#include "records/rips-selection-work-files.h"
#include "vocabulary/dates.h"

namespace {
using namespace ips;
namespace t = rec::sel_trans;
namespace pr = rec::sel_private;
namespace in = rec::sel_incons;
namespace us = rec::usuarios;

constexpr int kConcepts = 14;  // the concepts the grouped file reports
constexpr size_t kLine = 230;
constexpr size_t kControlLine = 43;
constexpr int kGroupingKey = 1;
// The RIPS files of a selection in the order of their control lines.
const char* const kCounted[] = {"AC", "AP", "AH", "AU", "AN", "AM", "US", "AT", "AF"};

using rips_steps::as_digits;

// The last day of the month, "00" for a month outside 01 to 12.
std::string month_end_day(std::string_view month2, std::string_view year4) {
  return rips_steps::month_end_day(month2, year4, "00");
}

// The three AF dates of a record's DDMMYYYY dates: the issue date, the
// first day of the start month, the last day of the end month.
struct Period {
  std::string issue, start, end;
};
Period period(std::string_view issue_dmy, std::string_view start_dmy, std::string_view end_dmy) {
  const std::string s = fit(start_dmy, 8), e = fit(end_dmy, 8);
  const std::string end_month = as_digits(e.substr(2, 2)), end_year = as_digits(e.substr(4, 4));
  return {rips::date_from_dmy(as_digits(fit(issue_dmy, 8))),
          "01/" + as_digits(s.substr(2, 2)) + "/" + as_digits(s.substr(4, 4)),
          month_end_day(end_month, end_year) + "/" + end_month + "/" + end_year};
}

// An AF invoice line in hand: the records of one grouping key.
struct Group {
  std::string key;      // the grouping key
  std::string invoice;  // the invoice field (letters changed for the letter company)
  rips::Line af;        // the AF line up to its amounts
  Decimal copay, discount, gross;
  Decimal quantity[kConcepts], value[kConcepts];
};

// The state of the walks that every finding carries.
struct WalkState {
  std::string estado = "  ", fact = std::string(7, ' '), partitemp = "  ";
};

struct ControlStep {
  Request& req;
  const std::string final_date, op, selection, rips_number;
  const bool first_mark_needed, letter_rule, single_concept;
  selection::SelectionLock lock;
  const std::string provider;
  std::string control_date = std::string(6, '0');  // YYMMDD of the control record
  File ct, ad, af, trans, incons;
  WalkState state;
  std::optional<Group> group;
  std::set<std::string> written;  // the invoices the transaction walk wrote

  explicit ControlStep(Request& r)
      : req(r),
        final_date(r.item("final-date")),
        op(r.item("operator")),
        selection(selection::selection_number(final_date)),
        rips_number(selection::rips_file_number(final_date, r.item("country-prefix-1"), r.item("country-prefix-2"))),
        first_mark_needed(r.item("country-prefix-1") == "S"),
        letter_rule(selection::letter_company(r)),
        single_concept(listed_number(Request::setting("rips-selection-single-concept-company", ""),
                                     r.company().num(us::NIT))),
        lock(r, selection, rips_number),
        provider(selection::provider_code(r, r.item("branch-suffix"))),
        ct(r, rec::ARCHIVO_PLANO_CONTROL, selection::rips_file("CT", rips_number)),
        ad(r, rec::ARCHIVO_PLANO_AGRUP, selection::rips_file("AD", rips_number)),
        af(r, rec::ARCHIVO_PLANO_TRANS, selection::rips_file("AF", rips_number)),
        trans(r, rec::SELECTION_TRANS_TEMP, selection::work_file("AF", selection)),
        incons(r, rec::SELECTION_INCONS, selection::operator_work_file(op, "IN", selection)) {
    trans.error_detail = r.identifier() + "-TRANS";
  }

  void read_control_date() {
    File regcont(req, rec::REGCONT, control_record_name(req));
    regcont.open_input();
    if (regcont.next()) control_date = regcont.rec.str(rec::regcont::FECHA_CONTROL);
    regcont.close();
  }

  // ---- the AF line ---------------------------------------------------------------

  // The company's identification: its tax number without leading zeros, or
  // for the letter company its last nine digits and the check digit.
  std::string company_identification() {
    const Record& c = req.company();
    if (letter_rule) return c.str(us::NIT).substr(1, 9) + c.str(us::DV);
    return rips::number_blank_when_zero(c.num(us::NIT), 10);
  }

  rips::Line af_head(const std::string& invoice, const Period& p, std::string_view entity,
                     std::string_view entity_name, std::string_view contract, std::string_view plan,
                     std::string_view policy) {
    rips::Line l;
    l.add(provider, 12)
        .add_protected(req.company().str(us::LLAVE).substr(0, 30), 30)
        .add("NI", 2)
        .add(company_identification(), 10)
        .add(invoice, 7)
        .add(p.issue)
        .add(p.start)
        .add(p.end)
        .add(entity, 6)
        .add_protected(fit(entity_name, 30), 30)
        .add(contract, 15)
        .add(plan, 30)
        .add(policy, 10);
    return l;
  }

  void write_af(rips::Line l, const Decimal& copay, const Decimal& discount, const Decimal& net) {
    l.add(rips::number_with_digit(copay, 8))
        .add("0", 1)
        .add(rips::number_with_digit(discount, 8))
        .add(rips::number_blank_when_zero(net, 10), 10);
    af.write_line(rips::record(l, kLine));
  }

  // ---- the transaction walk --------------------------------------------------------

  void start_group(const Record& r) {
    Group g;
    g.key = r.str(t::AGRUPA);
    g.invoice = selection::lettered(g.key, letter_rule);
    g.af = af_head(g.invoice, period(r.get(t::FECHA_FACT), r.get(t::FECHA_INI), r.get(t::FECHA_FIN)),
                   r.get(t::ENTIDAD), r.str(t::NOMBRE_ENT).substr(0, 30), r.get(t::CONTRATO), r.get(t::PLAN),
                   r.get(t::POLIZA));
    group = std::move(g);
  }

  void add_to_group(const Record& r) {
    Group& g = *group;
    g.copay = kept_in(g.copay + r.num(t::COPAGO), 10, 0);
    g.discount = kept_in(g.discount + r.num(t::DESCUENTO), 10, 0);
    g.gross = kept_in(g.gross + r.num(t::VALOR_FACT), 10, 0);
    for (int k = 1; k <= kConcepts; ++k) {
      g.quantity[k - 1] = kept_in(g.quantity[k - 1] + r.num(t::CANT_CONCEPTO(k)), 8, 2);
      g.value[k - 1] = kept_in(g.value[k - 1] + r.num(t::VLR_CONCEPTO(k)), 10, 0);
    }
  }

  // The AF line of the group in hand, then its AD lines.
  void end_group() {
    Group& g = *group;
    write_af(g.af, g.copay, g.discount, kept_in((g.gross - g.copay - g.discount).abs(), 10, 0));
    for (int k = 1; k <= kConcepts; ++k) {
      const Decimal value = g.value[k - 1];
      if (value <= Decimal()) continue;
      const Decimal quantity = g.quantity[k - 1].rescaled(0);
      // The unit value rounded once, half up; no whole quantity, no unit value.
      std::string unit;
      if (!quantity.is_zero()) {
        const Decimal each = kept_in(Decimal::divide(value, quantity, 3).rounded(2), 9, 2);
        unit = rips::number_blank_when_zero(each, 7) + "." + digits(static_cast<long long>(each.rescaled(2).units() % 100), 2);
      }
      rips::Line a;
      a.add(g.invoice, 7)
          .add(provider, 12)
          .add(single_concept ? "06" : digits(k, 2), 2)
          .add(rips::number_blank_when_zero(quantity, 10))
          .add(unit, 10)
          .add(rips::number_blank_when_zero(value, 10));
      ad.write_line(rips::record(a, kLine));
    }
  }

  void transaction_walk() {
    Record& r = trans.rec;
    r.clear();
    if (!trans.start(kGroupingKey, Relation::GreaterEqual)) {
      state.estado = "08";
      return;
    }
    while (trans.next()) {
      state.fact = r.str(t::FACTURA);
      if (first_mark_needed && r.get(t::MARCA1) != "S") continue;
      if (r.get(t::MARCA2) != "S") continue;
      if (group && group->key != r.str(t::AGRUPA)) end_group();
      if (!group || group->key != r.str(t::AGRUPA)) start_group(r);
      add_to_group(r);
      written.insert(r.str(t::FACTURA));
    }
    if (group) end_group();
  }

  // ---- the private-patient walk ------------------------------------------------------

  // One AF line per private invoice the transaction walk did not write: its
  // own date, the payer "PARTICULAR", no policy, copayment or discounts.
  void private_walk() {
    File particulares(req, rec::ARCHIVO_PARTICULAR_TEMP, selection::work_file("PA", selection));
    particulares.error_detail = req.identifier() + "-PART";
    if (!particulares.open_input_or_missing() || !particulares.start(0, Relation::GreaterEqual)) {
      state.partitemp = "08";
      return;
    }
    const Record& p = particulares.rec;
    while (particulares.next()) {
      const std::string invoice = p.str(pr::FACTURA);
      if (written.count(invoice)) continue;
      const std::string date = p.str(pr::FECHA);
      write_af(af_head(selection::lettered(invoice, letter_rule), period(date, date, date), "", "PARTICULAR", "",
                       "", ""),
               Decimal(), Decimal(), p.num(pr::VALOR_10));
    }
    particulares.close();
  }

  // ---- the control file ------------------------------------------------------------------

  // Every RIPS file counted first: a missing one is answered before CT has
  // a line.
  void control_file() {
    long long counts[std::size(kCounted)] = {};
    for (size_t i = 0; i < std::size(kCounted); ++i) {
      File provis(req, rec::ARCHIVO_PLANO_PROVIS, selection::rips_file(kCounted[i], rips_number));
      provis.open_input();
      std::string line;
      while (provis.read_line(&line))
        if (!is_blank(fit(line, 350))) ++counts[i];
      provis.close();
    }
    const std::string d = fit(control_date, 6);
    const std::string date = as_digits(d.substr(4, 2)) + "/" + as_digits(d.substr(2, 2)) + "/" +
                             digits(2000 + text_to_number(as_digits(d.substr(0, 2))).to_int(), 4);
    for (size_t i = 0; i < std::size(kCounted); ++i) {
      if (counts[i] == 0) continue;
      rips::Line l;
      l.add(provider, 12)
          .add(date)
          .add(std::string(kCounted[i]) + rips_number, 8)
          .add(rips::number_with_digit(Decimal::whole(counts[i]), 10));
      ct.write_line(rips::record(l, kControlLine));
    }
  }

  // ---- the findings answer -------------------------------------------------------------

  std::string entry(std::string_view voucher, std::string_view invoice, std::string_view message,
                    std::string_view cups, char separator) const {
    return JsonElement(Values::Json)
        .pair("ESTADOTEMP", state.estado, 2)
        .pair("FACT", state.fact, 7)
        .pair("PARTITEMP", state.partitemp, 2)
        .pair("COMPROB", voucher, 9)
        .pair("FACTURA", invoice, 7)
        .pair("DESCRIP", message, 58)
        .pair("CUPS", cups, 12)
        .text(separator);
  }

  void findings() {
    incons.open_input();
    Record& f = incons.rec;
    f.clear();
    f.put(in::LLAVE, "   000000");
    if (incons.start(0, Relation::GreaterEqual, 9))
      while (incons.next())
        req.line(entry(f.get(in::COMPROBANTE), f.get(in::FACTURA), f.get(in::MENSAJE),
                       unsigned_image(f.get(in::CODIGO)), ','));
    incons.close();
    state = WalkState{};
    req.line(entry("", "", "", "000000000000", ' '));
    req.line("],\"RUTAS3\":[\"" + selection::short_name("CT", rips_number) + "\",\"" +
             selection::short_name("AF", rips_number) + "\",\"" + selection::short_name("AD", rips_number) + "\"]}");
  }

  void run() {
    read_control_date();
    ct.open_output();
    ad.open_output();
    af.open_output();
    trans.open_input();
    req.line("{\"RESPUESTA\":[");
    transaction_walk();
    private_walk();
    af.close();
    control_file();
    findings();
    ct.close();
    trans.close();
    ad.close();
    req.end_list();
  }
};

void work(Request& req) {
  ControlStep step(req);
  step.run();
}

const Endpoint kRipsSelectionControl{
    "rips-selection-control",
    {kSessionKey, kCompanyDir, kPathPiece, {"final-date", 8}, {"branch-suffix", 1}, {"operator", 4},
     {"country-prefix-1", 1}, {"country-prefix-2", 1}},
    frames::current({.missing = missing::kq2_identified(missing::kUsers), .company_record = true}),
    work,
    {&rec::REGCONT, &rec::ARCHIVO_PLANO_CONTROL, &rec::ARCHIVO_PLANO_AGRUP, &rec::ARCHIVO_PLANO_TRANS,
     &rec::SELECTION_TRANS_TEMP, &rec::ARCHIVO_PARTICULAR_TEMP, &rec::ARCHIVO_PLANO_PROVIS, &rec::SELECTION_INCONS,
     &rec::ARCHIVO_USUARIOS},
    {answers::kList},
    "Writes the RIPS transaction and control files of an invoice selection"};
}  // namespace

IPS_MODULE(kRipsSelectionControl)
