// The star line of the electronic-invoice document: a 1000-character line
// buffer filled with "*", in which each piece of a line replaces the first
// run of as many "*" as the piece is long.  Since everything written stands
// at the front, pieces follow one another from the left; what is left of the
// "*" becomes blanks when the line is sent.
//
// The two number forms of the document: an amount with its sign, without
// leading zeros, "." and two decimals (".50", "-0.50", "1234.00"); a whole
// number without sign position or leading zeros.  Both are empty for zero:
// each caller says what stands for a zero value ("0.00", seventeen "0" ...).
#pragma once

#include <string>
#include <string_view>

#include "vocabulary/fixed.h"

namespace ips {

class StarLine {
 public:
  static constexpr size_t kWidth = 1000;

  StarLine() { reset(); }
  // Every character back to "*".
  void reset();
  // The piece at the first run of "*" as long as itself: false, and the
  // line unchanged, when no run is long enough.  An empty piece is placed.
  bool place(std::string_view piece);
  // The text up to its last non-blank character (up to its first "*" when it
  // holds one), then `ending`: the ending alone for an all-blank text.
  bool place_trimmed(std::string_view text, char ending = '|');
  // The first "*" becomes `c` (false when none is left).
  bool first_star(char c);
  // Every `from` of the written line becomes `to`, and the first `from`
  // becomes `to`.
  void replace_all(char from, char to);
  bool replace_first(char from, char to);
  // The 1000 characters as they stand ("*" kept), and as sent (every "*" a
  // blank).
  const std::string& raw() const { return text_; }
  std::string text() const;

 private:
  std::string text_;
  size_t free_ = 0;  // no "*" before this position
};

// ".50", "-0.50", "-12.50", "1234.00"; empty for zero.  Up to 13 integer
// digits (higher ones are lost).
std::string amount_form(const Decimal& v);
// "1234", "-5"; empty for zero.  Up to 13 digits; decimals are dropped.
std::string integer_form(const Decimal& v);

}  // namespace ips
