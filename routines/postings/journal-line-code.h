// The line code of a journal line (the last three characters of alternate
// key 1, offset 42): the voucher's line number n, 1 to 999, as two digits and
// a blank below 100 ("01 " to "99 "), and above as a letter, a character of
// "0"-"9" then "A"-"Z", and a blank: with k = n - 100, the letter is "A"
// advanced by k / 36 and the character the (k % 36)-th of that sequence, so
// 100 is "A0 ", 135 "AZ ", 136 "B0 " and 999 "YZ ".  Every line of one
// accounting voucher thus carries a code of its own: line 101 never repeats
// line 1.  A number outside 1 to 999 (the counter wraps at 1000 to 0) gives
// "00 ".
#pragma once

#include <string>

namespace ips::posting {

inline std::string journal_line_code(int n) {
  if (n < 1 || n > 999) return "00 ";
  if (n < 100) return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10), ' '};
  static constexpr char kSequence[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const int k = n - 100;
  return std::string{static_cast<char>('A' + k / 36), kSequence[k % 36], ' '};
}

}  // namespace ips::posting
