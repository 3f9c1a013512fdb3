/*
 * Turns a voucher's total and discount into one factor: 300 less 100 gives 0.66666, then 0.6667.
 */
#include "vocabulary/discount_factor.h"

namespace ips {

Decimal discount_factor(const Decimal& total, const Decimal& discount) {
  const Decimal one(10000, 4);
  if (!(discount > Decimal()) || total.is_zero()) return one;
  const Decimal quotient = Decimal::divide(total - discount, total, 5);
  return kept_in(quotient.rounded(4).abs(), 7, 4);
}

}  // namespace ips
