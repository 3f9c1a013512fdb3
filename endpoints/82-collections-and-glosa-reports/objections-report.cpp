// objections-report: the invoices of a period with their receivable figures
// and the state of the payers' objections (glosas) raised against them, one
// "informe" object per invoice, in the order of customer group, customer name
// and invoice.
//
// The request works in three passes over a work file of its own:
//   1. the header pass reads the invoice headers from the first date on (by
//      the admission date), keeps the closed ones of the period that pass the
//      filing, quarter, capitation and customer-group rules, and writes one
//      work record each: dates, value, the movement columns by reason code,
//      the balance base;
//   2. the objection pass reads the objections of the period by their date
//      and keeps, in the work record of each one's invoice, the first date of
//      each state of its lines and the totals of their values;
//   3. the output pass reads the work file in key order and answers one line
//      per record that the quarter's cut-off and the balance rules keep.
// Every line goes out with NUL bytes and backslashes made blanks and
// slashes and its letters through KQ-LETTER.  Nothing in the data store
// changes.
//
// Where the system was plainly wrong or left it open: each quarter closes at
// the end of the quarter before it (December 31 of the year before, March 31,
// June 30, September 30); the list ends with a blank closing object, not the
// last line again; a stored value that would break its JSON string goes out
// as the lists' value rule has it; the related code of a customer whose
// related third party is missing falls back to the work record's.  The work
// file carries a part of its own in its name and is removed at the end.
#include <string>

#include "endpoints/shared/aging.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/setting_lists.h"
#include "records/archivo-glosas.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-informe.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace g = rec::glosas;
namespace t = rec::terceros;
namespace w = rec::temporal_informe;
using aging::two_digits;

constexpr const char* kIdentifier = "objections-report";

// The line conversion of every line: NUL bytes and backslashes, then
// KQ-LETTER over the line and 24 blanks, of which the first 1000 stay.
void letter_line(std::string& line) {
  routines::convert_answer_line_in_place(line);
  line.resize(1000);
}
constexpr ListForm kForm{.close_on_same_line = true, .line_width = 1000, .convert = letter_line};

// The movement codes by column.
bool payment_code(std::string_view c) { return one_of(c, {"BP", "BA", "BT"}); }
bool receipt_code(std::string_view c) { return one_of(c, {"1R", "2R", "3R", "4R", "5R", "6R", "7R", "8R"}); }
bool objected_code(std::string_view c) {
  return one_of(c, {"GT", "GP", "GA", "GL", "GB", "GD", "GF", "GG", "GH", "GI", "GJ", "GK",
                    "GM", "GN", "GO", "GQ", "GR", "GS", "GU", "GV", "GW", "GX", "GY", "GZ"});
}
bool answer_code(std::string_view c) {
  return one_of(c, {"1G", "2G", "3G", "4G", "5G", "6G", "7G", "8G", "9G", "CG", "5K", "50", "40", "4S"});
}

// What the three passes share of the request.
struct Report {
  Request& req;
  const std::string first = fit(req.item("first-date"), 8);
  const std::string last = fit(req.item("last-date"), 8);
  const std::string cut = fit(req.item("cut-off-date"), 8);
  const std::string group_filter = fit(req.item("customer-group"), 2);
  const char filing = fit(req.item("filing-option"), 1)[0];
  const int quarter = digit_value(fit(req.item("quarter"), 1)[0]);
  const char unfiled = fit(req.item("unfiled-option"), 1)[0];
  const char company_type = req.company().get(rec::usuarios::TIPO_EMPRESA)[0];
  const Decimal company_nit = req.company().num(rec::usuarios::NIT);
  const long long last_day = aging::day_number(last);
  const std::string today = req.date().substr(2, 6);  // YYMMDD
  // The two companies whose own answer code counts as a payment.
  const bool reason_3g_company = aging::same(aging::number_setting("reason-3g-company-tax-number"), company_nit);
  const bool reason_3z_company = aging::same(aging::number_setting("reason-3z-company-tax-number"), company_nit);

  File numeracion{req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name)};
  File terceros{req, rec::ARCHIVO_TERCEROS, req.third_party_name()};
  File glosas{req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name)};
  File temp{req, rec::ARCHIVO_TEMPORAL_INFORME, aging::work_file_name(req)};

  explicit Report(Request& r) : req(r) {
    numeracion.error_text = rec::ARCHIVO_NUMERACION.name;
    terceros.error_text = rec::ARCHIVO_TERCEROS.name;
    glosas.error_text = rec::ARCHIVO_GLOSAS.name;
    temp.remove_at_end = true;
  }

  // ---- the header pass ----

  bool taken_header() const {
    const Record& h = numeracion.rec;
    if (two_digits(h.get(n::MES_RET)) == 0 || h.get(n::ESTADO_NUM) != "1") return false;
    if (h.get(n::FECHA_RET) < first || h.get(n::FECHA_RET) > last) return false;
    if (h.num(n::FACTCAPIT_NRO) > Decimal::whole(0) && h.get(n::FACTCAPIT_NUM) != h.get(n::LLAVE_NUM)) return false;
    if (h.get(n::FECHA_PRE) > last) return false;
    if (h.get(n::PREFIJO) == "E") return false;
    const bool unfiled_header = two_digits(h.get(n::MES_PRE)) == 0;
    if (filing == 'N' && unfiled != 'S' && unfiled_header) return false;
    if (quarter >= 1 && quarter <= 4 && two_digits(h.get(n::MES_RET)) == 3 * quarter && unfiled_header) return false;
    return true;
  }

  // The customer's group by the rules of the report; empty when the invoice
  // is left out.
  std::string customer_group() {
    Record& c = terceros.rec;
    c.set(t::NIT, numeracion.rec.num(n::NIT_NUM));
    std::string group = terceros.read() ? c.str(t::GRUPO) : "90";
    const int number = two_digits(group);
    if ((company_type == '4' || company_type == '6') && number >= 41 && number <= 46) group = "31";
    if (one_of(two_digits(group), {24, 26, 27, 28, 30, 32, 34, 72, 84, 90})) return "";
    if (group_filter != "**" && group_filter != group) return "";
    return group;
  }

  static bool one_of(int v, std::initializer_list<int> set) {
    for (int s : set)
      if (v == s) return true;
    return false;
  }

  void header_pass(bool* taken) {
    while (numeracion.next()) {
      if (!taken_header()) continue;
      Record& r = temp.rec;
      r.initialize();
      const std::string group = customer_group();
      if (group.empty()) continue;
      const Record& c = terceros.rec;
      if (ips::one_of(std::string_view(group), {"31", "38", "39", "46"}))
        r.put(w::TIPO_ID, listed_number(Request::setting("de-customer-tax-numbers", ""), c.num(t::NIT)) ? "DE" : "MU");
      else
        r.put(w::TIPO_ID, "NI");
      r.set(w::GRUPO, aging::recoded_group(company_type, two_digits(group)));
      r.put(w::NOMBRE, c.get(t::NOMBRE).substr(0, 40));
      r.put(w::CIUDAD, c.get(t::CIUDAD));
      r.put(w::CODIGO, c.get(t::NIT_FACTURA));
      r.put(w::FECHA_PRES, numeracion.rec.get(n::FECHA_PRE));
      write_work_record();
      *taken = true;
    }
  }

  void write_work_record() {
    const Record& h = numeracion.rec;
    Record& r = temp.rec;
    Decimal value;
    for (int i = 1; i <= n::kMonths; ++i) value = value + h.num(n::VLR_FACT(i));
    r.set(w::VALOR_FACT, value);
    r.put(w::FACTURA, h.get(n::LLAVE_NUM));
    r.put(w::FECHA_FACT, h.get(n::FECHA_RET));
    r.put(w::FECHA_PRES, h.get(n::FECHA_PRE));
    r.set(w::DIAS, two_digits(h.get(n::MES_PRE)) == 0 ? 0 : last_day - aging::day_number(h.get(n::FECHA_PRE)));
    Decimal base = h.num(n::COPAGOS_NUM).abs();
    if (h.num(n::COPAGO_NUM) > Decimal::whole(0) &&
        aging::same(aging::number_setting("special-company-tax-number"), company_nit))
      base = base + h.num(n::COPAGO_NUM);
    r.set(w::BASE_SALDO, base);
    r.put(w::MARCA, "N");
    for (int i = 1; i <= 20; ++i) reason_columns(i);
    r.set(w::ITEMS, 1);
    temp.write_must();
  }

  void add(const Field& f, const Decimal& v) { temp.rec.set(f, temp.rec.num(f) + v); }

  // Entry i of the header: its period's value up to the last month into the
  // periods' column, and its movement into the column of its code.
  void reason_columns(int i) {
    const Record& h = numeracion.rec;
    Record& r = temp.rec;
    const std::string date(h.get(n::FECHA_ABON(i)));
    const bool real = date > "00000000";
    const bool period_in = i <= n::kMonths && h.get(n::FECHA_FACT(i)) <= std::string_view(last).substr(0, 6);
    auto dated = [&] {
      if (real) r.put(w::FECHA_MOV, date);
    };
    if (date > cut) {
      if (real && period_in) add(w::VALOR_PERIODO, h.num(n::VLR_FACT(i)));
      return;
    }
    if (period_in) {
      add(w::VALOR_PERIODO, h.num(n::VLR_FACT(i)));
      dated();
    }
    const std::string_view code = h.get(n::CLASE_ABON(i));
    const Decimal amount = h.num(n::VLR_ABON(i));
    if (payment_code(code) || receipt_code(code)) {
      add(w::ABONOS, amount);
      if (payment_code(code)) r.put(w::MARCA, "S");
      dated();
      return;
    }
    if (objected_code(code)) {
      add(w::GLOSADO, amount);
      dated();
      return;
    }
    for (auto [company, own] : {std::pair{reason_3g_company, "3G"}, std::pair{reason_3z_company, "3Z"}}) {
      if (!company) continue;
      if (code == own) {
        add(w::ABONOS, amount);
        dated();
      }
      return;
    }
    if (answer_code(code)) {
      add(w::RESPUESTAS, amount);
      dated();
    }
  }

  // ---- the objection pass ----

  void objection_pass() {
    Record& o = glosas.rec;
    o.put(g::FECHA, first);
    if (!glosas.start(4, Relation::GreaterEqual)) return;
    while (glosas.next()) {
      if (o.get(g::FECHA) < first || o.get(g::FECHA) > last) continue;
      if (!temp.read_by_key(o.get(g::CTA), 1)) continue;
      for (int i = 1; i <= 12; ++i)
        for (int j = 1; j <= 5; ++j) state_rule(i, j);
      temp.rewrite_must();
    }
  }

  void first_date(int j, std::string_view date) {
    if (two_digits(temp.rec.get(w::FECHA_ESTADO(j)).substr(4, 2)) == 0) temp.rec.put(w::FECHA_ESTADO(j), date);
  }

  void state_rule(int i, int j) {
    const Record& o = glosas.rec;
    const Decimal objected = o.num(g::VLRGLOSA(i, j)), accepted = o.num(g::VLRACEPT(i, j)),
                  answered = o.num(g::VLRRESPU(i, j));
    const Decimal zero;
    const bool objected_above = objected > zero, either_above = accepted > zero || answered > zero;
    switch (j) {
      case 1:
        if (!objected_above) return;
        first_date(1, o.get(g::FECHA));
        temp.rec.put(w::FECHA_RECEP, o.get(g::FECHARECEP));
        add(w::TOTAL(1), objected);
        return;
      case 3:
        if (!objected_above) return;
        first_date(3, o.get(g::FECHARESP(i, j)));
        add(w::TOTAL(4), objected);
        return;
      default: {
        if (!either_above) return;
        first_date(j, o.get(g::FECHARESP(i, j)));
        const int k = j == 2 ? 2 : j == 4 ? 5 : 7;
        add(w::TOTAL(k), accepted);
        add(w::TOTAL(k + 1), answered);
        return;
      }
    }
  }

  // ---- the output pass ----

  // The quarter's closing date: the last day of the quarter before.
  std::string quarter_closing() const {
    const int year = 2000 + two_digits(today.substr(0, 2));
    switch (quarter) {
      case 1: return digits(year - 1, 4) + "1231";
      case 2: return digits(year, 4) + "0331";
      case 3: return digits(year, 4) + "0630";
      case 4: return digits(year, 4) + "0930";
      default: return digits(year, 4) + "    ";
    }
  }

  static std::string amount_18(const Decimal& v) { return edited_amount(v, 15); }
  static std::string zero_or_18(const Decimal& v) { return v.is_zero() ? fit("0", 18) : amount_18(v); }
  static std::string shown_date(std::string_view d) {
    std::string s = fit(d, 8);
    return s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2);
  }

  struct Values {
    std::string item, tipo_id, nit_entidad, nombre, nit_ips, prefijo, nro_fact, indic, valor, fecha_fact,
        fecha_pres, abonos, glosa, rta_glosa, saldo, estado, items;
  };

  static JsonElement line_of(const Values& v, bool blank) {
    auto val = [&](const std::string& s, std::string_view fixed) { return blank ? std::string() : fixed.empty() ? s : std::string(fixed); };
    JsonElement e;
    e.pair("tipo", val("", "2"), 1)
        .pair("item_reg", val(v.item, ""), 10)
        .pair("tipo_id", val(v.tipo_id, ""), 2)
        .pair("nit_entidad", val(v.nit_entidad, ""), 12)
        .pair("nombre_ips", val(v.nombre, ""), 50)
        .pair("tipo_ips", val("", "NI"), 2)
        .pair("nit_ips", val(v.nit_ips, ""), 12)
        .pair("tipo_cob", val("", "F"), 1)
        .pair("prefijo", val(v.prefijo, ""), 1)
        .pair("nro_fact", val(v.nro_fact, ""), 6)
        .pair("indic_fact", val(v.indic, ""), 1)
        .pair("valor_fact", val(v.valor, ""), 18)
        .pair("fecha_fact", val(v.fecha_fact, ""), 10, {.after_colon = 1})
        .pair("fecha_pres", val(v.fecha_pres, ""), 10)
        .pair("fecha_devo", "", 10)
        .pair("abonos", val(v.abonos, ""), 18)
        .pair("glosa", val(v.glosa, ""), 18)
        .pair("rta_glosa", val(v.rta_glosa, ""), 2)
        .pair("saldo", val(v.saldo, ""), 18)
        .pair("rta_cobjuri", val("", "NO"), 2)
        .pair("estado_fact", val(v.estado, ""), 1)
        .pair("conta_item", val(v.items, ""), 6);
    return e;
  }

  void output_pass(JsonList& list) {
    const std::string closing = quarter_closing();
    const bool state_company_1 = aging::same(aging::number_setting("objections-report-state-company-1"), company_nit);
    const bool state_company_2 = aging::same(aging::number_setting("objections-report-state-company-2"), company_nit);
    const std::string company_code = std::string(req.company().get(rec::usuarios::NIT)) + "  ";
    const Decimal zero;
    long long line = 0;
    Record& r = temp.rec;
    r.put(w::LLAVE, "00");
    if (!temp.start(0, Relation::GreaterEqual)) return;
    while (temp.next()) {
      const Decimal balance0 = kept_in(r.num(w::VALOR_PERIODO) + r.num(w::ABONOS) + r.num(w::GLOSADO) +
                                           r.num(w::RESPUESTAS) - r.num(w::BASE_SALDO), 14, 2);
      const Decimal payments = kept_in(r.num(w::ABONOS) + r.num(w::RESPUESTAS) - r.num(w::BASE_SALDO), 9, 0);
      const std::string moved(r.get(w::FECHA_MOV));
      const bool moved_after = moved > closing;
      if (filing != 'S' && !(r.get(w::FECHA_PRES) > closing) && !(r.num(w::FECHA_MOV) > zero && moved_after))
        continue;
      Decimal balance = balance0;
      if (balance.is_zero()) {
        if (!moved_after) continue;
        balance = moved > last ? r.num(w::VALOR_FACT) : zero;
      }
      ++line;

      Values v;
      v.item = edit(Decimal::whole(line), "ZZZZZZZZZZ");
      v.tipo_id = r.str(w::TIPO_ID);
      terceros.rec.set(t::NIT, r.num(w::CODIGO));
      const bool related = terceros.read();
      v.nombre = related ? terceros.rec.str(t::NOMBRE) : std::string(50, '*');
      const Decimal related_code = related ? terceros.rec.num(t::NIT_FACTURA) : zero;
      if (v.tipo_id == "MU")
        v.nit_entidad = fit(r.get(w::CIUDAD), 12);
      else if (v.tipo_id == "DE")
        v.nit_entidad = edit(r.num(w::DEPARTAMENTO), "ZZZZZZZZZZZZ");
      else
        v.nit_entidad = edit(related_code >= Decimal::whole(1) ? related_code : r.num(w::CODIGO), "ZZZZZZZZZZZZ");
      v.nit_ips = company_code;
      v.prefijo = r.str(w::PREFIJO);
      v.nro_fact = edit(r.num(w::NUMERO), "ZZZZZZ");
      v.valor = r.num(w::VALOR_FACT) > zero ? amount_18(r.num(w::VALOR_FACT)) : fit("0", 18);
      v.fecha_fact = shown_date(r.get(w::FECHA_FACT));
      v.fecha_pres = shown_date(r.get(w::FECHA_PRES));
      v.abonos = zero_or_18(payments.abs().rescaled(2));
      v.glosa = zero_or_18(r.num(w::GLOSADO).abs());
      v.rta_glosa = r.num(w::GLOSADO).is_zero() ? "NO" : "SI";
      v.saldo = balance > zero ? amount_18(balance) : fit("0", 18);
      v.items = r.str(w::ITEMS);

      // The invoice indicator, its rules in order.
      const std::string_view invoiced = r.get(w::FECHA_FACT);
      if (r.num(w::FECHA_MOV).is_zero() && balance > zero) v.indic = "I";
      if (invoiced > closing && balance > zero) v.indic = "I";
      if (invoiced <= closing && moved_after && balance >= zero) v.indic = "A";
      if (v.indic.empty()) v.indic = "I";
      if (r.get(w::MARCA) == "S") v.indic = "E";

      // The invoice state.
      auto empty = [](std::string_view d) { return d < std::string_view("1       "); };
      const std::string_view d2 = r.get(w::FECHA_ESTADO(2)), d3 = r.get(w::FECHA_ESTADO(3)),
                             d4 = r.get(w::FECHA_ESTADO(4)), d5 = r.get(w::FECHA_ESTADO(5));
      if (v.rta_glosa == "SI") {
        if (d3 > d2 && empty(d4))
          v.estado = "5";
        else if (d4 > d3 && empty(d5))
          v.estado = "6";
        else if (d5 > d4)
          v.estado = "6";
      }
      if (v.estado.empty()) v.estado = state_company_1 ? "0" : "2";
      if (state_company_2) v.estado = "0";

      list.add(line_of(v, false));
    }
  }

  void run() {
    numeracion.open_input();
    terceros.open_input();
    glosas.open_input();
    aging::open_empty(temp);

    numeracion.rec.put(n::FECHA_ING, first);
    if (!numeracion.start(7, Relation::GreaterEqual)) req.fail("KQ-2", "01", kIdentifier);
    bool taken = false;
    header_pass(&taken);
    if (!taken) {
      temp.close();
      numeracion.close();
      terceros.close();
      glosas.close();
      req.fail("KQ-2", "08", kIdentifier);
    }
    objection_pass();
    glosas.close();
    numeracion.close();

    JsonList list(req, "informe", kForm);
    output_pass(list);
    list.close(line_of(Values{}, true));
    temp.close();
    terceros.close();
    req.end_list();
  }
};

void work(Request& req) { Report(req).run(); }

const Endpoint kObjectionsReport{kIdentifier,
                                 {kSessionKey, kCompanyDir, kPathPiece, {"first-date", 8}, {"last-date", 8},
                                  {"cut-off-date", 8}, {"customer-group", 2}, {"filing-option", 1},
                                  {"quarter", 1, true}, {"unfiled-option", 1}, {"operator-code", 4}},
                                 frames::kCompanyCreatedKq2Described,
                                 work,
                                 {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_GLOSAS,
                                  &rec::ARCHIVO_TEMPORAL_INFORME},
                                 {answers::kList},
                                 "Lists a period's closed invoices by customer group with their objected amounts and states"};

}  // namespace

IPS_MODULE(kObjectionsReport)
