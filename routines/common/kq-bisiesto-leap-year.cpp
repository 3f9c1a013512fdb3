// KQ-BISIESTO: the leap-year test, by the remainders of the year by 4, 100
// and 400.

#include "routines/common/kq-bisiesto-leap-year.h"

#include <cstring>

#include "vocabulary/fixed.h"

namespace ips::routines {

KqBisiestoBlock::KqBisiestoBlock() : flag(' ') { std::memset(year, '0', sizeof year); }

KqBisiestoBlock::KqBisiestoBlock(std::string_view year_digits) : KqBisiestoBlock() {
  const std::string four = zero_padded(year_digits, sizeof year);
  std::memcpy(year, four.data(), sizeof year);
}

void KQ_BISIESTO(KqBisiestoBlock& b) {
  const long long y = read_unsigned(b.year, sizeof b.year, 0).to_int();
  const bool leap = y % 4 == 0 && (y % 400 == 0 || y % 100 != 0);
  b.flag = leap ? 'S' : 'N';
}

}  // namespace ips::routines
