/*
 * Offers the numbers of a decimal counter one by one, wrapping to zero, until one is taken.
 */
#include "vouchers/numbering.h"

namespace ips {

std::optional<long long> take_next_free(long long first, int width, const std::function<bool(long long)>& take) {
  long long turn = 1;
  for (int i = 0; i < width; ++i) turn *= 10;
  // Brings any start into range: with width 6, -1 becomes 999999 and 1000000 becomes 0.
  long long n = ((first % turn) + turn) % turn;
  for (long long tried = 0; tried < turn; ++tried) {
    if (take(n)) return n;
    n = (n + 1) % turn;
  }
  return std::nullopt;
}

}  // namespace ips
