/*
 * Turns typed text into a Decimal, or into no value when the text breaks the accepted form. The
 * three parsers trim the text, take a blank one as zero, check the characters and hand bare digits
 * to value_of, which checks nothing itself. Two of them hold the whole part to a digit limit;
 * money_text has no such limit and takes signs.
 */
#include "frame/amount_text.h"

#include <string>

namespace ips {

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The digits of `s` without leading zeros fit in `digits`.
bool fits(std::string_view s, int digits) {
  // "000123" has its first significant digit at 3 and so counts as 3 digits; a text of zeros
  // counts as none and fits any width.
  size_t first = s.find_first_not_of('0');
  size_t significant = first == std::string_view::npos ? 0 : s.size() - first;
  return significant <= static_cast<size_t>(digits);
}

// Digits to a value with `scale` decimals (the text holds only digits and is short enough).
Decimal value_of(std::string_view whole, std::string_view fraction, int scale) {
  __int128 units = 0;
  for (char c : whole) units = units * 10 + (c - '0');
  // Missing decimals count as zeros and those past the scale are not read: "12" and "5" at scale 2
  // give 1250 units, 12.50.
  for (int i = 0; i < scale; ++i) units = units * 10 + (i < static_cast<int>(fraction.size()) ? fraction[i] - '0' : 0);
  return Decimal(units, scale);
}
}  // namespace

std::optional<Decimal> whole_number_text(std::string_view text, int digits) {
  std::string_view t = trim(text);
  for (char c : t)
    if (!is_digit(c)) return std::nullopt;
  if (!fits(t, digits)) return std::nullopt;
  return value_of(t, "", 0);
}

std::optional<Decimal> amount_text(std::string_view text, int digits, int decimals) {
  std::string_view t = trim(text);
  if (t.empty()) return Decimal(0, decimals);
  if (t.front() == '$') {
    t = trim(t.substr(1));
    // A blank text is zero, but a "$" with nothing after it is refused.
    if (t.empty()) return std::nullopt;
  }
  // Split at the first point, so a second one lands in the fraction and fails its digit check.
  size_t point = t.find('.');
  std::string_view whole = t.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : t.substr(point + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  for (char c : fraction)
    if (!is_digit(c)) return std::nullopt;
  // The whole part: plain digits, or groups of three after a first group of one to three.
  std::string plain;
  if (whole.find(',') == std::string_view::npos) {
    for (char c : whole)
      if (!is_digit(c)) return std::nullopt;
    plain = whole;
  } else {
    size_t pos = 0;
    bool first = true;
    // The bound includes the end so that a trailing comma is seen: "1," comes round once more with
    // an empty group and is refused. "1,234,567" passes, "1234,567" fails on its first group and
    // "12,34" on its second.
    while (pos <= whole.size()) {
      size_t comma = whole.find(',', pos);
      std::string_view group = whole.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
      if (group.empty() || group.size() > 3 || (!first && group.size() != 3)) return std::nullopt;
      for (char c : group)
        if (!is_digit(c)) return std::nullopt;
      plain += group;
      first = false;
      if (comma == std::string_view::npos) break;
      pos = comma + 1;
    }
  }
  if (!fits(plain, digits)) return std::nullopt;
  size_t first_digit = plain.find_first_not_of('0');
  std::string_view significant =
      first_digit == std::string::npos ? std::string_view() : std::string_view(plain).substr(first_digit);
  return value_of(significant, fraction.substr(0, static_cast<size_t>(decimals)), decimals);
}

std::optional<Decimal> money_text(std::string_view text, int decimals) {
  std::string_view t = trim(text);
  if (t.empty()) return Decimal(0, decimals);
  bool negative = false, signed_ = false;
  auto take_sign = [&](std::string_view& s) {
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
      negative = s.front() == '-';
      signed_ = true;
      s = trim(s.substr(1));
    }
  };
  auto take_currency = [](std::string_view& s) {
    if (!s.empty() && s.front() == '$') s = trim(s.substr(1));
  };
  // The front: [sign] [$] or [$] [sign].
  take_sign(t);
  take_currency(t);
  // Skipped once a sign was taken: "-$5" and "$-5" both pass, while "-$-5" keeps its second sign
  // for the digit loop to refuse.
  if (!signed_) take_sign(t);
  // The back: a sign, "CR" or "DB".
  std::string_view back;
  // Walks back to the last digit or point: "1,500 CR" leaves "CR" behind and "1,500" as the
  // number.
  size_t end = t.size();
  while (end > 0 && !is_digit(t[end - 1]) && t[end - 1] != '.') --end;
  back = trim(t.substr(end));
  t = trim(t.substr(0, end));
  if (!back.empty()) {
    if (signed_) return std::nullopt;
    std::string b = upper_ascii(back);
    if (b == "+") {
    } else if (b == "-" || b == "CR" || b == "DB") {
      negative = true;
    } else {
      return std::nullopt;
    }
  }
  // The number: digits and commas, then the decimals.
  std::string whole;
  size_t i = 0;
  for (; i < t.size() && t[i] != '.'; ++i) {
    if (is_digit(t[i])) {
      // Commas after the first digit are dropped wherever they stand, so "1,50" reads as 150,
      // unlike in amount_text.
      whole += t[i];
    } else if (t[i] != ',' || whole.empty()) {
      return std::nullopt;
    }
  }
  std::string_view fraction = i < t.size() ? t.substr(i + 1) : std::string_view();
  for (char c : fraction)
    if (!is_digit(c)) return std::nullopt;
  if (whole.empty() && fraction.empty()) return std::nullopt;
  size_t first_digit = whole.find_first_not_of('0');
  std::string_view significant =
      first_digit == std::string::npos ? std::string_view() : std::string_view(whole).substr(first_digit);
  // Keeps the low-order 30 digits, which leaves room for 8 decimals in the 128-bit units of
  // value_of.
  if (significant.size() > 30) significant = significant.substr(significant.size() - 30);
  Decimal v = value_of(significant, fraction.substr(0, static_cast<size_t>(decimals)), decimals);
  // Tested after the decimals are cut: "-0.004" at two decimals is already zero and takes no sign.
  return negative && !v.is_zero() ? -v : v;
}

}  // namespace ips
