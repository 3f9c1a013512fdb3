// The discount factor of a voucher, by which each of its line values is
// reduced before it is counted: the line-value total less the discount,
// over the total, the quotient taken to 5 decimals (further digits dropped),
// rounded half up to 4 and made positive, 3 integer digits kept.  A discount
// of zero or less, and a total of zero (a voucher whose lines carry no
// value), give 1.0000.
#pragma once

#include "vocabulary/fixed.h"

namespace ips {

Decimal discount_factor(const Decimal& total, const Decimal& discount);

}  // namespace ips
