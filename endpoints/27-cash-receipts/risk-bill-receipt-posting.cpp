// risk-bill-receipt-posting: posts one receipt voucher of risk-contract
// invoices.  The voucher's identity travels in "datosh" (lot, operator,
// number, date), its lines as the form fields "LIN-001" to "LIN-900", one
// "|"-separated voucher line each.  In this order:
//   - the lines are read; a value, base, third party or budget document that
//     is no number refuses the receipt, naming the line, before any write;
//   - a company that settles receipts and pays a service voucher needs the
//     lot's record (its branch keys the voucher): without it the receipt is
//     refused before any write;
//   - the budget step: companies of class 4 and 6 post, per budget document,
//     the sum of their lines' values as budget income (PRE005X); the budget
//     movements stay when the journal fails later;
//   - the journal loop: one journal line per voucher line that carries an
//     account, never over a stored one (a line sent again is left as it is,
//     still counted in the line sequence and in the payee rule); the lines
//     that pay a receivable record the payment on the service voucher (one of
//     its slots 1 to 5, never twice for one line; full slots refuse the line
//     before its journal entry) or on the invoice header (an invoice header
//     without room in its payment table for the receipt's lines on it
//     refuses the receipt before any write, budget movements included);
//   - the answer: the payee of the voucher's last credit on cash, bank and a
//     few other accounts, in double quotes.
#include <optional>
#include <string>
#include <vector>

#include "endpoints/27-cash-receipts/receipt-accounts.h"
#include "frame/amount_text.h"
#include "frame/endpoint.h"
#include "frame/same_work.h"
#include "frame/setting_lists.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-correspon.h"
#include "records/archivo-costo.h"
#include "records/archivo-lotes.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "endpoints/27-cash-receipts/header-post.h"
#include "routines/budget/pre005x-budget-income-movement.h"
#include "routines/postings/receipt-settlement.h"
#include "records/movimiento-pre.h"
#include "records/saldos-pre.h"

namespace {
using namespace ips;
namespace mv = rec::movimiento_diario;

constexpr const char* kIdentifier = "risk-bill-receipt-posting";
constexpr int kLines = 900;
constexpr const char* kSlotsFull = "09";

// ---- the voucher lines ----

// One voucher line of the receipt, as "LIN-nnn" posts it.
struct VoucherLine {
  std::string name;  // "LIN-nnn"
  std::string account = std::string(11, ' '), cost = std::string(4, ' ');
  Decimal third_party;
  std::string prefix = " ", number = std::string(6, ' ');
  Decimal value, base;
  std::string description = std::string(50, ' '), voucher_class = " ", line_date = std::string(6, ' ');
  std::string reference = std::string(11, ' '), mark = " ", identification = std::string(15, ' ');
  Decimal budget_document;

  std::string main() const { return account.substr(0, 4); }
};

// The third party's number reading: blanks around, one sign before or after,
// a decimal point; the decimals dropped, the last ten digits kept.
std::optional<Decimal> third_party_number(std::string_view text) {
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == ' ' || c == '+' || c == '-' || c == '.')) return std::nullopt;
  std::optional<Decimal> v = money_text(text, 0);
  if (!v) return std::nullopt;
  return kept_in(v->abs(), 10, 0);
}

// The fourteen items of a posted line.  `refused` names the first item that
// is no number.
VoucherLine voucher_line(std::string name, std::string_view text, std::string* refused) {
  VoucherLine l;
  l.name = std::move(name);
  std::vector<std::string_view> items = split_pieces(text, 14);
  auto item = [&](size_t n) { return n <= items.size() ? items[n - 1] : std::string_view(); };
  auto number = [&](std::optional<Decimal> v, const char* what) {
    if (!v && refused->empty()) *refused = what;
    return v.value_or(Decimal());
  };
  l.account = fit(item(1), 11);
  l.cost = fit(item(2), 4);
  l.third_party = number(third_party_number(fit(item(3), 10)), "TERCERO");
  l.prefix = fit(item(4), 1);
  l.number = fit(item(5), 6);
  std::optional<Decimal> value = money_text(fit(item(6), 15), 2);
  l.value = kept_in(number(value, "VALOR"), 14, 2);
  std::optional<Decimal> base = money_text(fit(item(7), 15), 2);
  l.base = kept_in(number(base, "BASE"), 14, 2);
  l.description = fit(item(8), 50);
  l.voucher_class = fit(item(9), 1);
  l.line_date = fit(item(10), 6);
  l.reference = fit(item(11), 11);
  l.mark = fit(item(12), 1);
  l.identification = fit(item(13), 15);
  l.budget_document = kept_in(number(whole_number_text(item(14), 18), "DOCUMENTO PRESUPUESTO"), 5, 0);
  return l;
}

// ---- the company's rules ----

// The receivable account prefix of a company class: the setting lists one
// entry per class, the class digit and the four characters ("41409"); a
// class without an entry settles nothing.
std::string receivable_prefix(char company_class) {
  const auto prefixes = settings::list("risk-receipt-receivable-prefixes");
  for (const std::string& entry : prefixes->entries())
    if (entry.size() == 5 && entry[0] == company_class) return entry.substr(1);
  return "";
}

struct Company {
  char klass;
  bool settles;                   // settlement flag "S"
  bool client;                    // the client tax number of the payee rule
  receipts::SchemeAccounts constants;
  std::string receivable;         // empty: nothing settles

  explicit Company(Request& req)
      : klass(req.company().get(rec::usuarios::TIPO_EMPRESA)[0]),
        settles(req.company().get(rec::usuarios::CONTROL_FACTURA) == "S"),
        client(listed_number(Request::setting("risk-receipt-client-tax-number", ""),
                             req.company().num(rec::usuarios::NIT))),
        constants(receipts::scheme_accounts(klass)),
        receivable(receivable_prefix(klass)) {}

  bool budget() const { return klass == '4' || klass == '6'; }
  // The settlement test of a line.
  bool settles_line(const VoucherLine& l) const {
    return settles && !receivable.empty() && l.main() == receivable &&
           l.account.substr(4, 2) != constants.subaccount;
  }
  // The line date: the line's own for a credit on the accounts between
  // "2105" and the class limit (classes other than 4 and 6), else the
  // voucher date.
  bool own_line_date(const VoucherLine& l) const {
    const std::string& limit = constants.liability_bound;
    return !budget() && !is_blank(limit) && l.main() > "2105" && l.main() < limit && l.value.negative();
  }
  // The payee rule: a credit on the cash and bank accounts, on "2105", and
  // for the client on "23359500001" and "1205".
  bool payee_line(const VoucherLine& l) const {
    if (!l.value.negative()) return false;
    return l.main() < "1133" || l.main() == "2105" || (client && l.account == "23359500001") ||
           (client && l.main() == "1205");
  }
};

// A line the journal loop passes over: no account, or a zero value beyond
// the cash accounts.
bool skipped(const VoucherLine& l) {
  return l.main() == "    " || l.main() == "0000" || (l.main() > "1120" && l.value.is_zero());
}

// ---- the steps ----

class Posting {
 public:
  explicit Posting(Request& req) : req_(req), company_(req) {}

  void run() {
    read_lines();
    // One posting of a receipt at a time: a second one waits for the first
    // and then finds its lines on file, as a receipt sent again does.
    File receipt(req_, rec::MOVIMIENTO_DIARIO, journal_name());
    SameWork turn(receipt, std::string(req_.item("lot")) + std::string(req_.item("voucher-number")));
    check_lot();
    check_header_room();
    budget_step();

    // The files of the posting, input first, in this order; the journal must
    // be there before any line is written.
    File lotes(req_, rec::ARCHIVO_LOTES, req_.company_name(rec::ARCHIVO_LOTES.default_name));
    File numeracion(req_, rec::ARCHIVO_NUMERACION, req_.company_name(rec::ARCHIVO_NUMERACION.default_name));
    File terceros(req_, rec::ARCHIVO_TERCEROS, req_.third_party_name());
    File pacientes(req_, rec::ARCHIVO_PACIENTES, req_.patient_name());
    File maestros(req_, rec::ARCHIVO_MAESTROS, req_.company_name(rec::ARCHIVO_MAESTROS.default_name));
    File costos(req_, rec::ARCHIVO_COSTO, req_.company_name(rec::ARCHIVO_COSTO.default_name));
    File correspondencia(req_, rec::ARCHIVO_CORRESPON, req_.data_name(rec::ARCHIVO_CORRESPON.default_name));
    File* inputs[] = {&lotes, &numeracion, &terceros, &pacientes, &maestros, &costos, &correspondencia};
    for (File* f : inputs) f->open_input();
    File journal(req_, rec::MOVIMIENTO_DIARIO, journal_name());
    journal.open_io();
    journal.close();

    std::string payee(30, ' ');
    int sequence = 1;
    for (const VoucherLine& l : lines_) {
      if (skipped(l)) continue;
      const Record stored = post(journal, l, sequence);
      if (company_.payee_line(l)) payee = payee_text(maestros, terceros, l);
      if (company_.settles_line(l) && l.prefix != "C") update_invoice_header(stored);
      ++sequence;
    }

    req_.line("\"" + payee + "\"");
    for (File* f : inputs) f->close();
    req_.end_list();
  }

 private:
  // The lines "LIN-001" onwards, up to the first one not posted.
  void read_lines() {
    for (int n = 1; n <= kLines; ++n) {
      const std::string name = "LIN-" + digits(n, 3);
      std::optional<std::string> text = req_.field_if(name, 1000);
      if (!text) break;
      std::string refused;
      lines_.push_back(voucher_line(name, *text, &refused));
      if (!refused.empty()) req_.fail("KQ-1", "VALOR NO VALIDO " + name + ": " + refused, kIdentifier);
    }
  }

  // A service voucher's key begins with the branch of the request's lot:
  // a company that settles one needs the lot's record.
  void check_lot() {
    bool needed = false;
    for (const VoucherLine& l : lines_)
      if (!skipped(l) && company_.settles_line(l) && l.prefix == "C") needed = true;
    if (!needed) return;
    File lotes(req_, rec::ARCHIVO_LOTES, req_.company_name(rec::ARCHIVO_LOTES.default_name));
    lotes.open_input();
    const bool found = lotes.read_by_key(req_.item("lot"));
    if (found) branch_ = lotes.rec.str(rec::lotes::CODIGO);
    lotes.close();
    if (!found) req_.fail("KQ-1", "NO EXISTE EL LOTE " + std::string(req_.item("lot")), kIdentifier);
  }

  // The budget income: the sum of the lines' values per budget document, in
  // the order the documents first appear, one PRE005X call each.
  void budget_step() {
    if (!company_.budget()) return;
    const char* threshold = company_.klass == '6' ? "1328" : "1420";
    struct Entry {
      Decimal document, amount;
    };
    std::vector<Entry> entries;
    for (const VoucherLine& l : lines_) {
      if (l.main() < threshold) continue;
      if (l.budget_document.is_zero() || l.budget_document == Decimal::whole(99999)) continue;
      Entry* e = nullptr;
      for (Entry& x : entries)
        if (x.document == l.budget_document) e = &x;
      if (!e) e = &entries.emplace_back(Entry{l.budget_document, Decimal()});
      e->amount = kept_in(e->amount + l.value, 14, 2);
    }
    // The income movement's reference: the voucher number's last five
    // digits, its reference sequence "0" and the first digit.
    const std::string voucher(req_.item("voucher-number"));
    for (const Entry& e : entries) {
      routines::Pre005xBlock b;
      b.set_server(server_prefix());
      b.set_directory(directory_parameter());
      b.set_document(digits(e.document.to_int(), 5));
      b.set_reference(voucher.substr(1, 5));
      b.set_reference_sequence("0" + voucher.substr(0, 1));
      b.set_date(req_.item("voucher-date"));
      b.set_amount(e.amount);
      b.set_operator(req_.item("operator"));
      routines::PRE005X(req_, b);
      if (b.return_code() != "00") req_.fail("KQ-2", b.return_code(), b.message_text());
    }
  }

  // The lines that the invoice headers will record, each as the journal
  // will hold it (a line on file is handed over again as stored), take their
  // room in the headers' payment tables before anything is written.
  void check_header_room() {
    receipts::HeaderRoom room(req_.company().num(rec::usuarios::NIT));
    File journal(req_, rec::MOVIMIENTO_DIARIO, journal_name());
    int sequence = 1;
    for (const VoucherLine& l : lines_) {
      if (skipped(l)) continue;
      if (company_.settles_line(l) && l.prefix != "C") {
        const Record j = journal_line(l, sequence);
        if (!journal.is_open()) journal.open_input();
        journal.rec = j;
        if (!journal.read()) journal.rec = j;
        room.take(journal.rec);
      }
      ++sequence;
    }
    if (journal.is_open()) journal.close();
    room.refuse_when_full(req_, req_.company_name(rec::ARCHIVO_NUMERACION.default_name));
  }

  // The journal line of a voucher line, as it is to be written.
  Record journal_line(const VoucherLine& l, int sequence) const {
    Record j(rec::MOVIMIENTO_DIARIO);
    j.initialize();
    j.put(mv::CUENTA, l.account);
    j.set(mv::NIT, l.third_party);
    j.put(mv::PREFIJO_DOC, l.prefix);
    j.put(mv::NRO_DOC, l.number);
    j.put(mv::FECHA, req_.item("voucher-date"));
    j.put(mv::LOTE, req_.item("lot"));
    j.put(mv::NRO_COMP, req_.item("voucher-number"));
    j.put(mv::SECUENCIA, digits(sequence, 3));
    j.put(mv::COSTO, l.cost);
    j.set(mv::VALOR, l.value);
    j.set(mv::BASE, l.base);
    j.put(mv::FECHA_ULT, company_.own_line_date(l) ? std::string_view(l.line_date) : req_.item("voucher-date"));
    j.put(mv::DETALLE, l.description);
    j.put(mv::FLUJO, l.reference);
    j.set(mv::DOC_PRESUPUESTO, l.budget_document);
    j.put(mv::OPERADOR, req_.item("operator"));
    j.put(mv::FECHA_2201, req_.date().substr(2, 6));
    return j;
  }

  // The journal line of a voucher line: written unless its key is stored
  // already; the line as the journal holds it afterwards.  A line that pays
  // a service voucher holds the voucher from before its journal entry until
  // the payment is in its slot.
  Record post(File& journal, const VoucherLine& l, int sequence) {
    const Record j = journal_line(l, sequence);
    std::optional<routines::PaidVoucher> paid;
    if (company_.settles_line(l) && l.prefix == "C") {
      const std::string key = branch_ + as_digit(l.voucher_class[0]) + l.number;
      paid.emplace(req_, voucher_file_name(req_, key, 'A'));
      paid->read(key);
    }
    routines::write_receipt_line(journal, j, [&] {
      if (paid && paid->found() && paid->choice(j.get(mv::COMPROBANTE)).full()) req_.fail_kq1(kSlotsFull);
    });
    // A slot that holds this line's reference already is not filled again.
    if (paid) paid->settle(journal.rec);
    return journal.rec;
  }

  void update_invoice_header(Record j) {
    receipts::post_to_invoice_header(req_, server_prefix(), directory_parameter(), j);
  }

  // The payee of a line: the name of the third party the chart links to its
  // account, the third party's digits when it is not on file, and the
  // account's seventh to ninth characters when it has none or the account
  // is not in the chart.
  static std::string payee_text(File& maestros, File& terceros, const VoucherLine& l) {
    const std::string own = fit(l.account.substr(6, 3), 30);
    if (!maestros.read_by_key(rec::maestros::auxiliary_key(l.account))) return own;
    const Decimal nit = maestros.rec.num(rec::maestros::NIT);
    if (nit.is_zero()) return own;
    const std::string digits10 = digits(nit.to_int(), 10);
    if (terceros.read_by_key(digits10)) return fit(terceros.rec.get(rec::terceros::NOMBRE), 30);
    return fit(digits10, 30);
  }

  NameField journal_name() const {
    NameField n = req_.company_name("");
    n.append_path_item(rtrim(req_.item("path-piece")));
    n.append("KQ-ARCHMOV.DAT");
    return n;
  }
  std::string server_prefix() const { return req_.server_name(30).field(); }
  std::string directory_parameter() const { return fit("\\" + std::string(req_.company_dir()), 35); }

  Request& req_;
  Company company_;
  std::vector<VoucherLine> lines_;
  std::string branch_ = "  ";
};

void work(Request& req) { Posting(req).run(); }

const Endpoint kRiskBillReceiptPosting{kIdentifier,
                                       {kSessionKey, kCompanyDir, kPathPiece, {"unused", 1}, {"lot", 2},
                                        {"operator", 4}, {"voucher-number", 6, true}, {"voucher-date", 6, true},
                                        {"correspondence", 10}},
                                       frames::kCompanyDescribedAllSlashes,
                                       work,
                                       {&rec::ARCHIVO_USUARIOS, &rec::MOVIMIENTO_PRE, &rec::SALDOS_PRE,
                                        &rec::ARCHIVO_LOTES, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TERCEROS,
                                        &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_MAESTROS, &rec::ARCHIVO_COSTO,
                                        &rec::ARCHIVO_CORRESPON, &rec::MOVIMIENTO_DIARIO, &rec::FACTURA_SERVICIOS},
                                       {answers::kList},
                                       "Posts one receipt voucher of a risk-contract invoice to the accounting journal"};
}  // namespace

IPS_MODULE(kRiskBillReceiptPosting)
