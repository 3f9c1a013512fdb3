#include "frame/star_line.h"

#include <algorithm>

namespace ips {

void StarLine::reset() {
  text_.assign(kWidth, '*');
  free_ = 0;
}

bool StarLine::place(std::string_view piece) {
  if (piece.empty()) return true;
  size_t n = piece.size();
  size_t pos = free_;
  while (true) {
    pos = text_.find('*', pos);
    if (pos == std::string::npos || pos + n > kWidth) return false;
    size_t end = pos;
    while (end < pos + n && text_[end] == '*') ++end;
    if (end == pos + n) break;
    pos = end;
  }
  text_.replace(pos, n, piece);
  if (pos <= free_) {
    size_t next = text_.find('*', free_);
    free_ = next == std::string::npos ? kWidth : next;
  }
  return true;
}

bool StarLine::place_trimmed(std::string_view text, char ending) {
  size_t star = text.find('*');
  std::string_view value = rtrim(text.substr(0, star == std::string_view::npos ? text.size() : star));
  std::string piece(value);
  piece += ending;
  return place(piece);
}

bool StarLine::first_star(char c) { return place(std::string_view(&c, 1)); }

void StarLine::replace_all(char from, char to) {
  std::replace(text_.begin(), text_.end(), from, to);
  size_t next = text_.find('*');
  free_ = next == std::string::npos ? kWidth : next;
}

bool StarLine::replace_first(char from, char to) {
  size_t pos = text_.find(from);
  if (pos == std::string::npos) return false;
  text_[pos] = to;
  size_t next = text_.find('*');
  free_ = next == std::string::npos ? kWidth : next;
  return true;
}

std::string StarLine::text() const {
  std::string s = text_;
  std::replace(s.begin(), s.end(), '*', ' ');
  return s;
}

namespace {

// The edited number packed to the left: blanks dropped, and a "0" that
// would be the first character kept.
std::string packed(std::string_view edited) {
  std::string out;
  for (char c : edited) {
    if (c == ' ' || c == '\0') continue;
    if (out.empty() && c == '0') continue;
    out += c;
  }
  return out;
}

}  // namespace

std::string amount_form(const Decimal& v) {
  Decimal kept = kept_in(v, 15, 2);
  if (kept.is_zero()) return "";
  return packed(edit(kept, "-Z(12)9.99"));
}

std::string integer_form(const Decimal& v) {
  Decimal kept = kept_in(v.rescaled(0), 13, 0);
  if (kept.is_zero()) return "";
  return packed(edit(kept, "-Z(12)9"));
}

}  // namespace ips
