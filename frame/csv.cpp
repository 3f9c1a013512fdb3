/*
 * LineReader takes lines from a File and marks the faulty ones, Fields cuts a line by offsets into
 * its own copy, and whole_number converts a single field. Bad text stops none of them, so the
 * caller must look at fault() or the returned bool.
 */
#include "frame/csv.h"

#include <stdexcept>

namespace ips::csv {

bool is_text(std::string_view s) {
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  }
  return true;
}

// With count 2, "a,,b" gives the spans (0,1) and (2,0), and "b" is dropped.
Fields::Fields(std::string_view line, size_t count) : line_(line) {
  size_t pos = 0;
  while (spans_.size() < count) {
    size_t comma = line_.find(',', pos);
    if (comma == std::string::npos) {
      spans_.emplace_back(pos, line_.size() - pos);
      break;
    }
    spans_.emplace_back(pos, comma - pos);
    pos = comma + 1;
  }
}

std::string_view Fields::raw(size_t position) const {
  if (position == 0 || position > spans_.size()) return {};
  auto [offset, length] = spans_[position - 1];
  return std::string_view(line_).substr(offset, length);
}

bool whole_number(std::string_view field, size_t width, long long* value) {
  std::string_view s = trim(field);
  if (s.empty() || !all_digits(s)) return false;
  while (s.size() > 1 && s.front() == '0') s.remove_prefix(1);
  // Leading zeros are gone here, so "005" passes width 2; 18 digits always fit a long long.
  if (s.size() > width || s.size() > 18) return false;
  long long v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  if (value) *value = v;
  return true;
}

LineReader::LineReader(File& file, size_t width) : file_(file), width_(width) {
  if (file_.rec.size() <= width_) throw std::logic_error("line reader: record area too narrow");
}

bool LineReader::next() {
  if (!file_.read_line(&line_)) return false;
  ++number_;
  // Cut before the width check, so the mark's three bytes do not count.
  if (number_ == 1 && line_.rfind("\xEF\xBB\xBF", 0) == 0) line_.erase(0, 3);
  fault_ = Fault::None;
  if (line_.size() > width_) {
    fault_ = Fault::TooLong;
  } else if (!is_text(line_)) {
    fault_ = Fault::NotText;
  }
  return true;
}

}  // namespace ips::csv
