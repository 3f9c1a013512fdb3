// The payer line: 60 fields of fixed width joined by "|" (641 characters),
// framed as {"LINEA":"..."}.  Fields are numbered from 1 as the payer reads
// them; the blank line has zeros in its date and time fields, "00" in field
// 7 and "0" in field 21, blanks elsewhere.  And the printed forms of its
// numbers.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "frame/json.h"
#include "vocabulary/fixed.h"

namespace ips::payer_line {

inline constexpr std::array<size_t, 60> kWidths{
    1,  6,  2,  10, 12, 6,  2,  20, 10, 16, 16, 16, 16, 16, 16, 16, 2,  16, 6,  2,
    1,  2,  2,  2,  2,  3,  15, 15, 15, 15, 15, 3,  1,  1,  1,  1,  20, 20, 30, 10,
    5,  6,  16, 16, 16, 16, 16, 30, 4,  1,  4,  4,  10, 5,  10, 5,  2,  3,  16, 16};

class PayerLine {
 public:
  PayerLine() {
    for (size_t k = 0; k < kWidths.size(); ++k) fields_[k] = std::string(kWidths[k], ' ');
    for (int k : {9, 40, 53, 55}) set(k, "00/00/0000");
    for (int k : {41, 54, 56}) set(k, "00:00");
    set(7, "00");
    set(21, "0");
  }
  // Field k (1 to 60), cut or blank-padded to its width.
  void set(int k, std::string_view text) { fields_[k - 1] = fit(text, kWidths[k - 1]); }
  const std::string& get(int k) const { return fields_[k - 1]; }
  // The 641 characters.
  std::string text() const {
    std::string t;
    for (size_t k = 0; k < fields_.size(); ++k) {
      if (k) t += '|';
      t += fields_[k];
    }
    return t;
  }
  // {"LINEA":"..."}, the stored values by the JSON value rule.
  std::string answer() const { return "{\"LINEA\":\"" + json_text(text()) + "\"}"; }

 private:
  std::array<std::string, 60> fields_;
};

// "0" followed by blanks.
inline std::string zero_mark(size_t width) { return fit("0", width); }

// A whole number in `width` positions, leading zeros as blanks (zero: all
// blanks); higher digits are lost.
inline std::string blank_zeros(const Decimal& v, size_t width) {
  const std::string d = digits(v.abs().to_int(), width);
  const size_t first = d.find_first_not_of('0');
  return first == std::string::npos ? std::string(width, ' ') : std::string(first, ' ') + d.substr(first);
}

// A stored digit field as the payer line shows it: its digits with the
// leading zeros as blanks.
inline std::string unsigned_blank_zeros(std::string_view field) {
  std::string d = unsigned_image(field);
  for (char& c : d) {
    if (c != '0') break;
    c = ' ';
  }
  return d;
}

// The signed whole number of `width` characters: the sign ("-" or a blank) in
// the first, then `width` - 1 positions with blank leading zeros; zero gives
// blanks.  The fraction is dropped.
inline std::string signed_whole(const Decimal& v, size_t width) {
  const Decimal whole = v.rescaled(0);
  if (kept_in(whole, width - 1, 0).is_zero()) return std::string(width, ' ');
  return std::string(whole.negative() ? "-" : " ") + blank_zeros(whole, width - 1);
}

// The amount of 15 characters: 12 whole positions with blank leading zeros,
// ".", two decimals, no sign; zero gives blanks.
inline std::string amount_15(const Decimal& v) { return edited_amount(v.abs(), 12); }

// The signed amount of 16 characters: the sign in the first, then the amount.
inline std::string signed_amount(const Decimal& v) {
  const std::string a = amount_15(v);
  if (is_blank(a)) return std::string(16, ' ');
  return std::string(v.negative() ? "-" : " ") + a;
}

// YYYYMMDD as DD/MM/YYYY.
inline std::string slashed_date(std::string_view ymd) {
  const std::string d = fit(ymd, 8);
  return d.substr(6, 2) + "/" + d.substr(4, 2) + "/" + d.substr(0, 4);
}

// The key list's patient identification as field 27 shows it: leading zeros
// as blanks and the last character as the digit of its low four bits; all
// zeros or blanks give blanks.
inline std::string patient_id(std::string_view id) {
  std::string s = fit(id, 15);
  if (s.find_first_not_of("0 ") == std::string::npos) return std::string(15, ' ');
  s.back() = as_digit(s.back());
  for (char& c : s) {
    if (c != '0') break;
    c = ' ';
  }
  return s;
}

}  // namespace ips::payer_line
