// Text files of outside systems read as CSV.
//
// A line is taken apart at every comma: there is no quoting, so a comma
// inside double quotes still ends a field, and two commas in a row give an
// empty field.  The letters a to z are upper-cased (upper_ascii) and no other
// byte is converted.  Before a line is used it is checked as a whole: a line
// longer than its file's line width, or holding bytes that are not text, is
// refused, so that nothing of it reaches a record.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/frame.h"

namespace ips::csv {

// Text bytes: every byte but the control bytes 0x00 to 0x1F (the tab
// excepted) and DEL.  Bytes from 0x80 up (accented letters in the file's own
// character set) are text.
bool is_text(std::string_view s);

// A line cut into fields.
class Fields {
 public:
  // Cuts `line` at every comma into at most `count` fields: the last one runs
  // to the next comma or the end of the line, text after it is ignored, and
  // fields the line does not reach are empty.
  Fields(std::string_view line, size_t count);

  // How many fields the line has (commas + 1), at most `count`.
  size_t present() const { return spans_.size(); }
  // The field at `position` (the first is 1) as the line holds it; empty
  // when the line does not reach it.
  std::string_view raw(size_t position) const;
  // The field cut or blank-padded to `width`.
  std::string text(size_t position, size_t width) const { return fit(raw(position), width); }

 private:
  std::string line_;
  std::vector<std::pair<size_t, size_t>> spans_;  // offset, length
};

// An unsigned whole number written with digits only, blanks around it
// allowed, whose value fits in `width` digits ("05", " 5", "005" for width
// 2).  False for an empty field and anything else.
bool whole_number(std::string_view field, size_t width, long long* value);

enum class Fault {
  None,
  TooLong,  // more characters than the file's line width
  NotText,  // a byte that is not text (NUL or another control byte)
};

// Reads a line-sequential file through `file`, which must be open for input
// and whose record area must be wider than `width` (so that a longer line
// shows).  Each line comes without its line end, the first one without a
// UTF-8 byte-order mark; a line that breaks the checks is marked with its
// fault and is still returned, so that the caller can answer for it.
class LineReader {
 public:
  LineReader(File& file, size_t width);

  // The next line; false at the end of the file.
  bool next();
  const std::string& line() const { return line_; }
  long number() const { return number_; }  // 1 for the first line
  Fault fault() const { return fault_; }

 private:
  File& file_;
  size_t width_;
  std::string line_;
  long number_ = 0;
  Fault fault_ = Fault::None;
};

}  // namespace ips::csv
