// The billing report kit: what the billing reports over the service vouchers
// share, so that each report reads as its own selection and lines.
//
//   - filters: a filter value "all" ("*", "**", "****", 99) takes every
//     record, any other value (a blank one too) only the records that hold it;
//   - the ordered filter walk: a file positioned on a key is read on, and each
//     record meets the report's tests in order; the first failing one passes
//     the record over, and the range test ends the walk where the report puts
//     it;
//   - the keyed work file of a request: named by the operator and the time,
//     made the request's own, created empty, added to by key (read, then write
//     or rewrite), read back in key order, removed at the end; every failing
//     operation on it is answered as its file error;
//   - the edit masks of the lists as pictures of the record vocabulary;
//   - whole-peso sums cut at each addition, and a voucher's total over its
//     item lines 1 to 30;
//   - the pass over the eight class files of the vouchers;
//   - the operators' names (CON003), asked once per request and code.
//
// It lives beside the endpoints rather than in the frame: it stands on the
// voucher files and on the operator name routine.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "vocabulary/fixed.h"

namespace ips::report {

// ---- filters -------------------------------------------------------------------

// A text filter: `all` takes every value, any other filter only its own.
inline bool passes(std::string_view filter, std::string_view all, std::string_view value) {
  return filter == all || filter == value;
}
// A number filter (a payer, a professional): 99 takes every value.
inline bool passes(long long filter, long long value) { return filter == 99 || filter == value; }

// A named form field read as a number of `width` digits: the posted text's
// whole value without sign, its last `width` digits (blank or absent: zero).
long long number_field(Request& req, std::string_view name, size_t width);

// ---- the ordered filter walk -------------------------------------------------------

enum class Verdict {
  Take,  // the record passes every test
  Skip,  // a test failed: the next record is read
  End,   // the range is over: the walk ends
};

// Reads `f` on (next) from where it was positioned until the end of the file
// or a record that `test` ends the walk with; `take` runs for every record
// the tests take.  Returns the number of records read.
long long walk(File& f, const std::function<Verdict(Record&)>& test, const std::function<void(Record&)>& take);

// ---- the keyed work file ------------------------------------------------------------

// The request's work file of the template "AAAAT1T1T1.TMP" in the temp
// folder: "AAAA" the operator code (through the checked builder: a code
// holding "\", "/", ":" or ".." names no file, which is answered "35"),
// "T1T1T1" the request's time, then a part that makes it the request's own,
// so two requests of one operator in one second never share a file.
NameField work_file_name(const Request& req, std::string_view operator_code);

// A work file: created empty (open output, close) and opened for update;
// removed when the request ends.  Its failures are answered as the file's
// error (status, full name, identifier) like any other file's.
void create_work_file(File& work);
// Adds to the work record of `key` (the area's prime key is set from it):
// when there is one, `update` changes it and it is rewritten; otherwise the
// area is initialised, the key put, `fresh` fills it and it is written.
void add_to_work(File& work, std::string_view key, const std::function<void(Record&)>& fresh,
                 const std::function<void(Record&)>& update);
// Closes the work file and opens it for input again: the next reads give its
// records in key order.
void reopen_for_reading(File& work);

// ---- masks and sums ----------------------------------------------------------------

// The edit masks of the lists, as pictures: the sign position first, then
// the digit positions; leading zeros and a zero value shown as blanks.
namespace masks {
inline constexpr std::string_view kCount = "-Z(8)";          // " <<<<<<<>"
inline constexpr std::string_view kAmount = "-Z(14)";        // " <<<<<<<<<<<<<>"
inline constexpr std::string_view kThousands = "ZZZ,ZZZ";    // a count of six digits, no sign
// Nine digits in groups of three, the sign after them.
inline constexpr std::string_view kAmountGrouped = "ZZZ,ZZZ,ZZZ-";
}  // namespace masks

// A value through a mask: the value cut to the mask's digit positions
// (its last digits), then edited.
inline std::string masked(const Decimal& v, std::string_view mask) { return edit(v, mask); }

// `sum` + `v` cut to whole units (toward zero) and to `width` digits: a
// whole-peso total that drops the decimals at each addition.
Decimal add_whole(const Decimal& sum, const Decimal& v, size_t width = 11);

// The sum of the values of a voucher's item lines 1 to 30 (of its 140), kept
// in `width` digits with two decimals (digits above them lost).
Decimal item_lines_total(const Record& voucher, size_t width = 13);
// The same sum cut to whole units after each line, in `width` whole digits.
Decimal item_lines_whole_total(const Record& voucher, size_t width = 11);

// ---- the class files of the vouchers -------------------------------------------

// The pass over the company's eight class files of vouchers,
// "\CONTROL\KQ-FACSA-0.DAT" to "-7.DAT", in that order: each file is opened
// (a missing one is answered "35" with its name), positioned on one of its
// keys, read on while its records belong to the run the report asks for,
// and closed before the next one opens.  The no-voucher answer comes only
// when file 7 does not position and no file before it did.
//
//   ClassPass pass{.key = 4, .value = nit, .relation = Relation::Equal};
//   pass.same = [&](const Record& v) { return v.whole(fs::NIT) == nit_number; };
//   pass.each = [&](Record& v) { line(v); };
//   run_class_pass(req, pass);
struct ClassPass {
  int key = 0;                      // the key positioned on
  std::string value;                // its value (cut or blank-padded to the key)
  files::Relation relation = files::Relation::Equal;
  uint32_t length = 0;              // compared length (0: the whole key)
  // Whether a record read still belongs to the run (false ends the file's pass).
  std::function<bool(const Record&)> same;
  // Every record of the run.
  std::function<void(Record&)> each;
  // Called when a file positions, with its digit (none: nothing).
  std::function<void(char digit)> positioned = nullptr;
  // The answer when no file positions ("KQ-2" / "08" with the identifier);
  // an empty code answers nothing and the pass returns false.
  std::string none_code = "KQ-2";
  std::string none_text = "08";
  std::string none_detail = {};     // empty: the endpoint's identifier
  std::string error_detail = {};    // detail of the files' error answers (empty: the identifier)
};

// Runs the pass; true when some file positioned.
bool run_class_pass(Request& req, const ClassPass& pass);

// ---- operators' names ------------------------------------------------------------

// The names of the operators, through CON003 with the data root as server
// prefix, asked once per code in a request.  A failure of the operators file
// is answered as that file's error (ARCHIVO-RESTRICCION: its status, its
// name, the endpoint's identifier).
class OperatorNames {
 public:
  explicit OperatorNames(Request& req) : req_(req) {}
  const std::string& name(std::string_view code);

 private:
  Request& req_;
  std::map<std::string, std::string, std::less<>> names_;
};

}  // namespace ips::report
