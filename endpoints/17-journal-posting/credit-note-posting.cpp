// credit-note-posting: posts one debit or credit note (NOTA-CREDITO) raised
// against an invoice to the journal of the note's month as one accounting
// voucher, "A" and the note key for a debit note, "B" and the key for a
// credit note, replacing its earlier posting.
//
// "datosh": session key, company directory, path piece (the folder of the
// control record below the company directory), note key, note type (1 debit
// note, "\CONTROL\KQ-NOTADEBITO.DAT"; 2 credit note, "\CONTROL\KQ-NOTACREDITO.DAT";
// the units digit of the item counts).  A missing web configuration file is
// created and answered "KQ-2" / "Falta configurar usuario" / "Kq".
//
// The road: the control record, the note (of the control record's year),
// its invoice header and the invoice's third party; the note's totals and
// the withholding at source of its items; the journal of the note's month
// ("\ENE\" to "\DIC\" under the company folder); the voucher's earlier lines
// deleted, each receivable line taken out of the invoice header
// (invoice-header-field-update); then the new lines, each under its fixed
// line number: items 1 to 5, tax 86, receivable 89, the note's own
// withholding 90 and 91, half the tax 92 and 93, the computed withholding
// 72 and 73, the self-withholdings 70, 71, 101 and 102.  A receivable line
// of a company that checks balances is recorded in the header
// (invoice-header-post-update).  The receivable account is added to the
// chart when missing.  Answer: the list line "PROCESO TERMINADO".
//
// A note whose items add up to zero loses its earlier lines and posts none.
// The tax line takes the sign of the item lines, so that the voucher of
// either note type balances.  A credit note against an invoice without a
// balance is refused before the journal is touched.  Every file answers its
// own failures (status, name, "credit-note-posting").  The posting's writes
// are committed together at its end: a failure after its first change (a
// header update refused for a full payment table, a balance refusal at a
// later line, a file failure) takes them back, so that the note's earlier
// posting and the invoice header stay as they were.
#include <array>
#include <optional>

#include "frame/endpoint.h"
#include "frame/same_work.h"
#include "frame/setting_lists.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/nota-credito.h"
#include "records/regcont.h"
#include "routines/postings/invoice-header-field-update.h"
#include "routines/postings/invoice-header-post-update.h"
#include "routines/postings/note-posting-rules.h"
#include "routines/postings/posting-accounts.h"
#include "vocabulary/dates.h"

namespace ips {
namespace {

namespace m = rec::movimiento_diario;
namespace n = rec::numeracion;
namespace nc = rec::nota_credito;
namespace t = rec::terceros;
namespace u = rec::usuarios;
using namespace note_posting;

constexpr const char* kIdentifier = "credit-note-posting";
constexpr const char* kItemAccount = "43951200001";

class NotePosting {
 public:
  explicit NotePosting(Request& r)
      : req(r),
        company(r.company()),
        control(rec::REGCONT),
        note(rec::NOTA_CREDITO),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        maesart(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)) {}

  void run() {
    note_class = static_cast<int>(req.item_number("note-type"));
    note_key = std::string(req.item("note-key"));
    read_control();
    server = fit(req.server_name(30).name(), 30);
    directory = fit("\\" + std::string(rtrim(req.company_dir())), 35);
    if (note_class != 1 && note_class != 2) req.fail_kq1("3");
    // One posting of a note at a time: a second one waits for the first and
    // posts again after it, as a repeat does.
    File notes(req, rec::NOTA_CREDITO,
               req.company_name(note_class == 1 ? rec::kNotaDebitoFile : rec::NOTA_CREDITO.default_name));
    SameWork turn(notes, note_key);
    read_note(notes);
    if (text_to_unsigned_whole(dates::year_text(note.get(nc::FECHA))) != control.num(rec::regcont::ANO_CONTROL))
      req.fail_kq1("Comprobante de otro A~O!");
    load_invoice_and_party();
    prefix = receivable_prefix(type());
    note_totals();

    withholding = Withholding{};
    if (flag(u::RETENCION_FUENTE) == 'S') withholding = choose_withholding(accumulators, company.num(u::SALARIO_MINIMO));
    journal_name_ = req.company_root();
    journal_name_.append(month_folder(static_cast<int>(text_to_unsigned_whole(dates::month_text(note.get(nc::FECHA))).to_int())));
    journal_name_.append("KQ-ARCHMOV.DAT");
    journal.emplace(req, journal_name_, false);
    voucher_prefix = (note_class == 1 ? "A" : "B") + fit(note_key, 7);
    receivable = receivable_account(receivable_inputs());

    refuse_unpayable_balance();
    remove_earlier_lines();
    if (!note_value.is_zero()) {
      set_common_fields();
      item_lines();
      tax_line();
      receivable_lines();
      self_withholding_lines();
    }
    numeracion.close();
    terceros.close();
    maesart.close();
    req.line("\"PROCESO TERMINADO\"");
    req.end_list();
  }

 private:
  char type() const { return company.get(u::TIPO_EMPRESA)[0]; }
  char flag(const Field& f) const { return company.get(f)[0]; }
  Decimal company_nit() const { return company.num(u::NIT); }
  bool company_in(std::string_view setting_list) const { return listed_number(setting_list, company_nit()); }
  std::string payer_digits() const { return unsigned_image(header().get(n::NIT_NUM)); }
  const Record& header() const { return numeracion.rec; }
  const Record& party() const { return terceros.rec; }
  std::string party_name() const { return party().str(t::NOMBRE); }

  // The control record of the path piece's folder: its first record.
  void read_control() {
    NameField name = req.company_root();
    name.append_path_item(rtrim(req.item("path-piece")));
    name.append("KQ-REGCONT.DAT");
    File regcont(req, rec::REGCONT, name);
    regcont.open_input();
    control.initialize();
    if (regcont.next()) control = regcont.rec;
    regcont.close();
  }

  void read_note(File& notes) {
    notes.open_input();
    if (!notes.read_by_key(note_key)) {
      notes.close();
      req.fail("KQ-1", "8", "credit-note-posting.DLL");
    }
    note = notes.rec;
    notes.close();
  }

  // The invoice header and its third party; a third party not on file is
  // posted with a name of 50 "*", no half-tax flag and a blank group and
  // withholding flag.
  void load_invoice_and_party() {
    numeracion.open_input();
    terceros.open_input();
    maesart.open_input();
    if (!numeracion.read_by_key(note.get(nc::LLAVEFACT))) {
      numeracion.close();
      terceros.close();
      maesart.close();
      req.fail_kq1("Factura NO Existe!");
    }
    terceros.rec.clear();
    terceros.rec.set(t::NIT, header().num(n::NIT_NUM));
    if (!terceros.read()) {
      terceros.rec.clear();
      terceros.rec.set(t::NIT, header().num(n::NIT_NUM));
      terceros.rec.put(t::NOMBRE, std::string(50, '*'));
      terceros.rec.put(t::MEDIO_IVA, "N");
    }
  }

  // The item total in whole units, the gross value with the tax, and for
  // every item with a value its article's withholding rate class.
  void note_totals() {
    note_value = Decimal();
    for (int i = 1; i <= nc::kLines; ++i) note_value = add_item(note_value, note.num(nc::VLRUNIT(i)));
    tax = note.num(nc::TOTALIVA);
    if (note_value.is_zero()) {
      tax = Decimal();
      note.set(nc::TOTALIVA, tax);
    }
    gross = gross_value(tax, note_value);
    item_sum = Decimal();
    accumulators = {};
    for (int i = 1; i <= nc::kLines; ++i) {
      const Decimal value = note.num(nc::VLRUNIT(i));
      if (value.is_zero()) continue;
      const std::string code = note.str(nc::ARTICULO_LLAVE(i));
      const bool found = maesart.read_by_key(code);
      const Decimal rate = item_rate(found, maesart.rec.get(rec::maesart::ART_AUTORET), code, flag(u::RETENCION_FUENTE));
      const int c = rate_class(rate);
      if (c > 0) accumulators[c - 1] = kept_in(accumulators[c - 1] + value, 13, 2);
      item_sum = kept_in(item_sum + value, 13, 2);
    }
  }

  ReceivableInputs receivable_inputs() const {
    ReceivableInputs in;
    in.company_type = type();
    in.group = static_cast<int>(text_to_unsigned_whole(party().get(t::GRUPO)).to_int());
    in.split_company = company_in(Request::setting("note-split-receivable-company", ""));
    const std::string payers = Request::setting("note-receivable-payers", "");
    for (int p = 1; p <= 4 && in.payer_position == 0; ++p) {
      const std::string entry = posting::list_entry(payers, p);
      if (!entry.empty() && all_digits(entry) && text_to_number(entry) == header().num(n::NIT_NUM))
        in.payer_position = p;
    }
    in.cost_centre = header().str(n::COSTO_NUM);
    in.invoice_sub_account = header().str(at(671, 5));
    return in;
  }

  bool checks_balance(std::string_view account) const {
    return flag(u::CONTROL_FACTURA) == 'S' && !prefix.empty() && account.substr(0, 4) == prefix;
  }

  // The invoice's values and payments, less its copayments.
  Decimal invoice_balance() const {
    Decimal sum;
    for (int e = 1; e <= n::kValueEntries; ++e) sum = sum + header().num(n::VLR_FACT(e));
    for (int e = 1; e <= n::kPayments; ++e) sum = sum + header().num(n::VLR_ABON(e));
    return kept_in(sum - header().num(n::COPAGOS_NUM), 14, 2);
  }

  // A credit note whose receivable lines would meet an invoice without a
  // balance is refused before any line is removed or written.
  void refuse_unpayable_balance() {
    if (note_class != 2 || note_value.is_zero() || !checks_balance(receivable)) return;
    const Decimal balance = invoice_balance();
    if (balance <= Decimal()) req.fail("KQ-1", "07", balance_detail(balance));
  }

  void remove_earlier_lines() {
    File lines(req, rec::MOVIMIENTO_DIARIO, journal_name());
    lines.open_io();
    posting::remove_voucher_lines(lines, voucher_prefix, [&](const Record& r) {
      if (prefix.empty() || r.get(m::CUENTA).substr(0, 4) != prefix) return;
      routines::HeaderFieldBlock b;
      b.set_server(server);
      b.set_directory(directory);
      b.reset();
      b.set_invoice(r.get(at(21, 7)));
      b.set_voucher(r.get(m::COMPROBANTE));
      b.set_period(r.get(at(28, 4)));
      routines::INVOICE_HEADER_FIELD_UPDATE(req, b);
      if (b.failed()) {
        lines.close();
        req.fail("KQ-2", b.return_code(), b.message_text());
      }
    });
    lines.close();
  }
  const NameField& journal_name() const { return journal_name_; }

  // The fields every line of the voucher carries, on an empty record.
  void set_common_fields() {
    Record& l = journal->line;
    l.initialize();
    const std::string invoice = note.str(nc::LLAVEFACT);
    const std::string date = note.str(nc::FECHA);
    l.put(m::NIT, unsigned_image(note.get(nc::NIT)));
    l.put(m::PREFIJO_DOC, invoice.substr(0, 1));
    l.put(m::NRO_DOC, invoice.substr(1, 6));
    l.put(m::FECHA, date.substr(2, 6));
    l.put(m::COMPROBANTE, voucher_prefix + "000");
    const std::string cost = header().str(n::COSTO_NUM);
    l.put(m::COSTO, is_blank(cost) ? "0000" : cost);
    l.put(m::TIPO_DOC, invoice[0] == 'E' ? "CONTAD" : "CREDIT");
    l.put(m::FECHA_ULT, date.substr(2, 6));
    l.put(m::DETALLE, note.get(nc::OBSERVACIONES));
    l.put(m::PREFIJO_FACT, invoice.substr(0, 1));
    l.put(m::OPERADOR, note.get(nc::OPERCREA));
    l.put(m::FECHA_2201, note.str(nc::FECHACREA).substr(2, 6));
  }

  // One line under its line number; a line on the receivable accounts of a
  // company that checks balances is recorded in the invoice header.
  void write_line(int number) {
    journal->write_alone(line_sequence(number));
    if (checks_balance(journal->line.get(m::CUENTA))) balance_check();
  }

  void balance_check() {
    const Decimal balance = invoice_balance();
    const bool record = note_class == 1 ? balance < Decimal() : balance > Decimal();
    if (!record) {
      if (note_class == 2) req.fail("KQ-1", "07", balance_detail(balance));
      return;
    }
    const Record& l = journal->line;
    std::string invoice(l.get(at(21, 7)));
    invoice[6] = as_digit(invoice[6]);
    std::string voucher(l.get(m::COMPROBANTE)), date(l.get(m::FECHA)), value(l.get(m::VALOR));
    routines::HeaderPostBlock b;
    b.set_server(server);
    b.set_directory(directory);
    b.reset();
    b.set_invoice(invoice);
    b.voucher_line = voucher.data();
    b.date = date.data();
    b.value = value.data();
    routines::INVOICE_HEADER_POST_UPDATE(req, b);
    if (b.failed()) req.fail("KQ-2", b.return_code(), b.message_text());
  }

  Decimal signed_for_items(const Decimal& v) const { return note_class == 1 ? -v : v; }

  void item_lines() {
    Record& l = journal->line;
    l.put(m::CUENTA, kItemAccount);
    l.set(m::VALOR, signed_for_items(note_value));
    write_line(1);
  }

  void tax_line() {
    if (tax.is_zero()) return;
    Record& l = journal->line;
    const std::string own = tax_account(type());
    if (!own.empty()) l.put(m::CUENTA, own);
    std::string account = l.str(m::CUENTA);
    if (company_in(Request::setting("note-tax-auxiliary-companies", "")))
      account = account.substr(0, 6) + "000" + digits(company.whole(u::CODIGO_AUXILIAR), 2);
    if (company_in(Request::setting("note-alternate-tax-account-company", ""))) account = "24080500001";
    l.put(m::CUENTA, account);
    l.set(m::VALOR, signed_for_items(tax));
    write_line(86);
  }

  void receivable_lines() {
    Record& l = journal->line;
    l.put(m::CUENTA, receivable);
    l.set(m::VALOR, note_class == 1 ? gross : -gross);
    write_line(89);
    File maestros(req, rec::ARCHIVO_MAESTROS, req.company_name(rec::ARCHIVO_MAESTROS.default_name));
    posting::add_missing_account(maestros, receivable, party_name().substr(0, 30));

    const Decimal own = note.num(nc::TOTALRETEFUENT);
    if (!own.is_zero()) {
      const std::string head = note_withholding_account(type());
      char kind = note.get(nc::TIPORET)[0];
      if (kind == '9' && company_in(Request::setting("note-withholding-type-company", ""))) kind = '3';
      l.put(m::CUENTA, (head.empty() ? receivable : head).substr(0, 6) + withholding_type_sub_account(kind));
      l.set(m::VALOR, -own);
      write_line(90);
      l.put(m::CUENTA, receivable);
      l.set(m::VALOR, own);
      write_line(91);
    }
    if (party().get(t::MEDIO_IVA)[0] == 'S' && tax > Decimal() && note_value > Decimal()) {
      const Decimal half = half_tax(tax);
      const std::string account = half_tax_account(type());
      l.put(m::CUENTA, account.empty() ? receivable : account);
      l.set(m::VALOR, -half);
      write_line(92);
      l.put(m::CUENTA, receivable);
      l.set(m::VALOR, half);
      write_line(93);
    }
    if (flag(u::RETENCION_FUENTE) == 'S' && party().get(t::RETIENE_NOTAS)[0] == 'S' && own <= Decimal() &&
        !withholding.amount.is_zero()) {
      l.put(m::CUENTA, computed_withholding_account(type()));
      l.put(m::DETALLE, party_name());
      l.put(m::NIT, payer_digits());
      l.set(m::VALOR, -withholding.amount);
      write_line(72);
      l.put(m::CUENTA, computed_withholding_payable_head(type()) + withholding.sub_account);
      l.set(m::VALOR, withholding.amount);
      write_line(73);
    }
  }

  void self_withholding_lines() {
    Record& l = journal->line;
    if (income_self_withholding_applies(company.get(u::CREE)[0], company.get(u::LLAVE), company_nit(),
                                        company_in(Request::setting("note-self-withholding-exempt-companies", "")), type())) {
      const Decimal amount = income_self_withholding(item_sum, type());
      l.put(m::CUENTA, income_self_withholding_account(type()));
      l.put(m::DETALLE, party_name());
      l.set(m::BASE, item_sum);
      l.put(m::NIT, payer_digits());
      l.set(m::VALOR, amount);
      write_line(70);
      l.put(m::CUENTA, income_self_withholding_payable(type()));
      l.set(m::VALOR, -amount);
      write_line(71);
    }
    if (flag(u::AUTORRETENCION_ICA) == 'S') {
      const Decimal amount = ica_self_withholding(note_value, type(), note_class);
      l.put(m::CUENTA, "13551800001");
      l.put(m::DETALLE, party_name());
      l.put(m::NIT, payer_digits());
      l.set(m::BASE, note_value);
      l.set(m::VALOR, amount);
      write_line(101);
      l.put(m::CUENTA, "23680500001");
      l.set(m::VALOR, -amount);
      write_line(102);
    }
  }

  Request& req;
  Record& company;
  Record control, note;
  File numeracion, terceros, maesart;
  int note_class = 0;
  std::string note_key, server, directory, prefix, voucher_prefix, receivable;
  Decimal note_value, tax, gross, item_sum;
  std::array<Decimal, kRateClasses> accumulators{};
  Withholding withholding;
  NameField journal_name_;
  std::optional<posting::JournalWriter> journal;
};

void work(Request& req) { NotePosting(req).run(); }

}  // namespace

const Endpoint kCreditNotePosting{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"note-key", 7}, {"note-type", 1, true}},
    frames::current({.create = ConfigCreate::WriteOnUpdate, .missing = missing::kq2(), .company_record = true}),
    work,
    {&rec::REGCONT, &rec::NOTA_CREDITO, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TERCEROS, &rec::MAESTRO_ARTICULOS,
     &rec::MOVIMIENTO_DIARIO, &rec::ARCHIVO_USUARIOS, &rec::ARCHIVO_MAESTROS},
    {answers::kList},
    "Posts one credit or debit note to the journal of its month"};

}  // namespace ips

IPS_MODULE(ips::kCreditNotePosting)
