// The raise of one fixed-value tariff amount by a percentage, shared by the
// tariff increase and the single-entry rewrite of the older deployments.
//
//   Q = amount x (100 + percent) / (100 x multiple), cut to four decimals;
//   multiple 100: the result is Q rounded to a whole number, halves up;
//   multiple 1 (tariff "IS"): the whole part of Q brought to a last digit of
//   0 or 5 (0-3 down to 0, 4-7 to 5, 8-9 up to the next ten);
//   the new amount is the result times the multiple, in whole pesos.
//
// The result is held in 9 digits: one that does not fit is no raise, and the
// entry keeps its amount.
#pragma once

#include <string_view>

#include "vocabulary/fixed.h"

namespace ips::tariff {

// 1 for the tariff "IS" as sent (upper case), 100 for any other code.
inline int rounding_multiple(std::string_view tariff_code) { return tariff_code == "IS" ? 1 : 100; }

struct Raise {
  bool fits = false;       // the result fits in its 9 digits
  long long result = 0;    // the new amount counted in multiples
  Decimal amount;          // the new amount (result x multiple)
};

inline Raise raise(const Decimal& amount, const Decimal& percent, int multiple) {
  Decimal factor = Decimal::whole(100) + percent;
  Decimal q = Decimal::divide(amount * factor, Decimal::whole(100LL * multiple), 4);
  long long r;
  if (multiple == 100) {
    r = q.rounded(0).to_int();
  } else {
    r = q.to_int();
    long long d = r % 10;
    r = d <= 3 ? r - d : d <= 7 ? r - d + 5 : r - d + 10;
  }
  Raise out;
  out.fits = r >= 0 && r <= 999999999;
  if (!out.fits) return out;
  out.result = r;
  out.amount = Decimal::whole(r * multiple);
  return out;
}

}  // namespace ips::tariff
