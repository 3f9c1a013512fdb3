// voucher-journal-posting: one billed service voucher posted to the journal.

#include "routines/postings/voucher-posting.h"

#include "frame/same_work.h"
#include "routines/call-block.h"
#include "routines/postings/voucher-posting-run.h"

namespace ips::routines {

// The routine sets no return code after a successful posting, so the block has to start out blank
// for failed() to tell the outcomes apart.
VoucherPostingBlock::VoucherPostingBlock() { blank_block(*this); }

bool VoucherPostingBlock::failed() const { return return_failed(*this); }

}  // namespace ips::routines

namespace ips::voucher_posting {

// ---- names and set-up ------------------------------------------------------------

void VoucherPosting::name_from_request(std::string_view path) {
  names.data_root = req.data_root();
  names.company_root = req.company_root();
  // Journal and control record belong to the period named by the path piece, unlike the other
  // files, whose names are worked out later from the company and data roots.
  names.journal = period_file(names.company_root, path, "KQ-ARCHMOV.DAT");
  names.control = period_file(names.company_root, path, "KQ-REGCONT.DAT");
}

// Does the same from the call block. Its fields are taken by fixed length, so they need no
// terminator. The data root is the server alone; the company root adds the directory to it.
void VoucherPosting::name_from_block(const routines::VoucherPostingBlock& b) {
  names.data_root = NameField(100, std::string_view(b.server, 30));
  names.company_root = names.data_root;
  names.company_root.append_path_item(std::string_view(b.directory, 35));
  names.journal = period_file(names.company_root, std::string_view(b.path, 9), "KQ-ARCHMOV.DAT");
  names.control = period_file(names.company_root, std::string_view(b.path, 9), "KQ-REGCONT.DAT");
}

// Fills the company record from the request for the older build, where read_company_and_control()
// does not read one. It must be called before run(), which takes plan, switches and company number
// from this record.
void VoucherPosting::company_from_request() {
  company.initialize();
  company.set(u::NIT, text_to_unsigned_whole(req.item("company-nit")));
  company.put(u::PREFIJO_CONTADO, req.item("cash-prefix-flag"));
  company.put(u::TIPO_EMPRESA, req.item("account-plan"));
  company.put(u::SUCURSAL, req.item("company-code"));
  company.put(u::LOTE_PREFIJO_E, req.item("voucher-type"));
  company.put(u::BLOQUEO_PREFIJOS, req.item("prefix-stop"));
  company.put(u::RETENCION_HONORARIOS, req.item("withholding"));
  company.put(u::RETENCION_FUENTE, req.item("self-withholding-may"));
  company.put(u::CREE, req.item("self-withholding"));
  company.put(u::DIVIDE_HONORARIOS, req.item("professional-share"));
}

// Loads the company and the period's control record and names the files. The company comes first,
// because the endpoint build finds the name of the third-party file in it.
void VoucherPosting::read_company_and_control() {
  if (!older()) {
    File usuarios(req, rec::ARCHIVO_USUARIOS, names.company(rec::ARCHIVO_USUARIOS.default_name));
    prepare(usuarios);
    usuarios.open_input();
    if (usuarios.next()) company = usuarios.rec;
    usuarios.close();
  }
  // The file names, from the company record (endpoint) or fixed (routine,
  // older build: every file in the company's "\CONTROL\" folder).
  if (build == Build::Endpoint) {
    terceros.name = names.data(rtrim(company.get(u::ARCHIVO_TERCEROS)));
    pacientes.name = terceros.name;
    // The new name is padded with two blanks to the length of the old one, so the name keeps its
    // size.
    pacientes.name.replace_first("KQ-ARCHTER.DAT", "KQ-PACIE.DAT  ");
  } else {
    terceros.name = names.company(rec::ARCHIVO_TERCEROS.default_name);
    pacientes.name = names.company(rec::ARCHIVO_PACIENTES.default_name);
  }
  if (older()) {
    cups.name = names.company("\\CONTROL\\KQ-ARCHCUPS.DAT");
    especialidad.name = names.company("\\CONTROL\\KQ-ARCHESP.DAT");
  } else {
    const char* prog = routine() ? "\\PROG\\DATOS\\" : "PROG\\DATOS\\";
    cups.name = names.data(std::string(prog) + "KQ-ARCHCUPS.DAT");
    especialidad.name = names.data(std::string(prog) + "KQ-ARCHESP.DAT");
  }
  maesart.name = names.company(rec::MAESTRO_ARTICULOS.default_name);
  tablas.name = names.company(rec::ARCHIVO_TABLAS.default_name);
  tarifas.name = names.company(rec::ARCHIVO_TARIFAS.default_name);
  grser.name = names.company(rec::ARCHIVO_GR_SER.default_name);
  numeracion.name = names.company(rec::ARCHIVO_NUMERACION.default_name);
  profesionales.name = names.company(rec::ARCHIVO_PROFESIONALES.default_name);
  maestros_name = names.company(rec::ARCHIVO_MAESTROS.default_name);
  if (older()) {
    // The older build's journal is the company's own.
    names.journal = names.company(rec::MOVIMIENTO_DIARIO.default_name);
    return;  // it reads no control record
  }
  File regcont(req, rec::REGCONT, names.control);
  prepare(regcont);
  regcont.open_input();
  if (regcont.next()) control = regcont.rec;
  regcont.close();
}

// These files are read throughout the posting and stay open until close_posting_files(). The
// voucher file, the chart of accounts and the journal are handled apart, since they are opened
// just when needed.
void VoucherPosting::open_posting_files() {
  for (File* f : {&maesart, &tablas, &tarifas, &terceros, &grser, &cups, &especialidad, &pacientes, &numeracion,
                  &profesionales}) {
    if (f == &profesionales && older()) continue;  // the older build has no register of professionals
    prepare(*f);
    f->open_input();
  }
}

// Skips files that are not open, so it also works in the older build, where the register of
// professionals was not opened.
void VoucherPosting::close_posting_files() {
  for (File* f : {&terceros, &maesart, &tarifas, &tablas, &cups, &grser, &especialidad, &pacientes, &numeracion,
                  &profesionales})
    if (f->is_open()) f->close();
}

// The third character of the voucher key is the class digit and picks the file: key "AB3001234" is
// read from KQ-FACSA-3.DAT. The older build has a single voucher file. The name is kept, because
// posting_reference_mark() opens the same file again to rewrite the voucher.
bool VoucherPosting::read_voucher() {
  const char class_digit = as_digit(fit(voucher_key, 9)[2]);
  voucher_name = older() ? names.company(rec::FACTURA_SERVICIOS.default_name)
                         : NameField(100, std::string(up_to_blank(names.company_root.name())) +
                                              "\\CONTROL\\KQ-FACSA-" + class_digit + ".DAT");
  // The name is rebuilt from plain text, so a refusal of the company root has to be carried over
  // by hand.
  if (names.company_root.refused()) voucher_name.refuse();
  File facturas(req, rec::FACTURA_SERVICIOS, voucher_name);
  prepare(facturas);
  facturas.open_input();
  const bool found = facturas.read_by_key(fit(voucher_key, 9));
  facturas.close();
  if (found) voucher = facturas.rec;
  return found;
}

// Vouchers turned away here leave the journal untouched, whereas a stopped voucher in run() still
// has its earlier entries removed.
bool VoucherPosting::not_posted() const {
  if ((plan() == '4' || plan() == '6') && stopped_prefix(prefix())) return true;
  return voucher.num(fs::REFACTURA_CON_SIGNO) > Decimal();
}

// ---- journal document, removal and heading -------------------------------------------

void VoucherPosting::journal_document() {
  // Builds the document that identifies the voucher's entries: the type, "F" and a number. Removal
  // searches by it and entry_heading() splits it into batch and entry number, so both need it
  // built first. The type depends on the prefix, which run() may have changed before.
  VoucherTypeInputs in;
  in.prefix = prefix();
  in.branch = voucher.get(fs::SUC);
  in.company_code = company.get(u::SUCURSAL);
  in.default_type = company.get(u::LOTE_PREFIJO_E)[0];
  in.second_cash_company = listed(setting("voucher-second-cash-company"), company_nit());
  in.branch_type_company = listed(setting("voucher-branch-type-company"), company_nit());
  in.branch_table_company = listed(setting("voucher-branch-table-type-company"), company_nit());
  const char class_digit = as_digit(voucher.get(fs::CL)[0]);
  document = std::string(1, voucher_type(in)) + "F" +
             document_number(class_digit, unsigned_image(voucher.get(fs::NRO)), build, voucher.get(fs::FECHA));
}

// Taking out the lines of the same document first makes a repeated posting replace the earlier one
// instead of doubling it.
void VoucherPosting::remove_earlier_entries() {
  File file(req, rec::MOVIMIENTO_DIARIO, names.journal);
  prepare(file);
  file.open_io();
  posting::remove_voucher_lines(file, document);
  file.close();
}

// Opens the journal writer and fills the fields common to the voucher's lines. The line area is
// cleared just here; later steps overwrite what differs, and the rest carries over from line to
// line.
void VoucherPosting::entry_heading() {
  journal.emplace(req, names.journal, routine());
  Record& l = line();
  l.initialize();
  l.set(m::NIT, voucher.num(fs::NIT));
  const std::string nro = unsigned_image(voucher.get(fs::NRO));
  if (older()) {
    // Class digit, the last five digits of the number and a blank: class 3 with number 012345
    // gives "312345 ".
    l.put(m::DOCUMENTO, std::string(1, as_digit(voucher.get(fs::CL)[0])) + nro.substr(1, 5) + " ");
    l.put(m::FECHA, date8().substr(0, 6));
    l.put(m::PREFIJO_FACT, voucher.get(fs::PREFIJO));
  } else {
    l.put(m::PREFIJO_DOC, std::string(1, as_digit(voucher.get(fs::CL)[0])));
    l.put(m::NRO_DOC, nro);
    // The century is dropped, so 20060115 is stored as 060115.
    l.put(m::FECHA, date8().substr(2, 6));
  }
  l.put(m::LOTE, document.substr(0, 2));
  l.put(m::NRO_COMP, document.substr(2, 6));
  l.put(m::TIPO_DOC, unsigned_image(voucher.get(fs::NRO_CTA)));
  l.put(m::OPERADOR, voucher.get(fs::OPER_ELAB));
  l.put(m::MARCA, "K.Q.");
  l.put(m::FECHA_ASIENTO, req.date().substr(2, 6));
  journal->next_line = 1;
  const bool found = pacientes.read_by_key(voucher.get(fs::ID_HISTORIA));
  namespace p = rec::pacientes;
  l.put(m::DETALLE, entry_description(found, pacientes.rec.get(p::_1ER_APEL), pacientes.rec.get(p::_2DO_APEL),
                                      pacientes.rec.get(p::_1ER_NOM), prefix(), voucher_class(), l.get(m::DETALLE)));
}

// ---- the posting --------------------------------------------------------------------------

End VoucherPosting::run() {
  // Names and company data come before all else, since the journal lock below and each file opened
  // afterwards depend on them.
  read_company_and_control();
  // One posting of a voucher into a journal at a time: a second one waits
  // for the first and posts again after it, as a repeat does.
  File journal_file(req, rec::MOVIMIENTO_DIARIO, names.journal);
  prepare(journal_file);
  SameWork turn(journal_file, fit(voucher_key, 9));
  open_posting_files();
  if (!read_voucher()) {
    close_posting_files();
    return End::NotFound;
  }
  if (not_posted()) {
    close_posting_files();
    return End::Posted;
  }
  // Checked while the journal is still untouched, so a company without a chart plan loses no
  // entries.
  if (!plan_accounts(plan()).set) throw Refusal{"EMPRESA SIN PLAN DE CUENTAS"};
  // Such old "E" vouchers are treated as prefix "C" from here on. It has to precede the choice of
  // accounts, agreement and document type, which all look at the prefix.
  if (prefix() == 'E' && company.get(u::PREFIJO_CONTADO) == "N" && date8() < "20060601") voucher.put(fs::PREFIJO, "C");
  especialidad.read_by_key(voucher.get(fs::ESPEC_ELAB));
  // The order matters: the payer step reads the header fetched by the professional step, which
  // also sets the key that agreement_read() uses.
  choose_accounts();
  professional_party_read();
  payer_and_receivable();
  // The road is known before anything is removed: the agreement of a
  // voucher whose lines are posted is read first, and a missing one
  // changes nothing.
  const std::string stop_date = older() ? "090600  " : "20090600";
  const std::string old_date = older() ? "060601  " : "20060601";
  const std::string date = fit(voucher.get(fs::FECHA), 8);
  const bool stopped =
      stopped_prefix(prefix()) && (date > stop_date || company.get(u::BLOQUEO_PREFIJOS) == "S");
  // For a stopped prefix the date picks the road, unless the company's flag is "S". Outside the
  // older build, 20060115 posts the copayment alone, 20070115 posts all lines and 20100301 is
  // stopped. An old voucher with the flag set meets both conditions and counts as stopped, which
  // is tested first below.
  const bool copayment = stopped_prefix(prefix()) && date < old_date;
  if (!stopped && !copayment && !agreement_read()) {
    std::fputs("ERROR NO EXISTE CONVENIO\n", stdout);
    std::fflush(stdout);
    close_posting_files();
    return End::NoAgreement;
  }
  journal_document();
  remove_earlier_entries();
  // The earlier entries are gone by now and no new ones follow, yet the outcome is still Posted.
  if (stopped) {
    close_posting_files();
    return End::Posted;
  }
  entry_heading();
  // Set for the whole series of lines; end_opening() below has to close the series on both roads.
  journal->keep_open = true;
  if (copayment)
    copayment_only();
  else
    post_lines();
  journal->end_opening();
  close_posting_files();
  return End::Posted;
}

namespace {

// The posting of the request's voucher as an endpoint: a refusal, and a
// voucher whose agreement is missing, answered "KQ-1".
End run_endpoint(Request& req, VoucherPosting& p) {
  // A voucher not found is left to the callers, because the two endpoints answer it differently.
  p.voucher_key = std::string(req.item("voucher-key"));
  End end;
  try {
    end = p.run();
  } catch (const Refusal& r) {
    // The code below relies on req.fail() not returning, as end has no value on this path.
    req.fail("KQ-1", r.message, req.identifier());
  }
  if (end == End::NoAgreement) req.fail("KQ-1", "NO EXISTE CONVENIO", req.identifier());
  return end;
}

}  // namespace

void voucher_journal_posting_endpoint(Request& req) {
  VoucherPosting p(req, Build::Endpoint);
  p.name_from_request(req.item("path-piece"));
  if (run_endpoint(req, p) == End::NotFound) req.fail("KQ-2", "01", req.identifier());
  answer_done_page(req, "Proceso terminado");
}

// The request carries the company data here, so it is loaded before the posting runs. The answer
// is a bare code, "00|" or "01|", and "00|" also covers vouchers that were stopped or turned away.
void bill_ledger_posting_old_endpoint(Request& req) {
  VoucherPosting p(req, Build::Older);
  p.name_from_request("");
  p.company_from_request();
  req.answer(run_endpoint(req, p) == End::NotFound ? "01|" : "00|");
}

}  // namespace ips::voucher_posting

namespace ips::routines {

// Runs the posting for a calling program and reports through the block instead of a page: refusals
// and file failures become a code and a message.
void VOUCHER_JOURNAL_POSTING(Request& req, VoucherPostingBlock& b) {
  using namespace voucher_posting;
  VoucherPosting p(req, Build::Routine);
  p.name_from_block(b);
  p.voucher_key = std::string(b.voucher, 9);
  try {
    switch (p.run()) {
      case End::Posted: break;
      case End::NotFound:
        move_text(b.code, 2, "99");
        move_text(b.message, sizeof b.message, "NO EXISTE LA FACTURA!");
        return;
      case End::NoAgreement:
        move_text(b.code, 2, "01");
        move_text(b.message, sizeof b.message, "NO EXISTE CONVENIO");
        return;
    }
    // On success the message carries the journal document, and the code stays as the caller passed
    // it.
    move_text(b.message, sizeof b.message, p.document);
  } catch (const RoutineFailure& f) {
    // A file failure passes on its two-character status as the code, with the second character
    // made a digit, and the name from the failure as the message.
    b.code[0] = f.status.str()[0];
    b.code[1] = as_digit(f.status.str()[1]);
    move_text(b.message, sizeof b.message, f.name);
  } catch (const Refusal& r) {
    move_text(b.code, 2, "01");
    move_text(b.message, sizeof b.message, r.message);
  }
}

}  // namespace ips::routines
