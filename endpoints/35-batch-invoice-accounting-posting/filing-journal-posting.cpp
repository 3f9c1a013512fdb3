// filing-journal-posting: the journal entries of the filing of invoices with
// their payers, one voucher of two lines per filed invoice (voucher classes
// "R" and a letter, line tag "RADICA", "RADICACION DE FACTURAS").
//
// Check mode (any run mode but "2") works out the filing period from the
// company's control record, refusing a control record the company's account
// scheme does not admit ("32", "49"), and answers it with whether the journal
// already holds filing entries: {"RESP":[{"INICIO":...,"FINAL":...,
// "ESTADO":"07" or "04"}]}.
//
// Post mode ("2") finds the first invoice header discharged on or after the
// window start date ("08" when none: nothing is deleted), deletes every
// filing entry of the journal and walks the headers from there to the end of
// the file, writing the voucher of each filed invoice of the window (the
// first period of the scheme) or of the control period, and answers
// "PROCESO TERMINADO".  It holds the journal's name from the clean-up to the
// answer, so two rebuilds never interleave (a request that waits longer
// than shared-file-lock-wait-ms is answered "51").
//
// "datosh": session key, company directory, path piece (the folder of the
// journal and its control record below the company directory), run mode,
// operator code (stamped on the lines), closing date, window start and end
// date.  A missing web configuration is the file's "35"; it is not created.
#include <cstdlib>

#include "endpoints/35-batch-invoice-accounting-posting/batch-posting.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/shared_lock.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"

namespace ips {
namespace {

namespace n = rec::numeracion;
namespace m = rec::movimiento_diario;
namespace r = rec::regcont;

constexpr int kValueTable = 10;  // the entries of the value table the filing adds
constexpr int kPayments = 20;    // the payment entries it counts

// What every step reads: the company, its scheme and the control record.
struct Filing {
  Request& req;
  filing::Parties parties = batch_posting::posting_parties();
  Decimal company;
  char scheme = ' ';
  Record control;
  int control_year = 0, control_month = 0;
  int mode = 0;  // the selection mode

  Filing(Request& rq, Record c)
      : req(rq),
        company(rq.company().num(rec::usuarios::NIT)),
        scheme(rq.company().get(rec::usuarios::TIPO_EMPRESA)[0]),
        control(std::move(c)),
        control_year(static_cast<int>(control.whole(r::ANO_CONTROL))),
        control_month(static_cast<int>(control.whole(r::MES_CONTROL))) {}
  bool is(int c) const { return parties.is_company(c, company); }
};

// The sum of the value table's amounts.
Decimal value_table_sum(const Record& h) {
  Decimal sum;
  for (int i = 1; i <= kValueTable; ++i) sum = sum + h.num(n::VLR_FACT(i));
  return sum;
}

// ---- check mode ---------------------------------------------------------------

void check_mode(Filing& f, const NameField& journal_name) {
  Request& req = f.req;
  if (f.control_month > 12) req.fail_kq1("32");
  if (f.control.get(r::FECHA_CONTROL) < filing::earliest_control_period(f.parties, f.company)) req.fail_kq1("49");
  std::string start;
  const std::optional<filing::Period> first = filing::scheme_start(f.parties, f.company, f.scheme);
  if (first && f.control_year == first->year) {
    if (f.control_month != first->month) req.fail_kq1("49");
    start = f.is(7) ? "20100101" : "19800101";
    f.mode = 1;
  } else {
    start = digits(std::abs(f.control_year - 1), 4) + "0101";
  }
  const std::string end = digits(f.control_year, 4) + digits(f.control_month, 2) +
                          digits(f.control.whole(r::DIA_CONTROL), 2);
  // The closing date admits period ends up to the same day of the next month.
  std::string closing(req.item("closing-date"));
  const int closing_month = (digit_value(closing[4]) * 10 + digit_value(closing[5]) + 1) % 100;
  closing.replace(4, 2, digits(closing_month, 2));
  if (end > closing) req.fail_kq1("32");

  File diario(req, rec::MOVIMIENTO_DIARIO, journal_name);
  diario.open_io();
  diario.rec.put(m::LOTE, "R");
  const std::string state = diario.start(1, Relation::Equal, 1) ? "07" : "04";
  diario.close();
  req.line(one_element_list(
      "RESP", JsonElement(Values::AsStored).pair("INICIO", start).pair("FINAL", end).pair("ESTADO", state)));
  req.end_list();
}

// ---- post mode: the walk -------------------------------------------------------

// Whether the header belongs to the filing being posted; its filing date
// and period are settled in the record area on the way.
bool selected(const Filing& f, Record& h, std::string_view window_end) {
  if (h.whole(n::MES_RAD2) > 0 && h.whole(n::ANO_RAD2) >= h.whole(n::ANO_PRE))
    h.put(n::FECHA_PRE, h.get(n::FECHA_RAD2));
  const long long filing_year = h.whole(n::ANO_PRE);
  if (f.mode == 1 && (f.scheme == '3' || f.scheme == '7') && filing_year > 1900 && filing_year < 2012)
    h.put(n::FECHA_PRE, "20120100");
  if (h.get(n::ESTADO_NUM) == "2") return false;
  if (h.whole(n::MES_PRE) == 0) return false;
  if (h.whole(n::FACTCAPIT_NRO) > 0 && h.get(n::FACTCAPIT_NUM) != h.get(n::LLAVE_NUM)) return false;
  if (h.whole(n::MES_PERRAD) == 0) {
    h.set(n::ANO_PERRAD, h.num(at(149, 2)));
    h.set(n::MES_PERRAD, h.num(n::MES_PRE));
  }
  if (f.mode == 1) return h.get(n::FECHA_PRE) <= window_end;
  return h.whole(n::ANO_PERRAD) == f.control.whole(r::ANO) && h.whole(n::MES_PERRAD) == f.control_month;
}

void post_mode(Filing& f, const NameField& journal_name) {
  Request& req = f.req;
  f.mode = filing::selection_mode(f.parties, f.company, f.scheme, f.control_year, f.control_month);
  File diario(req, rec::MOVIMIENTO_DIARIO, journal_name);
  const filing::Run run{f.parties,
                        f.company,
                        f.scheme,
                        f.mode,
                        std::string(f.control.get(r::FECHA_CONTROL)),
                        std::string(req.item("operator")),
                        req.date().substr(2, 6),
                        req.time().substr(0, 4)};
  SharedFileLock rebuilding(diario);
  diario.open_io();
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  numeracion.open_input();
  terceros.open_input();
  // The headers are positioned before anything is deleted: a post that can
  // post nothing deletes nothing.
  numeracion.rec.put(n::FECHA_RET, req.item("window-start"));
  if (!numeracion.start(8, Relation::GreaterEqual)) req.fail_kq1("08");

  diario.rec.put(m::LOTE, "R");
  if (diario.start(1, Relation::Equal, 1))
    while (diario.next() && diario.rec.get(m::LOTE)[0] == 'R') diario.erase_must();

  const std::string_view window_end = req.item("window-end");
  while (numeracion.next()) {
    Record& h = numeracion.rec;
    if (!selected(f, h, window_end)) continue;
    // The net value: the value table less the co-payment (whole pesos).
    const Decimal net = kept_in(value_table_sum(h) - h.num(n::COPAGOS_NUM), 14, 2);
    Decimal posting = net;
    int group = 0;
    if (terceros.read_by_key(unsigned_image(h.get(n::NIT_NUM))))
      group = static_cast<int>(terceros.rec.whole(rec::terceros::GRUPO));
    if (f.is(3) && group == 27 && posting <= Decimal()) continue;
    for (int i = 1; i <= kPayments; ++i)
      if (h.get(n::FECHA_ABON(i)) <= h.get(n::FECHA_PRE)) posting = kept_in(posting + h.num(n::VLR_ABON(i)), 14, 2);
    const bool capitation = h.whole(n::FACTCAPIT_NRO) > 0 && h.get(n::FACTCAPIT_NUM) == h.get(n::LLAVE_NUM);
    if (capitation && f.scheme == '6')
      filing::write_voucher(diario, run, h, group, net);
    else if (posting > Decimal() || f.is(6) || f.is(2) || f.is(3))
      filing::write_voucher(diario, run, h, group, posting);
  }
  req.line("\"PROCESO TERMINADO\"");
  diario.close();
  numeracion.close();
  terceros.close();
  req.end_list();
}

void filing_journal_posting(Request& req) {
  const invoice_posting::Names names = invoice_posting::endpoint_names(req, req.item("path-piece"));
  Filing f(req, batch_posting::read_control(req, names.control));
  if (req.item("run-mode") == "2")
    post_mode(f, names.journal);
  else
    check_mode(f, names.journal);
}

}  // namespace

const Endpoint kFilingJournalPosting{"filing-journal-posting",
                                     {kSessionKey,
                                      kCompanyDir,
                                      kPathPiece,
                                      {"run-mode", 1},
                                      {"operator", 4},
                                      {"closing-date", 8},
                                      {"window-start", 8},
                                      {"window-end", 8}},
                                     frames::current({.session_equal = true,
                                                      .missing = missing::vali(),
                                                      .company_record = true,
                                                      .company_required = true}),
                                     filing_journal_posting,
                                     {&rec::REGCONT, &rec::MOVIMIENTO_DIARIO, &rec::ARCHIVO_NUMERACION,
                                      &rec::ARCHIVO_TERCEROS},
                                     {answers::kList},
                                     "Checks the filing period, or posts every filed invoice's filing entries to the journal"};

}  // namespace ips

IPS_MODULE(ips::kFilingJournalPosting)
