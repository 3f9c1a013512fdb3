// objection-accounting-post-A: posts the glosa accounting work file
// (ARCHIVO-TEMPORAL-GLOSA-CONTAB) to the journal of a period folder.  For
// each work record, in key order: the invoice's earlier glosa entries of the
// run's period go (those whose line reference begins "G" or "g" followed by
// the reference letter and invoice number, once per invoice and run, before
// its first record), each with its posting in the invoice header
// (take_out_of_header), then the record's lines are written under the line
// reference "G"/"g", reference letter, invoice number, "0", state digit and
// a line letter: the receipt lines U/V, and either the answer lines X/Y or
// the accepted-value lines (one per concept entry, "1"-"9" and "A"-"U", the
// receivable line W with the invoice header's payment table updated through
// invoice-header-post-update, the answer lines X/Y, the CREE self-withholding
// lines a/b).  The accounts are the tables of objection-accounting-accounts.h.
//
// The posting date's day becomes the last of its month (February 28) once a
// record is read.  A record whose lines would need an account that its
// company class and third-party group do not give writes nothing: the run
// ends with "01" and a message naming invoice, class and group.  A file
// failure ends the run with the status and the first 70 characters of the
// file's name; a failed header update with its code.  Lines written before
// a failure stay.  A run whose accepted values an invoice header has no
// room for in its payment table (the receivable lines "W" it would record)
// ends with "09" and "TABLA DE ABONOS LLENA" before anything is removed or
// written.
//
// objection-accounting-post-B (mark "G") and -D (mark "g"): every journal
// entry whose line reference begins with the mark and whose movement date
// (offset 28, 20YYMMDD) lies in the run's period goes, with its posting in
// the invoice header; the others stay.  A failure of the header file ends
// the removal with its status and the first 70 characters of its name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct ObjectionPostBlock {
  char server[30];
  char directory[35];  // "\" and the company directory; 30 are read
  char path[9];        // the journal's folder piece ("\CONTROL\")
  char code[2];
  char message[70];
  char work_name[35];
  char posting_date[6];  // YYMMDD, its day set to the month's last
  char operator_code[4];
  // The run's period, YYYYMMDD each: the earlier entries removed are those
  // dated in it.
  char period_first[8];
  char period_last[8];
  // The build of the by-invoice endpoint copies the invoice prefix letter
  // into offset 176 of every line; the by-period build leaves it blank.
  bool prefix_at_176 = false;

  ObjectionPostBlock();  // blanks, code "00"
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_path(std::string_view s) { move_text(path, sizeof path, s); }
  void set_work_name(std::string_view s) { move_text(work_name, sizeof work_name, s); }
  void set_posting_date(std::string_view s) { move_text(posting_date, sizeof posting_date, s); }
  void set_operator(std::string_view s) { move_text(operator_code, sizeof operator_code, s); }
  void set_period(std::string_view first, std::string_view last);
  void reset();
  std::string return_code() const { return std::string(code, 2); }
  std::string message_text() const { return std::string(message, 70); }
  bool failed() const;
};

void OBJECTION_ACCOUNTING_POST_A(Request& req, ObjectionPostBlock& block);

// The run's room in its invoice headers' payment tables alone, as
// objection-accounting-post-A checks it before its first change: "09" and
// "TABLA DE ABONOS LLENA" in the block when a header has too little, a file
// failure as the routine answers it; nothing is removed or written.  A run
// that takes its period's entries out before the routine checks it first.
void objection_accounting_room(Request& req, ObjectionPostBlock& block);

struct ObjectionRemovalBlock {
  char server[30];
  char directory[35];
  char path[9];
  char code[2];
  char message[70];
  char period_first[8];
  char period_last[8];

  ObjectionRemovalBlock();  // blanks, code "00"
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_path(std::string_view s) { move_text(path, sizeof path, s); }
  void set_period(std::string_view first, std::string_view last);
  void reset();
  std::string return_code() const { return std::string(code, 2); }
  bool failed() const;
};

// The removal of the entries of one mark ("G" or "g").
void OBJECTION_ACCOUNTING_REMOVE(Request& req, ObjectionRemovalBlock& block, char mark);
inline void OBJECTION_ACCOUNTING_POST_B(Request& req, ObjectionRemovalBlock& block) {
  OBJECTION_ACCOUNTING_REMOVE(req, block, 'G');
}
inline void OBJECTION_ACCOUNTING_POST_D(Request& req, ObjectionRemovalBlock& block) {
  OBJECTION_ACCOUNTING_REMOVE(req, block, 'g');
}

// The invoice header's posting of a glosa journal line that is being taken
// out of the journal (the record area holds it): the entry of the line's
// reference and month in the payment table of the header of the line's
// document (offset 21), through invoice-header-field-update, so that the
// header credits what the journal credits; every other entry stays.  A
// header that is not on file, or holds no such entry, is left alone.  A
// failure of the header file is thrown as the routine's failure (its status
// and the first 70 characters of its name).
void take_out_of_header(Request& req, std::string_view server, std::string_view directory, const Record& line);

// The journal of a period folder as the glosa routines name it: server
// prefix, company directory, folder piece (checked) and "KQ-ARCHMOV.DAT".
NameField objection_journal_name(std::string_view server, std::string_view directory, std::string_view path);

}  // namespace ips::routines
