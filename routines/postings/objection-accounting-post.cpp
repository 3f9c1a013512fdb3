// objection-accounting-post-A: the glosa accounting work file posted to the journal.

#include "routines/postings/objection-accounting-post.h"

#include <cstring>
#include <set>
#include <vector>

#include "frame/setting_lists.h"
#include "platform/common/settings.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-glosa-contab.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/movimiento-diario.h"
#include "routines/call-block.h"
#include "routines/postings/invoice-header-post-update.h"
#include "routines/postings/objection-accounting-accounts.h"

namespace ips::routines {

ObjectionPostBlock::ObjectionPostBlock() {
  // Blanks just the bytes before prefix_at_176, so a new text field has to be declared ahead of
  // that member to start blank. The blanks also cover the return fields, which is why reset comes
  // after.
  std::memset(static_cast<void*>(this), ' ', offsetof(ObjectionPostBlock, prefix_at_176));
  reset();
}
void ObjectionPostBlock::reset() { reset_return(*this); }
bool ObjectionPostBlock::failed() const { return return_failed(*this); }
// Both ends are eight-character dates with the century, since remove_earlier compares them with
// "20" and the journal's six-digit date; both days belong to the period.
void ObjectionPostBlock::set_period(std::string_view first, std::string_view last) {
  move_text(period_first, sizeof period_first, first);
  move_text(period_last, sizeof period_last, last);
}

namespace {

namespace w = rec::glosa_contab;
namespace m = rec::movimiento_diario;
namespace n = rec::numeracion;
namespace u = rec::usuarios;
using glosa_accounts::Case;
using glosa_accounts::Sites;

// The counter account of the lines "V" and "Y": each takes the opposite amount of the line before
// it, so each control pair adds up to zero.
const char* const kControlCounter = "89151700001";

// A refused record: the run ends with "01" and this text.
struct NoAccount {
  std::string text;
};

long long nit_of(const std::string& setting) { return text_to_unsigned_whole(setting).to_int(); }

Sites sites() {
  Sites s;
  s.prior_year_expense_company = nit_of(settings::get("glosa-prior-year-expense-company"));
  s.unit_28_company = nit_of(settings::get("glosa-unit-28-company"));
  s.revenue_4175_company = nit_of(settings::get("glosa-4175-revenue-company"));
  for (const std::string& c : settings::list("glosa-fixed-auxiliary-companies")->filled())
    s.fixed_auxiliary_companies.push_back(text_to_unsigned_whole(c).to_int());
  // The row number is the payer's tax number and the first part of its "aux" item the auxiliary.
  // Without this setting the payers of group 46 share the "00001" ending.
  if (auto rows = settings::rows("glosa-group-46-payer-auxiliaries"))
    for (const settings::Row& r : *rows)
      for (const settings::RowItem& item : r.items)
        if (item.name == "aux" && !item.parts.empty())
          s.group_46_payers.push_back({text_to_unsigned_whole(r.number).to_int(), fit(item.parts[0], 5)});
  s.self_withholding_exempt_company = nit_of(settings::get("self-withholding-exempt-company"));
  s.self_withholding_payable_company = nit_of(settings::get("self-withholding-payable-company"));
  return s;
}

bool in_list(int v, std::initializer_list<int> list) {
  for (int x : list)
    if (v == x) return true;
  return false;
}

// The day of a YYMMDD date set to its month's last (February: 28).
void last_day_of_month(char* date) {
  // The date is changed in place: "200415" becomes "200430". A month outside 1 to 12 leaves the
  // day as it came.
  const int month = digit_value(date[2]) * 10 + digit_value(date[3]);
  const char* day = nullptr;
  if (in_list(month, {1, 3, 5, 7, 8, 10, 12})) day = "31";
  else if (in_list(month, {4, 6, 9, 11})) day = "30";
  else if (month == 2) day = "28";
  if (day) std::memcpy(date + 4, day, 2);
}

std::string posting_label(char state) {
  switch (state) {
    case '1': return "RECEP.";
    case '2': return "GLOSA2";
    case '3': return "RECEP2";
    case '4': return "GLOSA4";
    case '5': return "CONCIL";
    default: return "GLOSA ";
  }
}

// One journal line of a record, as it will be written.
struct Line {
  char mark;    // "G" or "g"
  char letter;  // the line letter
  std::string account;
  Decimal amount;
  std::string description;
  std::string cost_centre;  // empty: as the line before left it
  bool update_header = false;  // the accepted-value line: the invoice header takes it
};

// One run over the work file, built anew for each call. set_up reads the company and opens the
// input files, headers_have_room reads the work file once without writing, and run then passes its
// records to post_record. That one works out a record's lines, removes the invoice's earlier
// entries and writes the new lines. Refusals go back through the caller's block as a code and a
// message.
class Posting {
 public:
  Posting(Request& req, ObjectionPostBlock& b)
      : req_(req),
        b_(b),
        server_(b.server, 30),
        directory_(b.directory, 30),
        usuarios_(req, rec::ARCHIVO_USUARIOS, routine_file_name(server_, directory_, rec::ARCHIVO_USUARIOS.default_name)),
        terceros_(req, rec::ARCHIVO_TERCEROS),
        numeracion_(req, rec::ARCHIVO_NUMERACION,
                    routine_file_name(server_, directory_, rec::ARCHIVO_NUMERACION.default_name)),
        work_(req, rec::ARCHIVO_TEMPORAL_GLOSA_CONTAB, NameField(35, std::string_view(b.work_name, 35))),
        journal_(req, rec::MOVIMIENTO_DIARIO,
                 objection_journal_name(server_, directory_, std::string_view(b.path, 9))),
        sites_(sites()) {
    for (File* f : {&usuarios_, &terceros_, &numeracion_, &work_, &journal_}) f->routine = true;
  }

  void run() {
    set_up();
    // The journal is not open yet at this point, so a refusal has just the three input files to
    // close.
    if (!headers_have_room()) return close_files();
    journal_.open_io();
    while (work_.next()) {
      // A false result has already put its code and message in the block. The files are still
      // closed below, and nothing here takes back the lines of earlier records.
      if (!post_record(work_.rec)) break;
    }
    numeracion_.close();
    terceros_.close();
    journal_.close();
    work_.close();
  }

  // The check of the run's room alone, nothing removed or written.
  void check_room() {
    set_up();
    // The result can be ignored because a refusal is already in the block's code and message.
    headers_have_room();
    close_files();
  }

 private:
  void set_up() {
    usuarios_.open_input();
    usuarios_.next();  // a file without a record leaves the company fields blank
    Record& company = usuarios_.rec;
    company_nit_ = company.whole(u::NIT);
    company_class_ = company.get(u::TIPO_EMPRESA)[0];
    company_name_ = company.str(u::LLAVE);
    cree_flag_ = company.get(u::CREE)[0];
    // The name of the third-party file stands in the company's record, so that record must be read
    // before terceros_ is opened.
    terceros_.name = routine_file_name(server_, rtrim(company.get(u::ARCHIVO_TERCEROS)), "");
    usuarios_.close();
    // The two-digit year is taken as 20YY: "200415" gives 2020.
    posting_year_ = 2000 + digit_value(b_.posting_date[0]) * 10 + digit_value(b_.posting_date[1]);
    // Only these companies get the control pairs "U"/"V" and "X"/"Y"; the others post an accepted
    // value without them.
    control_company_ = listed_number(settings::get("glosa-control-companies"), Decimal::whole(company_nit_));
    lowercase_company_ =
        listed_number(settings::get("glosa-lowercase-reference-company"), Decimal::whole(company_nit_));
    threshold_ = text_to_unsigned_whole(settings::get("glosa-lowercase-reference-threshold")).to_int();

    terceros_.open_input();
    numeracion_.open_input();
    work_.open_input();
  }
  void close_files() {
    numeracion_.close();
    terceros_.close();
    work_.close();
  }

  // The line reference of a record without its line letter: "G", the
  // reference letter, the invoice number, "0", the state digit.
  std::string reference_of(const Record& w) const {
    char letter = w.get(w::PREFIJO)[0];
    // Only numbers above the threshold change, not the threshold itself: "A" becomes "a". The
    // reference alone carries the small letter; post_record copies the stored prefix into the
    // document fields unchanged.
    if (lowercase_company_ && w.whole(w::NUMERO) > threshold_ && one_of(letter, "APT"))
      letter = static_cast<char>(letter - 'A' + 'a');
    // Letter A, number 123456 and state 2 give "GA12345602"; the line letter is added when a line
    // is written.
    return "G" + std::string(1, letter) + w.str(w::NUMERO) + "0" + w.str(w::ESTADO);
  }

  // The accepted values of the run take their room in their invoice
  // headers' payment tables before anything is removed or written: the
  // receivable line "W" of each record is recorded there, and a header with
  // fewer free entries than its records' lines take refuses the whole run
  // ("09" and the header update's text), as that update would refuse the
  // line once the record's first lines are written.  The work file is read
  // from its start again afterwards.
  bool headers_have_room() {
    PaymentRoom room(Decimal::whole(company_nit_));
    while (work_.next()) {
      const Record& w = work_.rec;
      const Decimal accepted = w.num(w::ACEPT);
      // Without an accepted value lines_of makes no line "W", so the record needs no room.
      if (accepted.is_zero()) continue;
      if (!numeracion_.read_by_key(w.get(w::FACTURA))) continue;  // the header update leaves it alone
      // Reference, date and negative amount must be built as post_record builds them for line "W",
      // or the check would count a different line from the one posted.
      room.take(numeracion_.rec, reference_of(w) + "W", w.get(w::FECHA_ESTADO).substr(2, 6), -accepted);
    }
    // Reopened before the result is known, so that the work file is open on both ways out: run
    // reads it again, or close_files closes it.
    work_.close();
    work_.open_input();
    if (!room.short_of_room()) return true;
    move_text(b_.code, 2, kFullTableCode);
    move_text(b_.message, sizeof b_.message, kFullTableText);
    return false;
  }

  // The invoice's earlier glosa entries of the period, "G" and "g", once a run.
  void remove_earlier(const std::string& reference) {
    // The letter and number without mark and state: "GA12345602" gives "A123456", so the entries
    // of the invoice's other states are removed too.
    const std::string invoice = reference.substr(1, 7);
    // A second record of the same invoice must not come past here, since it would remove the lines
    // the first one has just written in this run.
    if (!cleared_.insert(invoice).second) return;
    const std::string first(b_.period_first, 8), last(b_.period_last, 8);
    // The answer lines "X" and "Y" are written under "g" and the others under "G", so the journal
    // is searched under both marks.
    for (char mark : {'G', 'g'}) {
      const std::string head = std::string(1, mark) + invoice;
      journal_.rec.put(m::COMPROBANTE, head);
      if (!journal_.start(1, Relation::GreaterEqual)) continue;
      // The search starts at the first voucher not below the head and ends at the first one with
      // another head; the entries of one invoice stand together in key order.
      while (journal_.next() && journal_.rec.get(m::COMPROBANTE).substr(0, 8) == head) {
        const std::string dated = "20" + journal_.rec.str(m::FECHA);
        if (dated < first || dated > last) continue;
        // Has to come before the erase, while the record still holds the line that the header is
        // to give up.
        take_out_of_header(req_, server_, std::string_view(b_.directory, 35), journal_.rec);
        journal_.erase_must();
      }
    }
  }

  // The lines of a record, in the order they are written; their accounts
  // checked before the first is written.
  std::vector<Line> lines_of(const Record& w, const Case& c, const std::string& glosa_code) const {
    std::vector<Line> lines;
    const char state = w.get(w::ESTADO)[0];
    const Decimal glosa = w.num(w::GLOSA), answered = w.num(w::RESPU), accepted = w.num(w::ACEPT);
    const std::string receipt_text = fit("RECEPCION DE GLOSA " + w.str(w::REFERENCIA), 50);
    // Receipts (states 1 and 3) post their control pair whatever their month. Other states do so
    // only when the record's year and month are those of the posting.
    const bool by_state = state == '1' || state == '3' ||
                          (w.whole(w::ANO) == posting_year_ && w.whole(w::MES) == posting_month());
    if (control_company_ && glosa > Decimal() && by_state && glosa_code[0] != '8') {
      const std::string account = need(glosa_accounts::receipt_account(c), w, c);
      lines.push_back({'G', 'U', account, glosa, receipt_text, {}});
      lines.push_back({'G', 'V', kControlCounter, -glosa, receipt_text, {}});
    }
    const bool answer_state = one_of(state, "245") && control_company_;
    // The answer pair covers the whole answered part: with 70000 answered and 30000 accepted, "X"
    // takes -100000 and "Y" 100000, the reverse signs of the receipt pair.
    const Decimal answer = answered + accepted;
    if (accepted.is_zero()) {
      if (answered > Decimal() && answer_state) add_answer(lines, w, c, answer, receipt_text);
      return lines;
    }
    const std::string accepted_text = fit("VALOR ACEPTADO " + w.str(w::REFERENCIA), 50);
    for (int k = 1; k <= w::kEntries; ++k) {
      const Decimal value = w.num(w::VALOR(k));
      if (value.is_zero()) continue;
      // Entries 1 to 9 take their digit, 10 gives "A" and 12 gives "C". Entry 30 would give "U",
      // the letter of a control line, so kEntries must stay below 30.
      const char letter = k <= 9 ? static_cast<char>('0' + k) : static_cast<char>('A' + k - 10);
      lines.push_back({'G', letter, glosa_accounts::concept_account(c, sites_, w.get(w::CTA(k))), value,
                       accepted_text, w.str(w::COSTO(k))});
    }
    // Takes the record's accepted value and not the sum of the entries above, so the entries must
    // add up to it for the lines to balance.
    Line receivable{'G', 'W', need(glosa_accounts::receivable_account(c, sites_), w, c), -accepted, accepted_text, {}};
    receivable.update_header = true;
    lines.push_back(receivable);
    if (answer_state) add_answer(lines, w, c, answer, receipt_text);
    if (glosa_accounts::writes_self_withholding(company_name_, cree_flag_, std::string_view(b_.posting_date, 6),
                                                company_class_, company_nit_, sites_)) {
      // Negative for a positive accepted value, and line "b" takes the opposite. A small value can
      // round to zero (50 gives 0.40, then 0), and post_record then writes neither line.
      const Decimal cree = glosa_accounts::self_withholding(accepted);
      const std::string text = fit("CAUSACION AUTORETENCION CREE", 50);
      lines.push_back({'G', 'a', glosa_accounts::self_withholding_account_a(company_class_), cree, text, {}});
      lines.push_back({'G', 'b', glosa_accounts::self_withholding_account_b(company_class_, company_nit_, sites_),
                       -cree, text, {}});
    }
    return lines;
  }

  void add_answer(std::vector<Line>& lines, const Record& w, const Case& c, const Decimal& answer,
                  const std::string& text) const {
    const std::string account = need(glosa_accounts::answer_account(c), w, c);
    lines.push_back({'g', 'X', account, -answer, text, {}});
    lines.push_back({'g', 'Y', kControlCounter, answer, text, {}});
  }

  std::string need(std::string account, const Record& w, const Case& c) const {
    // Throwing leaves lines_of before post_record has removed or written anything for this record.
    // Group 22 in class 6, which has no receivable account, ends the text with "CLASE 6 GRUPO 22".
    if (account.empty())
      throw NoAccount{"SIN CUENTA FACTURA " + w.str(w::FACTURA) + " CLASE " + std::string(1, c.company_class) +
                      " GRUPO " + digits(c.group, 2)};
    return account;
  }

  int posting_month() const { return digit_value(b_.posting_date[2]) * 10 + digit_value(b_.posting_date[3]); }

  // False when the run ends here (a failed header update, a refused record).
  bool post_record(const Record& w) {
    const std::string reference = reference_of(w);
    // The record read here also supplies the retention date of the lines further down. For an
    // invoice not on file the period fields stay zero, which the account tables take as no period.
    const bool invoice_found = numeracion_.read_by_key(w.get(w::FACTURA));
    Case c;
    c.company_class = company_class_;
    c.company_nit = company_nit_;
    c.payer_nit = w.whole(w::NIT);
    if (invoice_found) {
      const Record& h = numeracion_.rec;
      c.invoice_period_year = static_cast<int>(h.whole(n::ANO_PRE));
      c.invoice_period_number = static_cast<int>(h.whole(n::MES_PRE));
      c.invoice_year = static_cast<int>(h.whole(n::ANO_RET));
    }
    int group = 1;  // a third party not on file
    if (terceros_.read_by_key(digits(c.payer_nit, 10))) group = static_cast<int>(terceros_.rec.whole(rec::terceros::GRUPO));
    c.group = glosa_accounts::effective_group(company_class_, group);
    c.refund_flag = w.get(w::REFACT)[0];
    // Changes the date in the caller's block. It must come before lines_of, which tests this date
    // for the self-withholding; repeating it for a later record gives the same day.
    last_day_of_month(b_.posting_date);
    c.posting_year = posting_year_;
    c.posting_month = posting_month();

    std::vector<Line> lines;
    try {
      lines = lines_of(w, c, w.str(w::CODIGO));
    } catch (const NoAccount& refused) {
      move_text(b_.code, 2, "01");
      move_text(b_.message, sizeof b_.message, refused.text);
      return false;
    }
    // Comes after lines_of, so that a record refused for want of an account keeps its earlier
    // entries in the journal.
    remove_earlier(reference);

    Record& line = journal_.rec;
    // The removal above uses the same record area for its search and leaves its last key or line
    // there; without this, old fields would go into the new lines.
    line.initialize();
    line.set(m::NIT, c.payer_nit);
    line.put(m::PREFIJO_DOC, w.get(w::PREFIJO));
    line.put(m::NRO_DOC, w.get(w::NUMERO));
    line.put(m::FECHA, w.get(w::FECHA_ESTADO).substr(2, 6));
    line.put(m::COMPROBANTE, reference);
    line.put(m::TIPO_DOC, posting_label(w.get(w::ESTADO)[0]));
    line.put(m::FECHA_ULT, invoice_found ? numeracion_.rec.get(n::FECHA_RET).substr(2, 6) : "000000");
    line.put(m::OPERADOR, std::string_view(b_.operator_code, 4));
    line.put(m::FECHA_2201, req_.date().substr(2, 6));
    if (b_.prefix_at_176) line.put(m::PREFIJO_FACT, w.get(w::PREFIJO));
    // The lines share one record area, so the fields set above stay the same for the whole record
    // and only those set in the loop change.
    for (const Line& l : lines) {
      line.put(m::CUENTA, l.account);
      // The line's own mark replaces the "G" and its letter is added: "GA12345602" with "g" and
      // "X" becomes "gA12345602X".
      line.put(m::COMPROBANTE, std::string(1, l.mark) + reference.substr(1) + std::string(1, l.letter));
      // The lines after the concept entries name no cost centre and so carry the last one given by
      // an entry.
      if (!l.cost_centre.empty()) line.put(m::COSTO, l.cost_centre);
      line.set(m::VALOR, l.amount);
      line.put(m::DETALLE, l.description);
      if (!l.amount.is_zero()) journal_.write_must();
      // The update reads the line from the record area, so it must run before the next line is
      // filled in. A failure ends the run ahead of the record's remaining lines.
      if (l.update_header && !update_header(w)) return false;
    }
    return true;
  }

  bool update_header(const Record& w) {
    HeaderPostBlock h;
    h.set_server(server_);
    h.set_directory(std::string_view(b_.directory, 35));
    h.set_invoice(w.get(w::FACTURA));
    Record& line = journal_.rec;
    // These pointers go straight into the journal record, so the offsets must follow any change in
    // its layout, and the record must stay untouched until the call returns.
    h.voucher_line = line.data() + 34;
    h.date = line.data() + 28;
    h.value = line.data() + 55;
    INVOICE_HEADER_POST_UPDATE(req_, h);
    if (!h.failed()) return true;
    std::memcpy(b_.code, h.code, 2);
    std::memcpy(b_.message, h.message, sizeof b_.message);
    return false;
  }

  Request& req_;
  ObjectionPostBlock& b_;
  // Declared ahead of the files because members are initialised in this order and the file names
  // are built from these two.
  std::string server_, directory_;
  File usuarios_, terceros_, numeracion_, work_, journal_;
  Sites sites_;
  long long company_nit_ = 0;
  char company_class_ = ' ';
  std::string company_name_;
  char cree_flag_ = ' ';
  int posting_year_ = 0;
  bool control_company_ = false, lowercase_company_ = false;
  long long threshold_ = 0;
  std::set<std::string> cleared_;  // invoices whose earlier entries went in this run
};

}  // namespace

// A file failure becomes the two-character status and the name it carries, so no RoutineFailure
// reaches the caller. The block is not reset here; a caller that uses it again calls reset first.
void OBJECTION_ACCOUNTING_POST_A(Request& req, ObjectionPostBlock& b) {
  try {
    Posting(req, b).run();
  } catch (const RoutineFailure& f) {
    std::memcpy(b.code, f.status.str().data(), 2);
    move_text(b.message, sizeof b.message, f.name);
  }
}

// Opens no journal and leaves the posting date as given, so the same block can go on to the
// posting when the room is enough.
void objection_accounting_room(Request& req, ObjectionPostBlock& b) {
  try {
    Posting(req, b).check_room();
  } catch (const RoutineFailure& f) {
    std::memcpy(b.code, f.status.str().data(), 2);
    move_text(b.message, sizeof b.message, f.name);
  }
}

}  // namespace ips::routines
