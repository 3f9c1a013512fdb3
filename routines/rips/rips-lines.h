// The RIPS file set: the names of the twelve service-report files of an
// export and of the work files that carry it from step to step, the one way
// every RIPS line is built from its template, and the forms of its values.
// Every RIPS writer (the four steps of a remittance export and the export of
// an invoice selection) speaks through these, so that a line is built one
// way only.
//
// A line, from its template to its record:
//
//   rips::Line l;
//   l.add(rips::invoice_number(mark, letter, "_", number))    // each field at its width
//    .add(rips::text(code, 12))
//    .add(rips::date_from_ymd(date))
//    .add(rips::number_blank_when_zero(value, 10), 10);
//   file.write_line(rips::record(l.filled(), 164, rips::Drop::QuestionMarks));
//
// The template is the fields in order, each at its width, one comma between
// two fields; a field without a value is blank.  The record is the template
// squeezed: every blank and NUL removed (and, by file, every "?" or every
// byte of a UTF-8 byte-order mark), the commas and all other characters kept
// in order, then blank-padded to the file's record length.
#pragma once

#include <string>
#include <string_view>

#include "vocabulary/fixed.h"
#include "frame/names.h"

namespace ips::rips {

// ---- names ---------------------------------------------------------------

// A RIPS file of the export folder: code ("AF", "US" ...) + the six-digit
// remittance number + ".TXT", in a 35-character name field.
NameField file_name(std::string_view code, std::string_view remittance6);
// A work file of the temp folder: the operator code (4, blanks kept) + the
// two kind letters + the number (the six-digit remittance number; the
// negatives file: the seven-character invoice key) + ".TMP", joined in a
// 35-character name field.  The operator passes the checked name builder.
NameField work_file_name(std::string_view operator_code, std::string_view kind, std::string_view number);

// ---- the line -------------------------------------------------------------

// Characters a file's lines drop besides blanks and NULs.
enum class Drop {
  Nothing,        // AF, AD, PU
  QuestionMarks,  // AC, AP, AU, AM, AT: every "?"
  ByteOrderMark,  // US, AH, AN, CT: every byte EF, BB or BF
};

// A line template being filled: fields in order, a comma between two.
class Line {
 public:
  // A field of `width` characters: the value cut or blank-padded.
  Line& add(std::string_view value, size_t width);
  // A field whose value already has its width (dates, times, forms below).
  Line& add(std::string_view value) { return add(value, value.size()); }
  // A field of the AF line whose single blanks between words survive the
  // squeeze (the provider and payer names): see protect_blanks.
  Line& add_protected(std::string_view value, size_t width);
  // The template as filled, commas included.
  const std::string& filled() const { return text_; }
  bool has_protected() const { return protected_; }

 private:
  std::string text_;
  bool fields_ = false;
  bool protected_ = false;
};

// The squeeze: every blank and NUL of `filled` (and what `drop` names)
// removed, the rest kept in order.
std::string squeeze(std::string_view filled, Drop drop = Drop::Nothing);
// The record of a line: the squeezed template, every "*" turned into a blank
// when the line has protected fields, cut or blank-padded to `length`.
std::string record(std::string_view filled, size_t length, Drop drop = Drop::Nothing, bool protected_fields = false);
inline std::string record(const Line& line, size_t length, Drop drop = Drop::Nothing) {
  return record(line.filled(), length, drop, line.has_protected());
}
// Blanks of a name field that the squeeze must leave: every pair of blanks,
// from the left without overlap, stays a pair of blanks (and so vanishes);
// every other blank becomes "*" (a blank again after the squeeze).  So one
// blank between words survives, a run of even length vanishes and a run of
// odd length leaves one blank.
std::string protect_blanks(std::string_view field);

// ---- value forms -----------------------------------------------------------

// Text: the value cut or blank-padded to `width` (its blanks vanish in the
// squeeze).
inline std::string text(std::string_view value, size_t width) { return fit(value, width); }
// Number, blank when zero: the low `digits` digits of the magnitude, no
// leading zeros, blank-padded on the left to `digits`; all blank for zero.
std::string number_blank_when_zero(const Decimal& v, size_t digits);
// Number, at least one digit: the same, "0" for zero.
std::string number_with_digit(const Decimal& v, size_t digits);
// Decimal, blank when zero: the low `whole` digits of the magnitude without
// leading zeros, ".", two decimals (lower ones cut); all blank for zero
// (`whole` + 3 characters).  1234.5 gives "1234.50", 0.5 ".50".
std::string decimal_blank_when_zero(const Decimal& v, size_t whole);
// Date "DD/MM/AAAA" from a stored YYYYMMDD or DDMMYYYY (blank stays blank
// around the slashes).
std::string date_from_ymd(std::string_view yyyymmdd);
std::string date_from_dmy(std::string_view ddmmyyyy);
// Time "HH:MM" from a stored HHMM.
std::string time_from_hhmm(std::string_view hhmm);

// The invoice number of a line: the mark of the company's client rule (as
// the file carries it: two characters, or the first one only), the prefix
// letter, the separator ("_", "-" or nothing) and the six-digit number
// without its leading zeros.
std::string invoice_number(std::string_view mark, std::string_view letter, std::string_view separator,
                           std::string_view number6);
// The separator of the invoice number: "_" when the step's switch is "S",
// `company_separator` for the one configured company, nothing otherwise.
std::string invoice_separator(std::string_view switch1, std::string_view company_separator = "_");

// How a file writes the patient's identification.
struct IdForm {
  bool rc_ten_digits = false;       // a number of the type "RC" has at least ten digits
  bool hyphen_form = false;         // "0012345-01" is written "12345-01"
  bool non_digits_as_stored = false;  // an identification not all digits is written as stored
};
inline constexpr IdForm kUsersId{true, true, false};       // US
inline constexpr IdForm kServicesId{false, true, false};   // AC, AP, AU, AT, PU
inline constexpr IdForm kMedicinesId{true, false, true};   // AM
inline constexpr IdForm kStaysId{true, false, true};       // AH, AN
// The identification (15 stored characters) as a file writes it: the number
// without its leading zeros, and the file's rules above; at most 15.
std::string identification(std::string_view stored15, std::string_view document_type, IdForm form);
// The users file reports the document types "PE" and "CN" as "CC".
std::string users_document_type(std::string_view type2);

// ---- drug descriptions -------------------------------------------------------

// The pharmaceutical form of an article's two-character form code ("K "
// gives "AMPOLLA"); empty for a code the table does not hold.
std::string form_word(std::string_view code2);
// The unit word of an article's two-character unit code ("9 " gives
// "CENTIMETROS CUB"); empty for a code the table does not hold.
std::string unit_word(std::string_view code2);

// ---- inconsistency messages --------------------------------------------------

inline constexpr size_t kMessageWidth = 58;
// The message literal in its 58 characters with the first occurrence of
// `placeholder` that lies wholly within them replaced by `datum` (cut or
// padded to the placeholder's width); the text stays as moved when there is
// none.
std::string message_with(std::string_view literal, std::string_view placeholder = {}, std::string_view datum = {});
// The same with the datum at the first run of as many blanks as it is wide
// after the literal's text ("NRO IDENT. DEBE SER NUMERICO PARA ESE TIPO:" + the
// identification).
std::string message_at_blanks(std::string_view literal, std::string_view datum);
// The line reference of a finding: a six-digit counter moved into three
// characters keeps its three leftmost digits ("000" below 1000).
std::string line_reference(long long counter);

}  // namespace ips::rips
