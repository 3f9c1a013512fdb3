// statutory-plain-lines: what the writers of the statutory submission files
// share.  Each line of such a file is laid out in the fixed-width template
// of its line type, "|" between the columns and "-" inside the dates; then
// every blank of it is removed (blanks inside values too) and what is left
// is written as one 1000-character record of a line-sequential file in the
// export folder, the text and CR LF.
//
// A line type is a table of columns: each column a form (below) over a
// source (the work record, the patient record, the line's number or a
// literal) at an offset and width.
//
// Column forms:
//   literal         the characters given
//   text n          n characters as stored
//   date            YYYYMMDD written YYYY-MM-DD, the characters as stored
//   optional date   as date; empty when both month characters are "0" or blank
//   date flag       "2" when the month of the date (the next column's) is
//                   "0" or blank, else "1"
//   forced date     YYYY-MM-DD, the last character of each part made a digit
//                   (its low four bits under the digit zone: a blank gives "0")
//   time            HHMM written HH:MM, each part's last character made a digit
//   count n         n digits without leading zeros; zero gives an empty column
//   digit           the second digit of a 2-digit field; "0" gives an empty column
//   one decimal     a 4-digit value with one decimal without leading zeros:
//                   0125 gives 12.5, 1250 125.0, 0005 .5; zero gives an empty column
//   three decimals  a 4-digit value with one decimal and two more zeros:
//                   0655 gives 65.500, 1055 105.500 (a blank tenth counts as 0)
//   id number       15 characters: when all are digits, without leading zeros
//                   (all zeros: empty); otherwise as stored
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines::plain {

enum class Form : uint8_t {
  Literal,
  Text,
  Date,
  OptionalDate,
  DateFlag,
  ForcedDate,
  Time,
  Count,
  Digit,
  OneDecimal,
  ThreeDecimals,
  IdNumber,
};

enum class From : uint8_t { Literal, Work, Patient, Number };

struct Column {
  Form form;
  From from;
  uint32_t offset = 0;
  uint32_t width = 0;
  std::string_view literal = {};
};

constexpr Column lit(std::string_view s) { return {Form::Literal, From::Literal, 0, 0, s}; }
constexpr Column number(uint32_t width) { return {Form::Count, From::Number, 0, width}; }
constexpr Column work(Form f, uint32_t offset, uint32_t width = 8) { return {f, From::Work, offset, width}; }
constexpr Column patient(Form f, uint32_t offset, uint32_t width = 8) { return {f, From::Patient, offset, width}; }

// What the columns of one line read.
struct Sources {
  std::string_view work;
  std::string_view patient;
  std::string number;  // the line's number as digits
};

// One column's text before blank removal.
std::string column_text(Form form, std::string_view value);
// The columns laid out, "|" between them, then `tail` (the separators a
// line type ends with).
std::string lay_out(std::span<const Column> columns, const Sources& sources, std::string_view tail = {});
// Every blank of the line removed, the rest in order.
std::string without_blanks(std::string_view line);

// The provider code of the company record: the 5 characters at 111, the 5
// digits at 131 and the 2 digits at 136 ("01" when not digits or "00"), the
// last character of each digit part made a digit.
std::string provider_code(const Record& company);

// The submission file: created in the export folder under `name` and held
// against other requests' writes of the same name while it is written.  A
// name the checked builder refuses (a period end that is not 8 digits) is
// answered as missing ("35") and nothing is made.
class SubmissionFile {
 public:
  // `valid`: the pieces of the name passed their checks.
  SubmissionFile(Request& req, std::string_view name, bool valid);
  void open();
  // The line's blanks removed, written as one record.
  void write(std::string_view line);
  void close();
  File& file() { return file_; }

 private:
  File file_;
};

// A file failure of a statutory routine as its return code: the status, its
// second character made a digit.
void failure_code(char (&code)[2], Status status);
// The message of a failure: `text` cut or padded to the block's 70.
void failure_message(char (&message)[70], std::string_view text);

// A routine's work run: a file failure in it is given back in the call
// block, the status as its return code (failure_code) and the file's name
// as its message.
template <class Block, class Work>
void giving_back_failure(Block& b, Work&& work) {
  try {
    work();
  } catch (const RoutineFailure& f) {
    failure_code(b.code, f.status);
    failure_message(b.message, f.name);
  }
}

// The company record of a routine's call block: the first record of
// "\CONTROL\KQ-ARCHUSU.DAT" under the server prefix and the directory.  A
// file without a record is answered as that file's end ("10"), never with
// the company of an earlier call.
void read_company(Request& req, std::string_view server, std::string_view directory, Record& company);

// The patient record area of a line: the patient read, or, for a patient
// that is not on file, blanks with asterisks in the 54-character name area.
void patient_area(File& patients, std::string_view id, Record& area);

// The first pass of a writer over its work file: the records that
// `dropped(record)` names erased, the others counted.
long erase_dropped(File& trabajo, const std::function<bool(const Record&)>& dropped);
// The second pass's files: the work file and the patients (under the server
// prefix and the directory) opened for input, the work file before its
// first record; an empty one fails as not found with its name.
void open_for_lines(File& trabajo, File& pacientes, const NameField& work_name);

}  // namespace ips::routines::plain
