// The invoice postings: bill-posting-entry-list (the second account scheme:
// hospital and SOAT invoices) and outpatient-bill-posting.  Each posts one
// invoice (its header in ARCHIVO-NUMERACION and its service vouchers in the
// eight class files "\CONTROL\KQ-FACSA-0.DAT" to "-7.DAT") to the journal
// MOVIMIENTO-DIARIO as one accounting voucher, replacing the invoice's
// earlier posting: the period lock of the journal's control record, the
// re-totalling of the invoice (bill-number-record-save or bill-value-totals),
// the removal of the voucher's earlier lines, the walk of the vouchers into
// an accumulation table of shares by account, the table's lines and the
// invoice-level lines (receivable, copayments, VAT, CREE, withholdings).
// There is no discount or rounding account: the receivable takes the
// vouchers' net values while the revenue takes their lines' whole values,
// and the outpatient posting's revenue shares are whole pesos, so a voucher
// of either posting may be left unbalanced by its discount, and one of the
// outpatient posting by the cents of its shares (the area's README says so).
//
// One logic behind two interfaces each: the endpoint of the same name (the
// "MOVIMIENTO" or "INCONSISTENCIAS" list answer) and the routine linked into
// other modules, called with the 16-parameter block below.  The routine
// leaves the return code and message as the caller set them ("00", blanks)
// when the posting runs through; a file failure puts the status (a letter in
// its second character as that letter's digit) and the first 70 characters
// of the file's name into them and returns at once.  A header update that
// fails (the payment table full: "09") ends the posting: the request that
// answers the refusal (the endpoint's error answer, or the caller's on the
// routine's return code) takes back every write it has not committed, so
// that the refused posting leaves the invoice as it was posted, its earlier
// lines in the journal and its header as the header's last commit left it:
// what another request recorded there meanwhile (a receipt's payment entry)
// stays.  A caller that commits before it answers the refusal keeps what
// the refused posting wrote.  Each header update reads the header under its
// record lock, which the posting's first change keeps for it to its end.
//
// This header holds what both postings share: the block, the names of the
// files of either form, and the set-up steps before the voucher walk.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "frame/same_work.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "routines/billing/invoice-totals.h"
#include "routines/postings/invoice-header-post-update.h"
#include "routines/postings/posting-accounts.h"
#include "routines/postings/posting-rules.h"

namespace ips::routines {

// The 16 parameters, by reference.
struct PostingBlock {
  char server[30];            // 1 "\\SERVER\SHARE"
  char directory[35];         // 2 "\EMPRESA"
  char code[2];               // 3 return code
  char message[70];           // 4
  char invoice[7];            // 5 invoice key
  char operator_code[4];      // 6
  char caller[1];             // 7 calling module ("1" invoice print, "2" batch postings); not read
  char path[9];               // 8 path piece of the journal and control record
  char posting_code[2];       // 9 "00" once the walk starts, "08" when no voucher is found
  char posting_message[35];   // 10 "CONTABILIZA COMP" / "NO SE ENCUENTRA MOV"
  char last_account[11];      // 11 the last account built by the line posting
  char missing_invoice[7];    // 12 the last line whose account the chart lacks: invoice key,
  char missing_voucher[9];    // 13 voucher key,
  char missing_account[11];   // 14 account,
  char missing_item[18];      // 15 procedure or article code
  char lock_digit[1];         // 16 the period-lock digit of a locked period

  PostingBlock();  // blanks, code "00"
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_invoice(std::string_view s) { move_text(invoice, sizeof invoice, s); }
  void set_operator(std::string_view s) { move_text(operator_code, sizeof operator_code, s); }
  void set_path(std::string_view s) { move_text(path, sizeof path, s); }
  std::string return_code() const { return std::string(code, 2); }
  std::string message_text() const { return std::string(message, 70); }
  bool failed() const;  // the return code read as a number is above zero
};

void BILL_POSTING_ENTRY_LIST(Request& req, PostingBlock& block);
void OUTPATIENT_BILL_POSTING(Request& req, PostingBlock& block);

}  // namespace ips::routines

namespace ips::invoice_posting {

// The layouts the postings read and write, by the short names of their steps.
namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;
namespace m = rec::movimiento_diario;
namespace t = rec::terceros;
namespace u = rec::usuarios;

// The endpoints' work (request items: session key, company directory, path
// piece, invoice key, operator code).
void bill_posting_entry_list_endpoint(Request& req);
void outpatient_bill_posting_endpoint(Request& req);

// ---- what both postings share ------------------------------------------------

// Which interface runs.
struct Form {
  bool routine = false;
  routines::PostingBlock* block = nullptr;  // the routine's parameters
  std::string identifier;                   // error detail of the endpoint
};

// The names of one posting's files.
struct Names {
  std::string data_root;     // "\\SERVER\SHARE\" (routine: parameter 1)
  std::string company_root;  // data root and company directory
  std::string server;        // parameter 1 of the routines it calls (30)
  std::string directory;     // parameter 2 (35)
  NameField journal, control;
  NameField company_file(std::string_view relative) const;  // under the company root
  NameField data_file(std::string_view relative) const;     // under the data root
  NameField voucher_file(int pass) const;                   // "\CONTROL\KQ-FACSA-" pass ".DAT"
};
Names endpoint_names(Request& req, std::string_view path_piece);
Names routine_names(const routines::PostingBlock& b);

// The master files both postings read while they walk the vouchers: third
// parties, articles, tables, agreements (optional: only the tariff prefix
// reads it), procedures, invoice headers, service groups, specialties,
// professionals and the chart of accounts.
struct PostingFiles {
  explicit PostingFiles(Request& req);
  File terceros, maesart, tablas, tarifas, cups, numeracion, grser, especialidad, profesionales, maestros;

  // Their names: the company's files under "\CONTROL\", the shared ones under
  // the data root; the third parties from the company record (the routine
  // form: the company's own file).
  void name_files(const Names& names, const Record& company, bool routine);
  void close_files();

  // The third party of a tax number read into terceros (a missing one is
  // named with stars) and its account suffix: the name's first two
  // characters and digits 8 to 10 of the number.
  std::string read_party(const Decimal& tax_number);
  // The service group of a voucher line read into grser; a missing one
  // gives the institution all (100 percent, no other share).
  void read_group(std::string_view group);
};

// The tariff prefix of a service voucher: its tariff code or, when that is
// blank, the code its class has in the agreement's tariff entry ("CL" for
// the vouchers of prefix "E" and "C", the header's agreement for the
// others; class 7 reads entry 5), then its class digit.  The agreement is
// read again only when another one is asked; a missing one is blank.
class TariffPrefix {
 public:
  TariffPrefix();
  std::string of(const Record& voucher, const Record& header, File& tarifas);

 private:
  Record agreement_;
  bool read_ = false;
};

// The withholding at source of an invoice: the withholding account debited
// and the receivable credited with `amount`, under the fixed sequences
// `first` and `second` in an opening of their own.
void withholding_at_source_pair(posting::JournalWriter& journal, std::string_view account, std::string_view receivable,
                                const Decimal& amount, std::string_view first, std::string_view second);

// An accumulated entry's account with the third party's suffix in place of
// its last five characters when they are zeros or blanks.
std::string with_party_suffix(std::string account, std::string_view party_sub);

// The set-up both postings run before their voucher walk.
class Setup {
 public:
  Setup(Request& req, Form form, Names names);
  Request& req;
  Form form;
  Names names;
  Record company, control, header;
  std::string invoice, operator_code;
  int posting_year = 0;  // widened from the control date
  std::string posting_date;  // YYMMDD of the control record

  char scheme() const { return company.get(rec_scheme())[0]; }
  Decimal company_nit() const;
  // A child invoice: the parent number is above zero and the parent key is
  // not the invoice's own.
  bool child_invoice() const;
  bool capitation_invoice() const;  // the invoice names itself as parent

  // Reads the company record and the control record (first records; an
  // empty file leaves the record blank).
  void read_company_and_control();
  // The journal's period lock with its override (the operator's "X1"
  // restriction or the privileged posting operator): the lock digit, 0 when
  // the posting may go on.
  int period_lock(File& journal);
  // The re-totalling of the invoice and the header read again; false when
  // the header is gone (answered by the caller).
  bool retotal_and_reread(File& numeracion);
  // A re-totalling by the vouchers' values (bill-value-totals) made again
  // from the vouchers as the posting's walk reads them: each voucher read
  // taken (`vouchers.rec` before the walk changes anything of it), then the
  // value table stored once the walk is over, so that the header's values
  // and the journal's lines come from one reading of each voucher, however
  // a voucher is saved between the re-totalling and the walk.  The store
  // rewrites the header only when the walk read other values; its failure
  // is answered as the re-totalling's.  Nothing when the re-totalling made
  // the numbering record instead.
  void take_walked_voucher(const Record& voucher) {
    if (walked_values_) walked_values_->take(voucher);
  }
  void store_walked_values();

  // The routine's failure of a file: parameters 3 and 4.
  void routine_failure(const RoutineFailure& f) const;
  // The invoice's earlier posting, the lines of its accounting voucher
  // `voucher` (lot and number), taken out of the open journal (a posting
  // refused later has them back with the rest of its request's writes);
  // whether the positioning found an entry at or after the voucher.
  bool remove_earlier_posting(File& journal, std::string_view voucher);
  // The journal line just written recorded in the invoice header through
  // invoice-header-post-update (the line's voucher, date and amount fields
  // handed over in place); the block tells how it went.
  routines::HeaderPostBlock post_to_header(Record& journal_line);
  // The same, a failure ending the posting: in the routine form refused
  // with `routine_message`, else answered "KQ-2" with the block's return
  // code and `answer_message` (an empty message: the block's own).  Either
  // way the request takes the posting's writes back (the header above).
  void post_to_header_or_end(Record& journal_line, std::string_view routine_message,
                             std::string_view answer_message);
  // A file of the posting: routine failures in the routine form.
  void prepare(File& f) const { f.routine = form.routine; }

  // The invoice's vouchers of one class file: the file opened and set at
  // the first of them; false when it has none from the invoice on.
  bool start_invoice_vouchers(File& vouchers) const;
  // A line of the invoice level written numbered: refused when it has an
  // amount and no account; a blank account keeps the line's last one.
  void write_account_line(posting::JournalWriter& journal, std::string_view account, const Decimal& value,
                          std::string_view what) const;

  // The journal opened for update and its period lock read: false, the
  // journal closed and (routine) the lock digit in parameter 16, when the
  // period is locked.
  bool open_journal_in_period(File& journal);
  // The invoice's payer read into `terceros` (a missing one: name "*",
  // group 25, no withholding) and its receivable account by its group.
  posting::Receivable payer_receivable(File& terceros) const;
  // The routine's parameters 12 to 15: the last line whose account the
  // chart lacks (nothing in the endpoint form).
  void note_missing_account(std::string_view invoice_key, std::string_view voucher_key, std::string_view account,
                            std::string_view item) const;

  // A refusal: the routine's return code and message, or the endpoint's
  // "KQ-1" answer with the text.
  [[noreturn]] void refuse(std::string_view text, std::string_view routine_code) const;
  // A line of the endpoint's list answer (the routine answers none).
  void list_line(std::string_view text) const {
    if (!form.routine) req.line(text);
  }
  std::string setting(const char* name) const { return Request::setting(name, ""); }
  // The company's tax number is one of `list`'s.
  bool company_in(std::string_view list) const;

 private:
  static const Field& rec_scheme();
  // The re-totalling's block, its failure answered by both stores.
  routines::InvoiceBlock retotal_block() const;
  void answer_retotal_failure(const routines::InvoiceBlock& b) const;
  std::optional<routines::InvoiceValues> walked_values_;
};

// The posting run by one request at a time for an invoice and a journal: a
// second one waits for the first and posts again after it, as a repeat does.
template <class Posting>
void run_in_turn(Posting& p) {
  File journal(p.req, rec::MOVIMIENTO_DIARIO, p.names.journal);
  p.prepare(journal);
  SameWork turn(journal, fit(p.invoice, 7));
  p.run();
}

// One posting of the request's invoice ("invoice-key") by its operator
// ("operator"), as an endpoint.
template <class Posting>
void run_posting_endpoint(Request& req, const char* identifier) {
  Posting p(req, Form{false, nullptr, identifier}, endpoint_names(req, req.item("path-piece")));
  p.invoice = std::string(req.item("invoice-key"));
  p.operator_code = std::string(req.item("operator"));
  run_in_turn(p);
}

// One posting of the block's invoice, as the routine form: a file failure
// or a refusal goes into the block's return code and message.
template <class Posting>
void run_posting_routine(Request& req, routines::PostingBlock& b, const char* identifier) {
  Posting p(req, Form{true, &b, identifier}, routine_names(b));
  p.invoice = std::string(b.invoice, 7);
  p.operator_code = std::string(b.operator_code, 4);
  try {
    run_in_turn(p);
  } catch (const RoutineFailure& f) {
    p.routine_failure(f);
  } catch (const posting::Refused& r) {
    move_text(b.code, 2, r.code);
    move_text(b.message, sizeof b.message, r.message);
  }
}

}  // namespace ips::invoice_posting
