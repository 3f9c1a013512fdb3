// The discount factor of a voucher's lines, as a table of cases.
#include <gtest/gtest.h>

#include "vocabulary/discount_factor.h"

namespace ips {
namespace {

// The factor is (total - discount) / total to four decimals, so 1000.00 less 250.00 gives 0.7500.
// A zero total, or a discount of zero or less, gives 1.0000.
TEST(DiscountFactor, Cases) {
  struct Case {
    const char* what;
    Decimal total, discount, want;
  };
  // Each Decimal is a whole number and its count of decimals. A negative result loses its sign:
  // 100 less 350 gives 2.5000. In the last case 0.01 less 2000.00 comes to -199999, of which the
  // low three integer digits remain, 999.0000.
  const Case cases[] = {
      {"a quarter off", Decimal(100000, 2), Decimal(25000, 2), Decimal(7500, 4)},
      {"the fifth decimal rounds half up", Decimal(300, 0), Decimal(1, 0), Decimal(9967, 4)},   // 0.99666
      {"the fifth decimal cut first", Decimal(30000, 0), Decimal(2, 0), Decimal(9999, 4)},     // 0.999933..
      {"a discount equal to the total", Decimal(50000, 2), Decimal(50000, 2), Decimal(0, 4)},
      {"a discount above the total: its magnitude", Decimal(100, 0), Decimal(350, 0), Decimal(25000, 4)},
      {"no discount", Decimal(100, 0), Decimal(0, 0), Decimal(10000, 4)},
      {"a negative discount", Decimal(100, 0), Decimal(-5, 0), Decimal(10000, 4)},
      {"a zero total with a discount", Decimal(0, 2), Decimal(500, 2), Decimal(10000, 4)},
      {"three integer digits kept", Decimal(1, 2), Decimal(200000, 2), Decimal(9990000, 4)},  // 199999 -> 999
  };
  for (const Case& c : cases) EXPECT_EQ(discount_factor(c.total, c.discount), c.want) << c.what;
}

}  // namespace
}  // namespace ips
