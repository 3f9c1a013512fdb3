// The road of the imports that read the invoice-detail CSV of the outside
// invoicing system (records/invoice-detail-csv.h): the file of the day in
// the flat-file folder, the list answer's first line, the passes over the
// file and the read loop that hands every line, upper-cased (a to z only)
// and parsed, to the import's own step.
//
// No line is passed over here: a heading, an empty line or a row of commas
// is counted and parsed like any other.  The line area holds a line's first
// 550 characters; a longer line is cut there, never carried into the next.
//
//   detail_import::Run run(req, {.file = detail_import::file_in_planos(name)});
//   run.start("{\"SALUD-PLANO\":[");
//   run.passes([&](detail_import::Run& r, rec::DetailLine& line) { ... });
//   ... the closing lines, run.close_input(), the data files closed ...
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "frame/load_marker.h"
#include "records/invoice-detail-csv.h"
#include "vocabulary/dates.h"
#include "vocabulary/fixed.h"

namespace ips::detail_import {

// "FACT-ESE\" and `file_name` in the flat-file folder, in a 60-character
// name field (wider when the folder setting is longer).
NameField file_in_planos(std::string_view file_name);
// The date in the name of the day's file of the bill-detail import and of
// its dated repair, from today's date (YYYYMMDD): on the 1st and the 2nd of
// a month today's date; from the 3rd on the day less one, the month and the
// year kept.  So the 2nd and the 3rd read the same file, and no request
// reads a file of the month before: "20211001" reads "20211001",
// "20211002" and "20211003" read "20211002", "20210930" reads "20210929".
inline std::string bill_detail_file_date(std::string_view today) {
  const int day = dates::day(today);
  if (day <= 2) return std::string(today);
  return dates::year_text(today) + dates::month_text(today) + digits(day - 1, 2);
}

// An entry of the list "SALUD-PLANO": the members one after another, each
// value fitted to its width.
class ListEntry {
 public:
  void value(const char* key, std::string_view v, size_t width);
  // The entry closed by '"}' and `last` (a comma, or a blank for the
  // closing entry), its NUL bytes blank.
  std::string closed(char last) const;

 private:
  std::string text_;
};

// The amount form of an entry: 12 whole positions (leading zeros blank),
// ".", two decimals; zero all blanks.
std::string list_amount(const Decimal& v);

struct Options {
  NameField file;
  rec::detalle_fe::ParseOptions parse = {};
  // Two passes: a validating pass, then, when no line failed, the loading
  // pass.  Otherwise one pass.
  bool load_pass = true;
  // The file is loaded once: a file with a mark is refused before the first
  // pass, and the mark is written after a complete loading pass.  The
  // loading pass commits in steps of kLinesPerStep lines, each step's lines
  // then counted in the mark, so that a rerun after a crash loads only the
  // lines the steps did not count.
  bool marker = true;
  // The indexed file of the run whose commits carry the count of the lines
  // stored (LoadMarker::keep_progress_in): open for update before start.
  File* progress_in = nullptr;
};

inline constexpr long kLinesPerStep = 1000;

class Run {
 public:
  Run(Request& req, Options options);

  // Refuses a loaded file (the mark), then adds the list answer's first
  // line.
  void start(std::string_view first_line);
  // The passes: every line of the file through `step`.  Returns with the
  // file open at the start that finds no pass to run (close it with
  // close_input).
  void passes(const std::function<void(Run&, rec::DetailLine&)>& step);
  void close_input() { plano_.close(); }

  // One 1024-character line of the list answer (cut or blank-padded).
  void add_line(std::string_view text) { req_.line(text); }

  Request& request() { return req_; }
  int pass() const { return pass_; }              // 1 validating, 2 loading
  bool loading() const { return pass_ == 2; }
  long line_count() const { return line_count_; }  // of the line just read, never reset between passes
  // The loading pass of a rerun hands on the lines the last commit of the
  // run cut short stored (LoadMarker::stored_in_last_commit), for the step
  // to complete what that commit's later files may not hold; it commits
  // what they complete before it stores a line past them.
  bool completing() const { return completing_; }
  // A line of the run failed: no loading pass.
  void line_failed() { line_error_ = true; }
  bool any_line_failed() const { return line_error_; }
  const NameField& file_name() const { return plano_.name; }

 private:
  void read_loop(const std::function<void(Run&, rec::DetailLine&)>& step);

  Request& req_;
  Options options_;
  File plano_;
  std::unique_ptr<LoadMarker> marker_;
  int pass_ = 0;
  long line_count_ = 0;
  bool line_error_ = false;
  bool completing_ = false;
};

}  // namespace ips::detail_import
