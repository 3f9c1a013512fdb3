// budget-income-from-ledger: the budget income of a journal period.  Three
// modes: "1" tells whether the journal holds lines for the day (or, with day
// "99", the month); "2" answers the period's first day with lines; "3" lists
// the journal lines of the month ("00", "99") or of one day, for one lot or
// a family of lots ("*X") and an operator ("****" every one): each line with
// its income, culture stamp, discount and net amounts and the budget item of
// its account, one object per line.  Credit lines that find no budget item
// go to the inconsistency text list in the temp folder.  With the switch
// "S", the budget income of the processed days (budget documents "05" +
// month + "0" + day: every day with "00", day 31 alone with "99") is
// replaced by the run's lines of those days, lot by lot.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "endpoints/28-accounting-postings-budget-income-and-credit-notes/budget-rubrics.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/work_names.h"
#include "platform/files/file_claim.h"
#include "records/archivo-lotes.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-plan-pre.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/incons.h"
#include "records/movimiento-diario.h"
#include "records/movimiento-pre.h"
#include "records/regcont.h"
#include "vocabulary/dates.h"

namespace {
using namespace ips;
namespace mv = rec::movimiento_diario;
namespace mp = rec::movimiento_pre;
namespace lo = rec::lotes;
namespace te = rec::terceros;
namespace nu = rec::numeracion;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "budget-income-from-ledger";
constexpr int kLastDay = 31;
constexpr int kMostLines = 999;  // budget lines of one day and lot

std::string item(const Request& req, const char* name) { return std::string(req.item(name)); }

// The time of day, HHMMSS, one second later.
std::string next_second(const std::string& hhmmss) {
  int s = std::stoi(hhmmss.substr(0, 2)) * 3600 + std::stoi(hhmmss.substr(2, 2)) * 60 + std::stoi(hhmmss.substr(4, 2));
  s = (s + 1) % 86400;
  return digits(s / 3600, 2) + digits(s / 60 % 60, 2) + digits(s % 60, 2);
}

// The list's amount: twelve whole positions, the point, two decimals, no
// sign; blanks for zero.
std::string amount_edit(const Decimal& v) { return edited_amount(v, 12); }

// A line's amounts keep eleven whole digits.
Decimal kept13(const Decimal& v) { return kept_in(v, 13, 2); }

bool cash_or_bank(std::string_view account) {
  const std::string_view a4 = account.substr(0, 4), a6 = account.substr(0, 6);
  return a4 == "1105" || a4 == "1110" || a6 == "290580" || a6 == "240720";
}

// One budget line of the run: a mapped journal line as the replacement
// writes it.
struct BudgetLine {
  std::string item;  // 15 characters
  std::string nit;   // 10 digits
  std::string lot;
  std::string date;  // YYMMDD
  Decimal amount;
};

// The origin document of a receivable line: its service voucher or its
// invoice header, read for the line itself.
struct Origin {
  char klass = '9';  // voucher class digit; "9" for an invoice or a missing voucher
  long long year = 0;
  Decimal payer;
  std::string code598 = "    ";
  std::string code676 = "  ";
};

// The budget lines of one answered journal line (entry 1 of the tables).
struct Entry {
  std::string item = std::string(15, ' ');
  std::string plan_name = std::string(40, ' ');
  std::string name = std::string(30, ' ');
  Decimal amount;
};

struct Listing {
  Request& req;
  const std::string day, selector, operators, op;
  const bool star;
  Record& company;
  const std::string period;  // YYMM of the control record
  const long long current_year;
  const budget::RubricSettings settings = budget::RubricSettings::read();
  const char profile, chart;
  File& journal;
  File& lotes;
  File terceros, plan, maestros, facturas, numeracion, incons;
  files::FileClaim claim;

  // Kept from one line to the next, as the record areas keep them.
  std::string item_ = std::string(19, ' ');
  // Per line.
  std::string name_, document_;
  int group_ = 0;
  Entry entry_;
  std::vector<BudgetLine> lines_;

  Listing(Request& r, const Record& control_record, File& journal_file, File& lot_file)
      : req(r),
        day(item(r, "day")),
        selector(item(r, "lot")),
        operators(item(r, "operator-selector")),
        op(item(r, "operator")),
        star(selector[0] == '*'),
        company(r.company()),
        period(control_record.str(rec::regcont::ANO) + control_record.str(rec::regcont::MES_CONTROL)),
        current_year(control_record.whole(rec::regcont::ANO_CONTROL)),
        profile(settings.profile_of(company.num(rec::usuarios::NIT))),
        chart(company.get(rec::usuarios::TIPO_EMPRESA)[0]),
        journal(journal_file),
        lotes(lot_file),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        plan(r, rec::ARCHIVO_PLAN_PRE, r.company_name(rec::ARCHIVO_PLAN_PRE.default_name)),
        maestros(r, rec::ARCHIVO_MAESTROS, r.company_name(rec::ARCHIVO_MAESTROS.default_name)),
        facturas(r, rec::FACTURA_SERVICIOS, r.company_name(rec::FACTURA_SERVICIOS.default_name)),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        incons(r, rec::INCONS, NameField(35)) {}

  bool whole_month() const { return day == "99" || day == "00"; }

  void send(std::string text) {
    replace_all(text, '\0', ' ');
    req.line(text);
  }

  // ---- the inconsistency text list ----------------------------------------------

  // "C:\ZELTRIO\TEMP\" + operator + HHMMSS + ".TXT"; a name that another
  // running listing holds moves to the next second.
  void open_incons() {
    std::string time = req.time_hundredths().substr(0, 6);
    for (int tries = 0; tries < 86400; ++tries, time = next_second(time)) {
      NameField name(35, Request::temp_folder() + "AAAAT1T1T1.TXT");
      name.fill_item("AAAA", op);
      name.fill("T1T1T1", time);
      incons.name = name;
      if (name.refused() || claim_now(claim, name)) break;
    }
    incons.open_output();
  }

  void write_incons(const Record& m) {
    const std::string account = m.str(mv::CUENTA), date = m.str(mv::FECHA);
    const Decimal value = kept13(m.num(mv::VALOR));
    std::string l = m.str(mv::LOTE) + "," + m.str(mv::NRO_COMP).substr(0, 5) + "," +
                    std::string(m.get(mv::DOCUMENTO).substr(0, 6)) + "," + date.substr(0, 2) + "-" +
                    date.substr(2, 2) + "-" + date.substr(4, 2) + ", " + account.substr(0, 4) + "," +
                    account.substr(4, 2) + "," + account.substr(6, 5) + ", " + edit(m.num(mv::NIT), "ZZZZZZZZZZ") +
                    ", " + m.str(mv::TIPO_DOC) + ", " + edited_amount(value, 11) + (value.negative() ? "-" : " ") +
                    ", " + std::string(m.get(mv::COMPROBANTE).substr(0, 9)) + ",";
    incons.write_line(fit(l, 91));
  }

  // ---- the lookups of the mapping -------------------------------------------------

  void third_party(const Record& m) {
    if (terceros.read_by_key(unsigned_image(m.get(mv::NIT)))) {
      name_ = terceros.rec.str(te::NOMBRE).substr(0, 30);
      group_ = static_cast<int>(terceros.rec.whole(te::GRUPO));
    } else {
      name_ = std::string(30, ' ');
      group_ = 0;
    }
  }

  // The account master's budget item of the account; blanks when missing.
  std::string master(std::string_view account) {
    return maestros.read_by_key(rec::maestros::auxiliary_key(fit(account, 11)))
               ? maestros.rec.str(rec::maestros::PRESUPUESTO)
               : std::string(19, ' ');
  }

  // The line's service voucher ("C" or "E") or invoice header, and the
  // year its vintage is judged by.
  Origin origin(const Record& m) {
    Origin o;
    const std::string mark = m.str(mv::PREFIJO_FACT);
    const std::string date = m.str(mv::FECHA);
    if (mark == "C" || mark == "E") {
      const std::string key = lotes.rec.str(lo::CODIGO) + as_digit(m.get(mv::PREFIJO_DOC)[0]) + m.str(mv::NRO_DOC);
      if (facturas.read_by_key(key)) {
        o.klass = as_digit(facturas.rec.get(fs::CL)[0]);
        o.year = text_to_unsigned_whole(dates::year_text(facturas.rec.get(fs::FECHA))).to_int();
        o.payer = facturas.rec.num(fs::NIT);
        o.code598 = facturas.rec.str(fs::COSTO);
      } else {
        // A missing voucher is dated by the line.
        const long long yy = text_to_unsigned_whole(date.substr(0, 2)).to_int();
        o.year = (yy > 90 ? 1900 : 2000) + yy;
      }
      return o;
    }
    // A receipt keeps the invoice's whole key in the document and leaves the
    // prefix at 176 blank.
    const std::string key = mv::whole_invoice_key(m.get(mv::DOCUMENTO)) ? mv::invoice_key(m) : mark + m.str(mv::NRO_DOC);
    if (numeracion.read_by_key(key)) {
      o.year = numeracion.rec.num(nu::ANO_RET).to_int();
      o.payer = numeracion.rec.num(nu::NIT_NUM);
      o.code598 = numeracion.rec.str(nu::COSTO_NUM);
      o.code676 = numeracion.rec.str(nu::DIVNUM_NUM);
      if (numeracion.rec.num(nu::MES_RET).is_zero()) o.year = current_year;
    } else {
      o.year = current_year;  // no date: the line's month and day in the current year
    }
    return o;
  }

  // ---- the ledger-to-budget mapping ---------------------------------------------------

  std::string or_master(const std::string& rubric, std::string_view account) {
    return rubric.empty() ? master(account) : fit(rubric, 19);
  }

  std::string receivable_rubric(const Record& m, const std::string& account, const Origin& o) {
    const bool code01 = o.code598 == "01  ";
    const Decimal nit = m.num(mv::NIT);
    if (o.klass == '0') return or_master(budget::class0_rubric(profile, code01), account);
    if (o.year > 1980 && o.year != current_year)
      return or_master(budget::earlier_rubric(profile, code01), account);
    const bool group31_46 = group_ == 31 || (group_ >= 41 && group_ <= 46);
    if (group31_46 && account.substr(4, 2) == "13") return or_master(budget::current13_rubric(profile), account);
    if (group31_46) {
      bool private_party = false;
      for (int n = 1; n <= 4; ++n) private_party = private_party || settings.is_party(n, nit);
      return or_master(budget::group_rubric(group_, profile, code01, private_party, o.code676), account);
    }
    std::string rubric = master(account);
    if (profile == 'B' && settings.is_party(1, nit) && o.year > 1990 && o.year < current_year &&
        m.get(mv::PREFIJO_FACT) != "C")
      rubric = fit("10204", 19);
    return rubric;
  }

  // Gives the line its budget item; a credit without one goes to the
  // inconsistency list, any other mapped line becomes a budget line.
  void map_line(Record& m) {
    std::string account = m.str(mv::CUENTA);
    document_ = std::string(6, ' ');
    std::optional<Origin> own;
    if (profile != 'A' && profile != 'B' && (chart == '6' || chart == '4') &&
        (account.substr(0, 6) == "290505" || account.substr(0, 6) == "240706")) {
      int payer = -1;
      if (group_ == 39 || group_ == 46) {
        own = origin(m);
        payer = settings.payer_of(own->payer);
      }
      account = budget::receivable_account(account, group_, chart, payer);
      m.put(mv::CUENTA, account);
    }
    const bool receivable = (chart == '6' && account.substr(0, 4) == "1319") ||
                            (chart == '4' && account.substr(0, 4) == "1409");
    if (!receivable) {
      item_ = master(account);
    } else {
      document_ = std::string(m.get(mv::DOCUMENTO).substr(0, 6));
      if (!own) own = origin(m);
      item_ = receivable_rubric(m, account, *own);
    }
    const Decimal nit = m.num(mv::NIT);
    if (profile == 'A' && lotes.rec.get(lo::INGRESO) == "S" && rtrim(item_) == "10103010301")
      item_ = fit("10103010302", 19);
    if (profile == 'B' && (settings.is_party(5, nit) || settings.is_party(6, nit)) && rtrim(item_) == "A0101010906")
      item_ = fit("A010201", 19);

    const Decimal value = m.num(mv::VALOR);
    if (is_blank(item_)) {
      if (value.negative()) write_incons(m);
      return;
    }
    entry_.item = item_.substr(0, 15);
    entry_.plan_name = plan.read_by_key(item_ + std::string(6, ' ')) ? plan.rec.str(rec::plan_pre::CONCEPTO)
                                                                    : std::string(40, ' ');
    entry_.name = name_;
    entry_.amount = value;
    lines_.push_back({entry_.item, unsigned_image(m.get(mv::NIT)), m.str(mv::LOTE), m.str(mv::FECHA), value});
  }

  // ---- the ledger income pass -----------------------------------------------------------

  // The lot of a line of a "*X" listing: a missing lot is mapped, with
  // nothing of another lot's record.
  void line_lot(const std::string& lot) {
    if (!lotes.read_by_key(lot)) {
      lotes.rec.clear();
      lotes.rec.put(lo::LOTE, lot);
      lotes.rec.put(lo::PRESUPUESTO, "S");
    }
    if (is_blank(lotes.rec.get(lo::CODIGO))) lotes.rec.put(lo::CODIGO, company.get(rec::usuarios::SUCURSAL));
  }

  void answer_line(const Record& m, const Decimal& income, const Decimal& culture, const Decimal& discount,
                   const Decimal& net) {
    send("{\"COMPROBANTES\":");
    send(JsonElement(Values::AsStored)
             .pair("COMPROBANTE", " " + m.str(mv::LOTE) + m.str(mv::NRO_COMP))
             .pair("FECHA", m, mv::FECHA)
             .pair("FACTURA", document_)
             .pair("TERCERO", name_)
             .pair("CTA_PRESUPUESTO", item_.substr(0, 15))
             .pair("VALOR_INGRESO", amount_edit(income))
             .pair("PRO_CULTURA", amount_edit(culture))
             .pair("DESCUENTOS", " " + amount_edit(discount))
             .pair("VALOR_NETO", amount_edit(net))
             .pair("OPER_ELAB", m, mv::OPERADOR)
             .pair("OPER_MOD", m, mv::MARCA)
             .closed());
    send(",");
    send("\"RESUMENNIT\":");
    JsonElement rubro(Values::AsStored);
    rubro.pair("RUBRO", std::string(6, ' ') + entry_.item)
        .pair("CONCEPTO", entry_.plan_name)
        .pair("VALOR", "  " + amount_edit(entry_.amount));
    JsonElement by_nit = rubro;
    send(by_nit.pair("TERCERO", entry_.name).text(' '));
    send(",");
    send("\"RESUMEN\":");
    send(rubro.text(' '));
    send("},");
  }

  void pass() {
    Record m(rec::MOVIMIENTO_DIARIO);
    const std::string the_day = period + (whole_month() ? "" : day);
    while (journal.next()) {
      m.assign(journal.rec.bytes());
      // The date leads the key: a requested day ends at the first line of
      // another date, whatever its lot.
      if (!whole_month() && m.str(mv::FECHA) != the_day) break;
      const std::string lot = m.str(mv::LOTE);
      if (star) {
        if (lot[1] != selector[1]) continue;
        line_lot(lot);
      } else if (lot != selector) {
        continue;
      }
      if (operators != "****" && m.str(mv::OPERADOR) != operators) continue;
      const std::string account = m.str(mv::CUENTA);
      const Decimal value = m.num(mv::VALOR);
      if (cash_or_bank(account) && value > Decimal()) continue;

      entry_ = Entry{};
      document_ = std::string(6, ' ');
      Decimal income, culture, discount;
      const Decimal net = kept13(value);
      third_party(m);
      if (value > Decimal()) {
        (account[0] == '4' || account.substr(0, 4) == "2450" ? income : discount) = net;
      } else if (account == "24408000003") {
        culture = net;
      } else {
        income = net;
        if (lotes.rec.get(lo::PRESUPUESTO) == "N")
          item_ = std::string(19, ' ');
        else
          map_line(m);
      }
      answer_line(m, income, culture, discount, net);
    }
    send("{\"COMPROBANTE\":[]");
    send(",\"RESUMEN_NIT\":[]");
    send(",\"RESUMEN\":[]");
    send("}]}");
  }

  // ---- the budget movement replacement ---------------------------------------------------

  bool selected_lot(std::string_view lot) const { return star ? lot[1] == selector[1] : lot == selector; }

  // The run's lines of each processed day, numbered from 001 by lot; a day
  // and lot of more than 999 lines is refused before anything is deleted.
  // Day "00" processes every day of the month; day "99", whose listing reads
  // the whole month too, processes day 31 alone; any other day itself.
  void replace_income() {
    const std::string month = period.substr(2, 2);
    std::vector<std::string> days;
    if (day == "00") {
      for (int d = 1; d <= kLastDay; ++d) days.push_back(digits(d, 2));
    } else {
      days.push_back(day == "99" ? digits(kLastDay, 2) : day);
    }
    struct Numbered {
      const BudgetLine* line;
      int number;
    };
    std::map<std::string, std::vector<Numbered>> by_day;
    for (const std::string& d : days) {
      std::map<std::string, int> per_lot;
      std::vector<Numbered>& written = by_day[d];
      for (const BudgetLine& l : lines_) {
        if (l.amount.is_zero() || l.date != period + d) continue;
        const int n = ++per_lot[l.lot];
        if (n > kMostLines)
          req.fail("KQ-2", "MAS DE 999 LINEAS EN EL DIA " + d + " LOTE " + l.lot, kIdentifier);
        written.push_back({&l, n});
      }
    }

    File movimientos(req, rec::MOVIMIENTO_PRE, req.company_name(rec::MOVIMIENTO_PRE.default_name));
    movimientos.open_io();
    Record& r = movimientos.rec;
    for (const std::string& d : days) {
      const std::string document = "05" + month + "0" + d + " ";
      // The day's movements of the selected lots.
      std::vector<std::string> keys;
      r.clear();
      r.put(mp::LLAVE_TIPO, document);
      if (movimientos.start(2, Relation::Equal, 8)) {
        while (movimientos.next() && r.get(mp::LLAVE_TIPO).substr(0, 8) == document)
          if (selected_lot(r.get(mp::REFERENCIA).substr(0, 2))) keys.emplace_back(r.get(mp::LLAVE));
      }
      for (const std::string& k : keys) {
        r.put(mp::LLAVE, k);
        movimientos.erase_must();
      }
      for (const Numbered& x : by_day[d]) {
        r.clear();
        r.initialize();
        r.put(mp::ITEM, x.line->item);
        r.put(mp::FECHA, period + d);
        r.put(mp::TIPO, "05");
        r.put(mp::DOCUMENTO, month + "0" + d + " ");
        r.put(mp::REFERENCIA, x.line->lot + digits(x.number, 3) + " ");
        r.put(mp::NIT, x.line->nit);
        r.set(mp::VALOR, x.line->amount);
        r.put(mp::CONCEPTO, "INGRESOS SEGUN CONTABILIDAD");
        r.put(mp::OPERADOR, op);
        r.put(mp::FECHA_2, period + d);
        movimientos.write_must();
      }
    }
    movimientos.close();
  }

  // ---- the income listing ------------------------------------------------------------------

  void run() {
    journal.open_input();
    lotes.open_input();
    for (File* f : {&terceros, &plan, &maestros, &facturas, &numeracion}) f->open_input();
    Record& m = journal.rec;
    m.clear();
    if (whole_month()) {
      m.put(mv::FECHA, period + "00");
      if (!journal.start(2, Relation::Greater, 6)) req.fail_kq1("08");
    } else {
      m.put(mv::FECHA, period + day);
      if (!journal.start(2, Relation::Equal, 6)) req.fail_kq1("08");
    }
    send("{\"DATOS\":[");
    open_incons();
    pass();
    for (File* f : {&journal, &lotes, &terceros, &plan, &maestros, &facturas, &numeracion, &incons}) f->close();
    if (item(req, "replace") == "S") replace_income();
    req.end_list();
  }
};

// ---- the two short modes ------------------------------------------------------------------

void period_check(Request& req, File& journal, const std::string& period) {
  const std::string day = item(req, "day");
  journal.open_input();
  Record& m = journal.rec;
  m.put(mv::FECHA, period + (day == "99" ? "00" : day));
  if (!journal.start(2, day == "99" ? Relation::Greater : Relation::Equal, 6)) req.fail_kq1("08");
  req.line("\"PROCESO TERMINADO\"");
  journal.close();
  req.end_list();
}

// The first day of the period, from day 01, that has journal lines.
void next_posting_day(Request& req, File& journal, const std::string& period) {
  journal.open_input();
  Record& m = journal.rec;
  for (int d = 1; d <= kLastDay; ++d) {
    m.put(mv::FECHA, period + digits(d, 2));
    if (journal.start(2, Relation::Equal, 6)) {
      req.line(one_element_list("CONSULTA", JsonElement(Values::AsStored).pair("FECHA", period + digits(d, 2))));
      break;
    }
  }
  journal.close();
  req.end_list();
}

void work(Request& req) {
  const std::string folder(rtrim(req.item("path-piece")));
  NameField control_name = req.company_root();
  control_name.append_path_item(folder);
  control_name.append("KQ-REGCONT.DAT");
  File regcont(req, rec::REGCONT, control_name);
  regcont.open_input();
  if (!regcont.next()) regcont.check(Status('1', '0'));
  regcont.close();
  const std::string period = regcont.rec.str(rec::regcont::ANO) + regcont.rec.str(rec::regcont::MES_CONTROL);

  // The lot of the request; a missing one leaves the lot blank.
  File lotes(req, rec::ARCHIVO_LOTES, req.company_name(rec::ARCHIVO_LOTES.default_name));
  lotes.open_input();
  if (!lotes.read_by_key(req.item("lot"))) lotes.rec.clear();
  lotes.close();

  NameField journal_name = req.server_name();
  journal_name.put_at_first_blank('\\');
  journal_name.append_item(rtrim(req.company_dir()));
  journal_name.append_path_item(folder);
  journal_name.append("KQ-ARCHMOV.DAT");
  File journal(req, rec::MOVIMIENTO_DIARIO, journal_name);

  const std::string mode = item(req, "mode");
  if (mode == "2") return next_posting_day(req, journal, period);
  if (mode != "3") return period_check(req, journal, period);
  Listing(req, regcont.rec, journal, lotes).run();
}

const Endpoint kBudgetIncomeFromLedger{kIdentifier,
                                       {kSessionKey, kCompanyDir, kPathPiece, {"mode", 1}, {"day", 2}, {"lot", 2},
                                        {"operator-selector", 4}, {"operator", 4}, {"replace", 1}},
                                       frames::kCompanyDescribed,
                                       work,
                                       {&rec::REGCONT, &rec::ARCHIVO_LOTES, &rec::MOVIMIENTO_DIARIO,
                                        &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PLAN_PRE, &rec::ARCHIVO_MAESTROS,
                                        &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_NUMERACION, &rec::INCONS,
                                        &rec::MOVIMIENTO_PRE},
                                       {answers::kList, answers::page(frame_pages::kListPage)},
                                       "Checks the period and lists the budget income of a month or day from the journal"};
}  // namespace

IPS_MODULE(kBudgetIncomeFromLedger)
