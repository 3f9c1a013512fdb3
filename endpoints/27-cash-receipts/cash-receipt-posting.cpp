// cash-receipt-posting: the cashier's cash-receipt screen.  One request does
// one job, chosen by its mode:
//   "2" the receipt preview: what the receipt pays (an invoice, a service
//       voucher or nothing), its amount, the receivable account and the two
//       journal lines of the receipt, answered as line objects;
//   "3" the journal balance of one third party and document;
//   "4" the second pass: the first line rebuilt for a named invoice and account;
//   "5" the voucher check: what is still to collect on one service voucher;
//   "6" the appointment check;
//   "7" the posting: the journal lines the screen sends ("LIN-001" to
//       "LIN-300"), each written to the journal and followed by the payment
//       recorded on its voucher or invoice, the appointment marked and the
//       invoice's co-payment lowered;
//   any other, the lot query: name, prefix and numbering mark of one lot.
// Only the posting writes.  The voucher number comes with the request; it is
// neither reserved nor advanced here (the journal's unique receipt key
// refuses a number used twice).
//
// A line whose journal entry is already on file (a receipt sent again) is
// left as stored and runs none of the follow-up steps, so a resent receipt
// records nothing twice.  A voucher whose five payment slots are taken
// refuses its line ("KQ-1" / "09") before the journal entry is written.  An
// invoice whose header has no room left in its payment table for the
// receipt's lines on it refuses the whole receipt before its first line
// ("KQ-2" / "09" / "TABLA DE ABONOS LLENA").  Nothing is undone after a
// failure: the lines posted before it stay.  The
// journal lines of a receipt are committed together up to the next line that
// changes another file (a voucher, an invoice, an appointment), and that
// line's journal entry is committed before its other file is changed, so that
// whatever a failure leaves is what it could also leave when every line was
// committed on its own.  The
// lines are not tested for balance, and the payment reference (item 14) is
// stored nowhere.
#include <string>

#include "endpoints/27-cash-receipts/cash-receipt.h"
#include "frame/json.h"
#include "records/archivo-citas.h"
#include "records/archivo-costo.h"
#include "records/archivo-lotes.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "routines/common/con003-operator-name-lookup.h"

namespace {
using namespace ips;
using namespace ips::cash_receipt;
using receipts::Profile;
namespace fs = rec::factura_servicios;
namespace nu = rec::numeracion;
namespace mv = rec::movimiento_diario;

constexpr const char* kIdentifier = "cash-receipt-posting";

// ---- answers ----

// The 15-character amount: eleven whole positions (leading zeros blank), the
// point, two decimals and "-" for a negative amount; zero is all blanks.
std::string edited(const Decimal& v) {
  const Decimal kept = kept_in(v, 13, 2);
  return edited_amount(kept, 11) + (kept.negative() ? "-" : " ");
}

// The six-character percentage: two whole positions, the point, three
// decimals; zero is all blanks.
std::string edited_percent(const Decimal& v) { return v.is_zero() ? std::string(6, ' ') : edit(v, "ZZ.999"); }

// The 499-character line object.
struct LineObject {
  std::string invalid = "  ", account_key = std::string(12, ' '), account_name = std::string(30, ' '),
              cost = "    ", cost_name = std::string(20, ' '), nit = std::string(10, ' '),
              nit_name = std::string(50, ' '), letter = " ", docum = std::string(6, ' '),
              value = std::string(15, ' '), base = std::string(15, ' '), detail = std::string(50, ' '),
              doc_type = " ", due = std::string(6, ' '), flow = std::string(11, ' '), copay = std::string(9, ' '),
              refer = std::string(6, ' ');

  // The line's own values (the names and the preview's values stay).
  void take(const Record& e) {
    cost = e.str(entry::COSTO);
    nit = e.str(entry::NIT);
    letter = e.str(entry::LETRA);
    docum = e.str(entry::DOCUM);
    value = edited(e.num(entry::VALOR));
    base = edited(e.num(entry::BASE));
    detail = e.str(entry::DETALLE);
    doc_type = e.str(entry::LETRA_DOC);
    due = e.str(entry::VENCE);
    flow = e.str(entry::FLUJO);
  }
  std::string text(char separator) const {
    JsonElement j;
    j.pair("SW_INVALID", invalid, 2)
        .pair("CODIGO_CONTROL", account_key, 12)
        .pair("DESCRIP_CODIGO", account_name, 30)
        .pair("COSTO", cost, 4)
        .pair("DESCRIP_COSTO", " " + cost_name, 21)
        .pair("NIT", nit, 10)
        .pair("DESCRIP_NIT", nit_name, 50)
        .pair("SUCURSAL", letter, 1)
        .pair("DOCUM", docum, 6)
        .pair("VALOR", "   " + value, 18)
        .pair("BASE_RET", base, 15)
        .pair("DETALLE", " " + detail, 51)
        .pair("TIPO_DOC", doc_type, 1)
        .pair("FECHA_VENCE", due, 6)
        .pair("FLUJO", flow, 11)
        .pair("COPAGO_NUM", copay, 9)
        .pair("REFER", refer, 6);
    return j.text(separator);
  }
};

bool invoice_letter(char c) { return c >= 'O' && c <= 'Z'; }
// A date YYYYMMDD counts as set when its month is not zero.
bool month_set(std::string_view date8) { return digit_value(date8[4]) * 10 + digit_value(date8[5]) != 0; }
Decimal add14(const Decimal& a, const Decimal& b) { return kept_in(a + b, 14, 2); }

// The voucher balance: the voucher's lines, VAT and discount for kinds "C" and
// "E" and the three settlement third parties, else its co-payment; plus the
// payments of slots 1 to 5 (negative).
Decimal voucher_balance(const Record& v) {
  const char kind = v.get(fs::FACTURA)[0];
  const std::string nit = unsigned_image(v.get(fs::NIT));
  Decimal total;
  if (kind == 'C' || kind == 'E' || nit == "0000009999" || nit == "2222222222" || nit == "0000009998") {
    for (int n = 1; n <= fs::kItemLines; ++n) total = add14(total, v.num(fs::VLR(n)));
    total = add14(total, v.num(fs::VLR_IVA));
    total = add14(total, -v.num(fs::VALOR_DES));
  } else {
    total = v.num(fs::COPAGO_ESTIM);
  }
  for (int k = 1; k <= 5; ++k) total = add14(total, v.num(fs::VLR_ABON_SALUD(k)));
  return total;
}

// The header's qualifying payments (kind "?R" but not "GR") while the pending
// co-payment stays above zero and, with a cut-off date, up to that date.
Decimal qualifying_payments(const Record& h, const Decimal& copay, long long cutoff) {
  Decimal sum;
  for (int n = 1; n <= 20; ++n) {
    const std::string kind = h.str(nu::CLASE_ABON(n));
    if (kind[0] == 'G' || kind[1] != 'R' || copay.is_zero() || !(copay + sum > Decimal())) continue;
    if (cutoff != 0 && h.num(nu::FECHA_ABON(n)).to_int() > cutoff) continue;
    sum = whole9(sum + h.num(nu::VLR_ABON(n)));
  }
  return sum;
}

// The header's entry total: payment entries 1 to `entries` and value-table entries 1 to 10.
Decimal entry_total(Decimal total, const Record& h, int entries) {
  for (int n = 1; n <= entries; ++n) {
    total = add14(total, h.num(nu::VLR_ABON(n)));
    if (n < 11) total = add14(total, h.num(nu::VLR_FACT(n)));
  }
  return total;
}

// ---- mode "1": the lot query ----

void lot_query(Receipt& r) {
  Request& req = r.req;
  File lotes(req, rec::ARCHIVO_LOTES, req.company_name(rec::ARCHIVO_LOTES.default_name));
  lotes.open_input();
  std::string name = fit("Recibo de caja", 30), prefix = "  ", mark = " ";
  if (lotes.read_by_key(req.item("lot"))) {
    name = lotes.rec.str(rec::lotes::NOMBRE);
    prefix = lotes.rec.str(rec::lotes::CODIGO);
    mark = lotes.rec.str(rec::lotes::CONSECUTIVO);
  }
  send(req, "{\"CONSULTA\":[");
  JsonElement e;
  e.pair("NOMBRE_LOTE", name, 30, {.after_colon = 1}).pair("PREFIJO_LOTE", prefix, 2).pair("CONSEC_LOTE", mark, 1);
  send(req, e.closed());
  send(req, "]}");
  lotes.close();
  req.end_list();
}

// ---- mode "2": the receipt preview ----

// The detail of a voucher's receipt line: the voucher's invoice and the
// patient's surnames and first name, each placed at the first run of blanks
// long enough for it.
std::string patient_detail(std::string_view invoice, const Record& p) {
  std::string d = fit(invoice, 50);
  auto over_blanks = [&](std::string_view piece) {
    const size_t at = d.find(std::string(piece.size(), ' '));
    if (at != std::string::npos) d.replace(at, piece.size(), piece);
  };
  over_blanks("*");
  over_blanks(p.get(rec::pacientes::_1ER_APEL));
  over_blanks("**");
  over_blanks(p.get(rec::pacientes::_2DO_APEL));
  over_blanks("**");
  over_blanks(p.get(rec::pacientes::_1ER_NOM));
  replace_all(d, '*', ' ');
  return d;
}

struct Preview {
  File numeracion, terceros, pacientes, maestros, costo;
  Record voucher{rec::FACTURA_SERVICIOS};
  bool header_read = false;  // numeracion.rec holds the invoice header of the receipt
  Decimal amount;            // the receipt amount, nine whole digits
  long long cutoff = 0;
  std::string copay = std::string(9, ' ');

  explicit Preview(Request& req)
      : numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name()),
        pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name()),
        maestros(req, rec::ARCHIVO_MAESTROS, req.company_name(rec::ARCHIVO_MAESTROS.default_name)),
        costo(req, rec::ARCHIVO_COSTO, req.company_name(rec::ARCHIVO_COSTO.default_name)) {
    voucher.initialize();
    numeracion.rec.initialize();
  }
};

// The cut-off date of the invoice's payments: the second date, or the first
// one moved on a month (the day kept), or none.
long long cutoff_date(const Record& h) {
  const std::string second = h.str(nu::FECHA_PRE), first = h.str(nu::FECHA_RET);
  if (month_set(second)) return h.num(nu::FECHA_PRE).to_int();
  if (!month_set(first)) return 0;
  long long year = h.num(nu::FECHA_RET).to_int() / 10000, month = h.num(nu::FECHA_RET).to_int() / 100 % 100,
            day = h.num(nu::FECHA_RET).to_int() % 100;
  if (++month > 12) month = 1, ++year;
  return (year % 10000) * 10000 + month * 100 + day;
}

// What the receipt pays and its amount (the document lookup and its checks).
void find_document(Receipt& r, Preview& p) {
  Request& req = r.req;
  const std::string document = r.item("document");
  const char letter = document[0];
  if (invoice_letter(letter)) {
    if (!p.numeracion.read_by_key(document)) req.fail_kq1("01");
    p.header_read = true;
    const Record& h = p.numeracion.rec;
    p.voucher.set(fs::NIT, h.num(nu::NIT_NUM));
    const Decimal copay = copay_of(h);
    p.copay = unsigned_image(h.get(nu::COPAGO_NUM));
    p.cutoff = cutoff_date(h);
    p.amount = whole9(copay + qualifying_payments(h, copay, p.cutoff));
  } else if (document.substr(1) != "999999") {
    routines::Con003Block op;
    op.server = r.server_prefix();
    op.operator_code = r.item("operator");
    routines::CON003(req, op);
    if (text_to_unsigned_whole(op.code).to_int() > 0) req.fail("KQ-2", op.code, op.message);
    const std::string key = r.item("voucher-prefix") + as_digit(r.item("voucher-class")[0]) + document.substr(1);
    File facturas(req, rec::FACTURA_SERVICIOS, r.vouchers_name(key, letter));
    facturas.open_input();
    if (!facturas.read_by_key(key)) req.fail_kq1("01");
    p.voucher = facturas.rec;
    facturas.close();
    p.amount = Decimal();

    // The voucher's checks and balance.
    const Record& v = p.voucher;
    const char kind = v.get(fs::FACTURA)[0];
    if (kind == 'E' && v.num(fs::FECHA).to_int() < 20060601) req.fail_kq1("49");
    if (kind != 'C' && kind != 'E') {
      const bool found = p.numeracion.read_by_key(v.get(fs::FACTURA));
      if ((!found || p.numeracion.rec.get(nu::ESTADO_NUM) == "1") && letter != 'D') req.fail_kq1("70");
      p.header_read = found;
      if (!found) p.numeracion.rec.initialize();
    }
    const Decimal balance = voucher_balance(v);
    if (!(balance > Decimal())) req.fail_kq1("16");
    // The receipt collects the whole balance: the header's entries change nothing more.
    p.amount = whole9(balance);
    return;
  }
  // Invoice and no document: a zero amount takes the header's entry total.
  if (p.amount.is_zero() && p.header_read) p.amount = whole9(entry_total(Decimal(), p.numeracion.rec, 30));
  if (!(p.amount > Decimal()) && !invoice_letter(letter) && r.accounts.scheme != '4' && r.accounts.scheme != '6')
    req.fail_kq1("07");
}

receipts::ChoiceInput header_input(const Receipt& r, const Record& h, bool header_read, char letter, int group) {
  receipts::ChoiceInput in;
  in.letter = letter;
  in.group = group;
  in.company_tax_number = r.company_nit;
  if (header_read) {
    in.second_date_set = month_set(h.str(nu::FECHA_PRE));
    in.header_code = h.str(nu::COSTO_NUM);
    in.header_auxiliary = h.str(nu::CTAPIC_NUM);
    in.invoice_third_party = h.num(nu::NIT_NUM);
  }
  return in;
}

// The names of a line's account, cost centre and third party (blank when not on file).
void look_up_names(Preview& p, const Record& e, LineObject& o) {
  o.account_key = e.str(entry::CUENTA) + "4";
  o.account_name = p.maestros.read_by_key(o.account_key) ? p.maestros.rec.str(rec::maestros::NOMBRE)
                                                          : std::string(30, ' ');
  o.cost_name =
      p.costo.read_by_key(e.get(entry::COSTO)) ? p.costo.rec.str(rec::costo::NOMBRE) : std::string(20, ' ');
  o.nit_name =
      p.terceros.read_by_key(e.get(entry::NIT)) ? p.terceros.rec.str(rec::terceros::NOMBRE) : std::string(50, ' ');
}

void preview(Receipt& r) {
  Request& req = r.req;
  Preview p(req);
  p.numeracion.open_input();
  p.terceros.open_input();
  p.pacientes.open_input();
  p.maestros.open_input();
  p.costo.open_input();
  find_document(r, p);

  // The third party and the receivable account of line 1.
  const std::string document = r.item("document");
  const char letter = document[0];
  int group = 90;
  if (p.terceros.read_by_key(p.voucher.get(fs::NIT))) group = static_cast<int>(p.terceros.rec.whole(rec::terceros::GRUPO));
  receipts::Choice choice = receipts::choose_receivable(
      Profile::Preview, r.accounts, r.clients, header_input(r, p.numeracion.rec, p.header_read, letter, group));

  // Line 1 credits the account, line 2 debits the cash account.
  Record one = empty_entry();
  one.put(entry::CUENTA, choice.account);
  if (choice.cash_flow_112) one.put(entry::FLUJO, "112");
  one.put(entry::NIT, unsigned_image(p.voucher.get(fs::NIT)));
  one.put(entry::LETRA, std::string(1, letter));
  one.put(entry::DOCUMENTO, document.substr(1) + " ");
  one.put(entry::COSTO, "0000");
  one.set(entry::VALOR, Decimal(-p.amount.to_int() * 100, 2));
  if (std::string_view("POQRSU").find(letter) != std::string_view::npos) {
    one.put(entry::DETALLE, "ABONO HOSPITALIZACION");
  } else if (letter == 'C' || letter == 'E' || letter == 'D') {
    Record& patient = p.pacientes.rec;
    if (!p.pacientes.read_by_key(p.voucher.get(fs::ID_HISTORIA))) patient.clear();
    one.put(entry::DETALLE, patient_detail(p.voucher.get(fs::FACTURA), patient));
    one.put(entry::LETRA_DOC, std::string(1, p.voucher.get(fs::LLAVE)[2]));
  } else {
    one.put(entry::DETALLE, "CANCELA COMPROBANTE DE VENTA");
  }
  Record two = one;
  two.put(entry::CUENTA, r.accounts.cash);
  two.set(entry::VALOR, Decimal(p.amount.to_int() * 100, 2));
  two.put(entry::FLUJO, "*");

  send(req, "{\"CONSULTA\":[");
  LineObject o;
  o.invalid = choice.invalid ? "8K" : "  ";
  o.copay = p.copay;
  o.refer = "EFECTV";
  look_up_names(p, one, o);
  o.take(one);
  send(req, o.text(','));
  look_up_names(p, two, o);
  o.take(two);
  send(req, o.text(' '));
  send(req, "]}");
  p.numeracion.close();
  p.terceros.close();
  p.pacientes.close();
  p.maestros.close();
  p.costo.close();
  req.end_list();
}

// ---- mode "3": the journal balance ----

void journal_balance(Receipt& r) {
  Request& req = r.req;
  File journal(req, rec::MOVIMIENTO_DIARIO, r.journal_name());
  journal.open_input();
  const std::string key = digits(text_to_unsigned_whole(r.item("third-party")).to_int(), 10) + r.item("balance-document");
  const std::string date = r.item("voucher-date");
  journal.rec.put(mv::LLAVE_3, key);
  if (!journal.start(3, Relation::GreaterEqual)) req.fail_kq1("01");
  Decimal total;
  std::string answered = std::string(15, ' '), due = std::string(6, ' ');
  while (journal.next() && journal.rec.get(mv::LLAVE_3) == key) {
    total = add14(total, journal.rec.num(mv::VALOR));
    answered = edited(total);
    if (journal.rec.str(mv::FECHA_ULT) > date) due = journal.rec.str(mv::FECHA_ULT);
  }
  journal.close();
  send(req, one_element_list("CONSULTA", JsonElement(Values::AsStored)
                                             .pair("VALOR", edited(-total))
                                             .pair("TOTAL_FACT", answered)
                                             .pair("FECHA_VENCE", json_text(due))));
  req.end_list();
}

// ---- mode "4": the second pass ----

// The first line's account must be of the chart's shape and on file, and not
// marked "*" ("01" and "13").
void first_line_account_check(Receipt& r, File& maestros, const std::string& account, LineObject& o) {
  const std::string main = account.substr(0, 4), sub = account.substr(4, 2), aux = account.substr(6, 5);
  if (main == "0000" || is_blank(main) || !all_digits(main) || main < "1000" || sub == "00" || is_blank(sub) ||
      aux == "00000" || is_blank(aux) || (main == r.accounts.account_group && sub == "10"))
    r.req.fail_kq1("01");
  if (!maestros.read_by_key(account + "4")) r.req.fail_kq1("01");
  o.account_name = maestros.rec.str(rec::maestros::NOMBRE);
  if (o.account_name[0] == '*') r.req.fail_kq1("13");
}

void second_pass(Receipt& r) {
  Request& req = r.req;
  File numeracion(req, rec::ARCHIVO_NUMERACION, r.headers_name());
  File maestros(req, rec::ARCHIVO_MAESTROS, r.masters_name());
  numeracion.open_input();
  maestros.open_input();
  const std::string start = r.item("first-line-account");
  std::string account = start;
  if (!numeracion.read_by_key(r.item("second-document"))) req.fail_kq1("01");
  const Record& h = numeracion.rec;
  bool invalid = false;
  const receipts::SchemeAccounts& s = r.accounts;
  if (r.invoice_control && (start.substr(0, 4) == s.receivable_1 || start.substr(0, 4) == s.receivable_2 ||
                            start == s.third_party) &&
      start.substr(4, 2) != s.subaccount) {
    // The group of the invoice's third party (90 when not on file).
    File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
    terceros.open_input();
    const int group = terceros.read_by_key(unsigned_image(h.get(nu::NIT_NUM)))
                          ? static_cast<int>(terceros.rec.whole(rec::terceros::GRUPO))
                          : 90;
    terceros.close();
    receipts::ChoiceInput in = header_input(r, h, true, r.item("second-letter")[0], group);
    in.start_account = start;
    receipts::Choice c = receipts::choose_receivable(Profile::SecondPass, s, r.clients, in);
    account = c.account;
    invalid = c.invalid;
  }
  LineObject o;
  first_line_account_check(r, maestros, account, o);

  const Decimal copay = copay_of(h);
  Decimal total;
  if (std::string_view("PTOQRSUVWXYZ").find(h.get(nu::LLAVE)[0]) != std::string_view::npos)
    total = kept_in(copay + qualifying_payments(h, copay, 0), 14, 2);
  else
    total = entry_total(Decimal(), h, 20);
  Record one = empty_entry();
  one.put(entry::CUENTA, account);
  one.set(entry::VALOR, total);
  o.take(one);
  o.account_key = account + "4";
  o.copay = unsigned_image(h.get(nu::COPAGO_NUM));
  o.cost_name = std::string(20, ' ');
  o.nit_name = std::string(50, ' ');
  o.invalid = invalid ? "8K" : "  ";
  send(req, "{\"CONSULTA\":[");
  send(req, o.text(','));
  send(req, JsonElement(Values::AsStored)
                .pair("PORCENT_MAE",
                      edited_percent(maestros.rec.num(rec::maestros::PORCENT)))
                .text(','));
  send(req, LineObject().text(' '));
  send(req, "]}");
  numeracion.close();
  maestros.close();
  req.end_list();
}

// ---- mode "5": the voucher check ----

void voucher_check(Receipt& r) {
  Request& req = r.req;
  const std::string second = r.item("second-document");
  std::string key = r.item("voucher-prefix") + as_digit(r.item("second-class")[0]) + second.substr(1);
  key[8] = as_digit(key[8]);
  File facturas(req, rec::FACTURA_SERVICIOS, r.vouchers_name(key, second[0]));
  facturas.open_input();
  const bool found = facturas.read_by_key(key);
  facturas.close();
  if (!found) req.fail_kq1("01");
  const Record& v = facturas.rec;
  if (v.get(fs::NIT) != fit(r.item("third-party"), 10)) req.fail_kq1("06");
  if (std::string_view("ABDFGHIJKLMNOPQRSTVWXYZ").find(v.get(fs::FACTURA)[0]) != std::string_view::npos)
    req.fail_kq1("71");
  const Decimal balance = voucher_balance(v);
  if (!(balance > Decimal())) req.fail_kq1("07");

  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  pacientes.open_input();
  std::string detail(50, ' ');
  if (pacientes.read_by_key(v.get(fs::ID_HISTORIA)) && !is_blank(pacientes.rec.get(rec::pacientes::NOMBRE)))
    detail = pacientes.rec.str(rec::pacientes::NOMBRE).substr(0, 50);
  pacientes.close();
  send(req, one_element_list("CONSULTA",
                             JsonElement().pair("DETALLE", detail, detail.size()).pair("VALOR", edited(-balance))));
  req.end_list();
}

// ---- mode "6": the appointment check ----

void appointment_check(Receipt& r) {
  File citas(r.req, rec::ARCHIVO_CITAS, r.appointment_name());
  citas.open_input();
  const bool found = citas.read_by_key(r.req.item("appointment"));
  citas.close();
  if (!found) r.req.fail_kq1("9F");
  r.req.end_list();
}

void work(Request& req) {
  Receipt r(req);
  switch (r.mode()) {
    case '2': return preview(r);
    case '3': return journal_balance(r);
    case '4': return second_pass(r);
    case '5': return voucher_check(r);
    case '6': return appointment_check(r);
    case '7': return post_receipt(r);
    default: return lot_query(r);
  }
}

const Endpoint kCashReceiptPosting{
    kIdentifier,
    {kSessionKey, kCompanyDir, {"journal-folder", 9}, {"mode", 1}, {"lot", 2}, {"voucher-class", 1},
     {"voucher-prefix", 2}, {"document", 7}, {"second-document", 7}, {"first-line-account", 11},
     {"second-letter", 1}, {"voucher-number", 6, true}, {"operator", 4}, {"payment-reference", 20},
     {"balance-document", 7}, {"third-party", 10}, {"voucher-date", 6, true}, {"second-class", 1},
     {"appointment", 48}},
    frames::newest({.missing = missing::kq2_identified(missing::kUsers),
                    .config_zero_test = true,
                    .empty_config_missing = true,
                    .all_slashes = true,
                    .company_record = true,
                    .description_names = true,
                    .company_required = true}),
    work,
    {&rec::ARCHIVO_LOTES, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PACIENTES,
     &rec::ARCHIVO_MAESTROS, &rec::ARCHIVO_COSTO, &rec::ARCHIVO_RESTRICCION, &rec::FACTURA_SERVICIOS,
     &rec::MOVIMIENTO_DIARIO, &rec::ARCHIVO_CITAS, &rec::ARCHIVO_USUARIOS},
    {answers::kList, answers::page(frame_pages::kListPage)},
    "Serves the cashier's cash-receipt screen: lot query, preview, journal balance and posting"};

}  // namespace

IPS_MODULE(kCashReceiptPosting)
