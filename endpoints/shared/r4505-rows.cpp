// The Resolution 4505 rows' answer lines.

#include "endpoints/shared/r4505-rows.h"

#include <algorithm>

#include "frame/json.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"
#include "vocabulary/fixed.h"

namespace ips::r4505 {

size_t slot_length(std::string_view value, size_t width) {
  const size_t n = std::min(value.size(), width);
  if (n < width) return n;  // a C3 at the value's end pairs with a blank of the slot
  // The pairs as KQ-LETTER reads them: the byte before a slot is its
  // opening quote, so the slot's first byte starts a letter of its own.
  for (size_t i = 0; i < n; ++i) {
    if (static_cast<unsigned char>(value[i]) != 0xC3) continue;
    if (i == n - 1) return n - 1;
    ++i;  // its partner
  }
  return n;
}

std::string slot_value(std::string_view value, size_t width) {
  return json_text(fit(value.substr(0, slot_length(value, width)), width));
}

FixedRowList::FixedRowList(Request& req, std::string_view opening, std::array<size_t, 6> line_ends)
    : req_(req), ends_(line_ends) {
  req_.line(routines::convert_answer_line(opening));
}

void FixedRowList::add(std::string row) {
  if (held_) send_row(*held_);
  held_ = std::move(row);
}

void FixedRowList::close() {
  std::string last;
  if (held_) {
    last = std::move(*held_);
    held_.reset();
    if (!last.empty()) last.back() = ' ';
  }
  send_row(last + "]}");
}

void FixedRowList::send_row(std::string_view text) {
  size_t from = 0;
  for (size_t end : ends_) {
    const std::string_view part = from < text.size() ? text.substr(from, std::min(end, text.size()) - from) : "";
    req_.line(routines::convert_answer_line(part));
    from = end;
  }
}

std::string ethnic_group(char code) {
  switch (code) {
    case '1': return "1 ";
    case '2': return "3 ";
    case '3': case '5': return "2 ";
    case '4': return "5 ";
    case '6': case '9': return "6 ";
    default: return "  ";
  }
}

std::string education_level(char code) {
  static constexpr std::string_view kCodes = "23456789ABCD";
  static constexpr const char* kLevels[] = {"1 ", "2 ", "3 ", "4 ", "5 ", "6 ", "7 ", "8 ", "9 ", "10", "11", "12"};
  const size_t at = code == '\0' ? std::string_view::npos : kCodes.find(code);
  return at == std::string_view::npos ? "13" : kLevels[at];
}

}  // namespace ips::r4505
