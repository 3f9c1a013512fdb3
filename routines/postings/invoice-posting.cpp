// The road both invoice postings share (bill-posting-entry-list, outpatient-bill-posting).

#include "routines/postings/invoice-posting.h"

#include <cstring>

#include "frame/names.h"
#include "frame/setting_lists.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-maestros.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/regcont.h"
#include "routines/call-block.h"
#include "routines/billing/invoice-totals.h"

namespace ips::routines {

PostingBlock::PostingBlock() { blank_block(*this); }

bool PostingBlock::failed() const { return return_failed(*this); }

}  // namespace ips::routines

namespace ips::invoice_posting {

NameField Names::company_file(std::string_view relative) const {
  NameField f(100, company_root);
  f.append(relative);
  return f;
}

NameField Names::data_file(std::string_view relative) const {
  NameField f(100, data_root);
  f.append(relative);
  return f;
}

// The root is cut at its first blank before the fixed part is joined. The pass becomes a single
// character, so it has to lie between 0 and 9: pass 3 gives "\CONTROL\KQ-FACSA-3.DAT".
NameField Names::voucher_file(int pass) const {
  NameField f(100, std::string(up_to_blank(company_root)) + "\\CONTROL\\KQ-FACSA-" + char('0' + pass) + ".DAT");
  return f;
}

namespace {
// Root, company directory, path piece and file name, each in place of the
// first run of blanks as long as it is.
NameField journal_name(std::string_view root, std::string_view directory, std::string_view path, bool request_items,
                       std::string_view file) {
  // With request_items the directory and the path piece are both appended to the root. Without it
  // the directory argument is ignored, because the routine form's root already holds it, and a
  // blank path piece adds nothing.
  NameField f(100, root);
  if (request_items) {
    f.append_item(rtrim(directory));
    f.append_path_item(rtrim(path));
  } else if (!is_blank(path)) {
    f.append_path_item(rtrim(path));
  }
  f.append(file);
  return f;
}
}  // namespace

Names endpoint_names(Request& req, std::string_view path_piece) {
  Names names;
  names.data_root = req.data_root().name();
  names.company_root = req.company_root().name();
  names.server = fit(req.server_name(30).name(), 30);
  // The called routines take the directory as their second parameter with its leading backslash
  // and 35 characters wide, so the bare company directory of the request gets both here.
  names.directory = fit("\\" + std::string(rtrim(req.company_dir())), 35);
  names.journal = journal_name(names.data_root, req.company_dir(), path_piece, true, "KQ-ARCHMOV.DAT");
  names.control = journal_name(names.data_root, req.company_dir(), path_piece, true, "KQ-REGCONT.DAT");
  return names;
}

Names routine_names(const routines::PostingBlock& b) {
  Names names;
  names.server = std::string(b.server, 30);
  names.directory = std::string(b.directory, 35);
  // Both parts lose their trailing blanks before they are joined; otherwise the padding of the
  // 30-character server field would stand in the middle of the company root.
  names.data_root = std::string(rtrim(names.server));
  names.company_root = names.data_root + std::string(rtrim(names.directory));
  names.journal = journal_name(names.company_root, "", std::string_view(b.path, 9), false, "KQ-ARCHMOV.DAT");
  names.control = journal_name(names.company_root, "", std::string_view(b.path, 9), false, "KQ-REGCONT.DAT");
  return names;
}

Setup::Setup(Request& r, Form f, Names nm)
    : req(r),
      form(std::move(f)),
      names(std::move(nm)),
      company(rec::ARCHIVO_USUARIOS),
      control(rec::REGCONT),
      header(rec::ARCHIVO_NUMERACION) {}

const Field& Setup::rec_scheme() { return rec::usuarios::TIPO_EMPRESA; }

Decimal Setup::company_nit() const { return company.num(rec::usuarios::NIT); }

bool Setup::child_invoice() const {
  return header.num(n::FACTCAPIT_NRO) > Decimal() && header.get(n::FACTCAPIT_NUM) != header.get(n::LLAVE_NUM);
}

bool Setup::capitation_invoice() const { return header.get(n::FACTCAPIT_NUM) == header.get(n::LLAVE_NUM); }

void Setup::read_company_and_control() {
  File usuarios(req, rec::ARCHIVO_USUARIOS, names.company_file(rec::ARCHIVO_USUARIOS.default_name));
  prepare(usuarios);
  usuarios.open_input();
  if (usuarios.next()) company = usuarios.rec;
  usuarios.close();
  // The control record lies beside the journal, under the path piece, and not under the company
  // root like the company record just read. Another path piece therefore brings its own posting
  // date and year.
  File regcont(req, rec::REGCONT, names.control);
  prepare(regcont);
  regcont.open_input();
  if (regcont.next()) control = regcont.rec;
  regcont.close();
  posting_date = unsigned_image(control.get(rec::regcont::FECHA_CONTROL));
  posting_year = posting::widened_year(static_cast<int>(control.whole(rec::regcont::ANO)));
}

int Setup::period_lock(File& journal) {
  int digit = posting::period_lock_digit(journal);
  // The restriction file is opened just for a locked period; a digit of zero goes straight back to
  // the caller.
  if (digit > 0) {
    File restriccion(req, rec::ARCHIVO_RESTRICCION, names.data_file(form.routine ? rec::ARCHIVO_RESTRICCION.default_name
                                                                                     : "PROG\\DATOS\\KQ-ARCHREST.KQ"));
    prepare(restriccion);
    restriccion.open_input();
    const std::string op = fit(operator_code, 4);
    // The key is the operator padded to four characters, "X1" and eight blanks: operator "AB"
    // reads "AB  X1" and the blanks. A blank operator skips this read, but is still compared with
    // the privileged setting. Either match turns the digit into 0.
    const bool allowed = (!is_blank(op) && restriccion.read_by_key(op + "X1" + std::string(8, ' '))) ||
                         listed_code(Request::setting("privileged-posting-operator", ""), op);
    restriccion.close();
    if (allowed) digit = 0;
  }
  return digit;
}

routines::InvoiceBlock Setup::retotal_block() const {
  routines::InvoiceBlock b;
  b.set_server(names.server);
  b.set_directory(names.directory);
  // The invoice comes from the header in memory, so the header must have been read before a block
  // is built.
  b.set_invoice(header.get(n::LLAVE_NUM));
  return b;
}

void Setup::answer_retotal_failure(const routines::InvoiceBlock& b) const {
  // The endpoint form ends here, as req.fail does not return. In the routine form nothing is
  // raised and control goes back to the caller.
  if (!form.routine && b.failed())
    req.fail("KQ-2", fit(b.return_code(), 1000), fit(b.file_message(), 1000));
}

bool Setup::retotal_and_reread(File& numeracion) {
  routines::InvoiceBlock b = retotal_block();
  // Values left from an earlier re-totalling are dropped first, so that after the numbering branch
  // take_walked_voucher and store_walked_values find nothing to do.
  walked_values_.reset();
  // An invoice that is its own parent takes the numbering branch only when its entry date falls in
  // the posting year: 20240315 / 10000 gives 2024, compared with the widened control year. Any
  // other invoice is totalled by its vouchers, with the two-digit year of the posting date.
  if (header.get(n::LLAVE_NUM) == header.get(n::FACTCAPIT_NUM) &&
      posting_year == static_cast<int>(header.num(n::FECHA_ING).to_int() / 10000)) {
    routines::BILL_NUMBER_RECORD_SAVE(req, b, unsigned_image(header.get(n::NIT_NUM)));
  } else {
    routines::BILL_VALUE_TOTALS(req, b, posting_date.substr(0, 2));
    walked_values_.emplace(posting_date.substr(0, 2));
  }
  answer_retotal_failure(b);
  // The header is fetched again because the re-totalling works on the file and not on this copy;
  // going on with the old copy would post the values from before it.
  if (!numeracion.read_by_key(invoice)) return false;
  header = numeracion.rec;
  return true;
}

void Setup::store_walked_values() {
  if (!walked_values_) return;
  routines::InvoiceBlock b = retotal_block();
  walked_values_->store(req, b);
  answer_retotal_failure(b);
}

bool Setup::remove_earlier_posting(File& journal, std::string_view voucher) {
  // Eight characters cover the voucher's lot (2) and number (6) and leave out the three of its
  // line, so the removal is asked for the voucher as a whole.
  return posting::remove_voucher_lines(journal, fit(voucher, 8));
}

routines::HeaderPostBlock Setup::post_to_header(Record& l) {
  routines::HeaderPostBlock b;
  b.set_server(names.server);
  b.set_directory(names.directory);
  b.set_invoice(header.get(n::LLAVE_NUM));
  // These pointers go straight into the journal record: date at 28 (6 characters), voucher
  // identifier at 34 (11), amount at 55 (14). They must follow any change of the journal layout.
  // The called routine can change the identifier and the amount in place, so after the call the
  // record may differ from the line that was written; a caller needing the original amount has to
  // keep it beforehand.
  b.voucher_line = l.data() + 34;
  b.date = l.data() + 28;
  b.value = l.data() + 55;
  routines::INVOICE_HEADER_POST_UPDATE(req, b);
  return b;
}

void Setup::post_to_header_or_end(Record& l, std::string_view routine_message, std::string_view answer_message) {
  const routines::HeaderPostBlock b = post_to_header(l);
  if (!b.failed()) return;
  const std::string own(b.message_text());
  // The exception is caught in run_posting_routine, which copies code and message into the
  // parameter block. An empty routine_message lets the header routine's own text through, such as
  // "TABLA DE ABONOS LLENA".
  if (form.routine) throw posting::Refused{b.return_code(), routine_message.empty() ? own : std::string(routine_message)};
  req.fail("KQ-2", fit(b.return_code(), 1000), fit(answer_message.empty() ? own : answer_message, 1000));
}

bool Setup::start_invoice_vouchers(File& vouchers) const {
  prepare(vouchers);
  vouchers.open_input();
  vouchers.rec.put(rec::factura_servicios::FACTURA, invoice);
  // True means an entry at or after the invoice, which may belong to a later invoice. The walk
  // therefore has to compare the invoice of each voucher it reads.
  return vouchers.start(3, Relation::GreaterEqual);
}

void Setup::write_account_line(posting::JournalWriter& journal, std::string_view account, const Decimal& value,
                               std::string_view what) const {
  // A zero amount with a blank account passes this test and is written under the account the line
  // already carries. With an amount, refuse does not return, so nothing is written.
  if (!value.is_zero() && is_blank(account)) refuse("SIN CUENTA PARA " + std::string(what), "09");
  if (!is_blank(account)) journal.line.put(rec::movimiento_diario::CUENTA, account);
  journal.line.set(rec::movimiento_diario::VALOR, value);
  journal.write_numbered();
}

bool Setup::open_journal_in_period(File& journal) {
  prepare(journal);
  journal.open_io();
  // The lock is read through the journal itself, so the journal must be open first. On success it
  // stays open for the caller; on a locked period it is closed before the digit is reported.
  const int lock = period_lock(journal);
  if (posting::period_open(lock)) return true;
  journal.close();
  if (form.routine) form.block->lock_digit[0] = char('0' + lock);
  return false;
}

posting::Receivable Setup::payer_receivable(File& terceros) const {
  namespace t = rec::terceros;
  terceros.rec.set(t::NIT, header.num(n::NIT_NUM));
  if (!terceros.read()) {
    // The substitutes go into the record in memory and are not written to the file. They stay
    // there for the caller, so later steps that read the retention fields of terceros find no
    // withholding, and group 25 chooses the receivable below.
    terceros.rec.put(t::NOMBRE, "*");
    terceros.rec.set(t::GRUPO, 25);
    terceros.rec.set(t::PORC_RETENCION, Decimal());
    terceros.rec.put(t::RETENCION, "0");
  }
  posting::ReceivableParties p{company_nit(), header.num(n::NIT_NUM), header.str(n::COSTO_NUM),
                               setting("cost-centre-receivable-company"), setting("group-38-receivable-company"),
                               setting("group-46-receivable-payers"), setting("group-90-receivable-payer")};
  return posting::receivable_account(posting::invoice_receivables(), scheme(),
                                     static_cast<int>(terceros.rec.whole(t::GRUPO)), p);
}

void Setup::note_missing_account(std::string_view invoice_key, std::string_view voucher_key, std::string_view account,
                                 std::string_view item) const {
  if (!form.routine) return;
  routines::PostingBlock& b = *form.block;
  // Each call overwrites the four fields, which is why the caller ends up with the last such line.
  // Nothing is thrown, so the posting goes on.
  move_text(b.missing_invoice, 7, invoice_key);
  move_text(b.missing_voucher, 9, voucher_key);
  move_text(b.missing_account, 11, account);
  move_text(b.missing_item, 18, item);
}

void Setup::refuse(std::string_view text, std::string_view routine_code) const {
  if (form.routine) throw posting::Refused{std::string(routine_code), std::string(text)};
  req.fail("KQ-1", text, form.identifier);
}

bool Setup::company_in(std::string_view list) const { return listed_number(list, company_nit()); }

void Setup::routine_failure(const RoutineFailure& f) const {
  // Needs the routine form, where the block is set; the endpoint form has a null pointer here.
  routines::PostingBlock& b = *form.block;
  b.code[0] = f.status.str()[0];
  // failed() reads the two characters as a number, so a letter in the second place is turned into
  // a digit first.
  b.code[1] = as_digit(f.status.str()[1]);
  move_text(b.message, sizeof b.message, f.name);
}

PostingFiles::PostingFiles(Request& req)
    : terceros(req, rec::ARCHIVO_TERCEROS),
      maesart(req, rec::MAESTRO_ARTICULOS),
      tablas(req, rec::ARCHIVO_TABLAS),
      tarifas(req, rec::ARCHIVO_TARIFAS, FileOptions{.optional = true}),
      cups(req, rec::ARCHIVO_CUPS),
      numeracion(req, rec::ARCHIVO_NUMERACION),
      grser(req, rec::ARCHIVO_GR_SER),
      especialidad(req, rec::ARCHIVO_ESPECIALIDAD),
      profesionales(req, rec::ARCHIVO_PROFESIONALES),
      maestros(req, rec::ARCHIVO_MAESTROS) {}

// Must run after the company record is read, since the endpoint form takes the name of the
// third-party file from it.
void PostingFiles::name_files(const Names& names, const Record& company, bool routine) {
  terceros.name = routine ? names.company_file(rec::ARCHIVO_TERCEROS.default_name)
                          : names.data_file(rtrim(company.get(rec::usuarios::ARCHIVO_TERCEROS)));
  // The endpoint's data root ends in a backslash and the routine's does not, so the separator is
  // supplied here for the routine form alone.
  const char* prog = routine ? "\\PROG\\DATOS\\" : "PROG\\DATOS\\";
  cups.name = names.data_file(std::string(prog) + "KQ-ARCHCUPS.DAT");
  especialidad.name = names.data_file(std::string(prog) + "KQ-ARCHESP.DAT");
  numeracion.name = names.company_file(rec::ARCHIVO_NUMERACION.default_name);
  tablas.name = names.company_file(rec::ARCHIVO_TABLAS.default_name);
  tarifas.name = names.company_file(rec::ARCHIVO_TARIFAS.default_name);
  grser.name = names.company_file(rec::ARCHIVO_GR_SER.default_name);
  profesionales.name = names.company_file(rec::ARCHIVO_PROFESIONALES.default_name);
  maesart.name = names.company_file(rec::MAESTRO_ARTICULOS.default_name);
  maestros.name = names.company_file(rec::ARCHIVO_MAESTROS.default_name);
}

void PostingFiles::close_files() {
  // Testing each file lets this be called when just some of them were opened.
  for (File* f : {&terceros, &maesart, &tablas, &cups, &numeracion, &grser, &especialidad, &profesionales, &maestros,
                  &tarifas})
    if (f->is_open()) f->close();
}

std::string PostingFiles::read_party(const Decimal& tax_number) {
  terceros.rec.set(rec::terceros::NIT, tax_number);
  // The stars stay in the record as the party's name, and the suffix is then built from them: two
  // stars and the three digits of the tax number.
  if (!terceros.read()) terceros.rec.put(rec::terceros::NOMBRE, std::string(50, '*'));
  return posting::party_code(terceros.rec.get(rec::terceros::NOMBRE), tax_number);
}

void PostingFiles::read_group(std::string_view group) {
  if (!grser.read_by_key(group)) {
    grser.rec.set(rec::gr_ser::PORCENTAJE, 100);
    grser.rec.set(rec::gr_ser::PORCENTAJE_OTR, 0);
  }
}

TariffPrefix::TariffPrefix() : agreement_(rec::ARCHIVO_TARIFAS) {}

std::string TariffPrefix::of(const Record& voucher, const Record& header, File& tarifas) {
  namespace fs = rec::factura_servicios;
  const int cl = static_cast<int>(voucher.whole(fs::CL));
  const int k = cl == 7 ? 5 : cl;
  std::string code = voucher.str(fs::TARIF);
  // The range test keeps the subscript inside the agreement's table. A class outside it leaves the
  // code blank, and the result is two blanks and the class digit.
  if (is_blank(code) && k >= 1 && k <= rec::tarifas::kEntries) {
    const char prefix = voucher.get(fs::PREFIJO)[0];
    const std::string key = (prefix == 'E' || prefix == 'C') ? "CL" : header.str(n::CONVENIO_NUM);
    // The flag forces the first read, when the blank record could otherwise pass for a blank key.
    // A missing agreement is stored under its key too, so asking for it again causes no second
    // read.
    if (!read_ || agreement_.get(rec::tarifas::COD) != key) {
      read_ = true;
      if (tarifas.read_by_key(key)) agreement_ = tarifas.rec;
      else agreement_.initialize(), agreement_.put(rec::tarifas::COD, key);
    }
    code = agreement_.str(rec::tarifas::CODTABTAR(k));
  }
  // The digit is the voucher's own class and not the entry read: class 7 with code "01" in entry 5
  // gives "017".
  return fit(code, 2) + char('0' + cl);
}

void withholding_at_source_pair(posting::JournalWriter& journal, std::string_view account, std::string_view receivable,
                                const Decimal& amount, std::string_view first, std::string_view second) {
  namespace m = rec::movimiento_diario;
  Record& l = journal.line;
  l.put(m::DETALLE, "CAUSACION RETENCION EN LA FUENTE");
  // Both lines are written inside one opening and their amounts cancel out, for example 1500 and
  // -1500, so the pair leaves the voucher's balance as it was.
  journal.open();
  l.put(m::CUENTA, account);
  l.set(m::VALOR, amount);
  journal.write_fixed(first);
  l.put(m::CUENTA, receivable);
  l.set(m::VALOR, -amount);
  journal.write_fixed(second);
  journal.close();
}

std::string with_party_suffix(std::string account, std::string_view party_sub) {
  // "13050500000" with suffix "AB123" becomes "130505AB123", while "13050501000" is kept because
  // its tail is neither all zeros nor blank. An account shorter than six characters makes compare
  // throw std::out_of_range.
  if (account.compare(6, 5, "00000") == 0 || is_blank(account.substr(6, 5))) account.replace(6, 5, fit(party_sub, 5));
  return account;
}

}  // namespace ips::invoice_posting
