// The raise of one tariff amount (tariff increase and the older single-entry
// rewrite) and the edited amount of the tariff entry load.
#include <gtest/gtest.h>

#include "endpoints/06-tariff-table-editing/tariff-raise.h"
#include "vocabulary/fixed.h"

namespace ips {
namespace {

struct RaiseCase {
  const char* amount;   // pesos
  const char* percent;  // the request's four digits
  const char* tariff;
  bool fits;
  long long result;
  const char* raised;
};

TEST(TariffRaise, ThePricesOfTheIncreaseScreen) {
  const RaiseCase cases[] = {
      {"12345.00", "0500", "01", true, 130, "13000.00"},
      {"12345.00", "0500", "IS", true, 12960, "12960.00"},
      {"2500.00", "1000", "01", true, 28, "2800.00"},   // 27.5: halves go up
      {"880.00", "1250", "IS", true, 990, "990.00"},
      {"150.00", "0000", "01", true, 2, "200.00"},
      {"149.99", "0000", "01", true, 1, "100.00"},
      {"15050.00", "0000", "01", true, 151, "15100.00"},
      {"49.99", "0000", "01", true, 0, "0.00"},
      {"50.00", "0000", "01", true, 1, "100.00"},
      {"12903.00", "0000", "IS", true, 12900, "12900.00"},
      {"12904.00", "0000", "IS", true, 12905, "12905.00"},
      {"12906.00", "0000", "IS", true, 12905, "12905.00"},
      {"12907.00", "0000", "IS", true, 12905, "12905.00"},
      {"12908.00", "0000", "IS", true, 12910, "12910.00"},
      {"12900.50", "0000", "IS", true, 12900, "12900.00"},  // cents go before the last digit is seen
      {"3.99", "0000", "IS", true, 0, "0.00"},
      {"4.00", "0000", "IS", true, 5, "5.00"},
      {"1000.00", "9999", "01", true, 20, "2000.00"},      // 19.999
      {"is-lower", "0000", "is", true, 0, "0.00"},         // "is" is not "IS": multiple 100
      // Nine digits hold the result: one more is no raise.
      {"99999999949.99", "0000", "01", true, 999999999, "99999999900.00"},
      {"99999999950.00", "0000", "01", false, 0, ""},
      {"999999994.00", "0000", "IS", true, 999999995, "999999995.00"},
      {"999999998.00", "0000", "IS", false, 0, ""},
      {"950000000.00", "5000", "IS", false, 0, ""},
  };
  for (const RaiseCase& c : cases) {
    Decimal amount = std::string_view(c.amount) == "is-lower" ? text_to_number("49.00") : text_to_number(c.amount);
    Decimal percent = read_unsigned(c.percent, 4, 2);
    tariff::Raise r = tariff::raise(amount, percent, tariff::rounding_multiple(c.tariff));
    ASSERT_EQ(r.fits, c.fits) << c.amount << " " << c.percent << " " << c.tariff;
    if (!c.fits) continue;
    EXPECT_EQ(r.result, c.result) << c.amount << " " << c.percent << " " << c.tariff;
    EXPECT_EQ(r.amount.rescaled(2).str(), c.raised) << c.amount << " " << c.percent << " " << c.tariff;
  }
}

TEST(TariffRaise, OnlyTheUpperCaseCodeCountsInPesos) {
  EXPECT_EQ(tariff::rounding_multiple("IS"), 1);
  EXPECT_EQ(tariff::rounding_multiple("is"), 100);
  EXPECT_EQ(tariff::rounding_multiple("Is"), 100);
  EXPECT_EQ(tariff::rounding_multiple("  "), 100);
  EXPECT_EQ(tariff::rounding_multiple("99"), 100);
}

struct Edited {
  const char* stored;
  const char* shown;
};

TEST(StoredDigitsEdit, TheAmountOfTheTariffEditor) {
  const Edited cases[] = {
      {"00000000123450", "         1234.50"},
      {"00000000000700", "            7.00"},
      {"00000000000005", "             .05"},
      {"00000000000000", "                "},
      {"              ", "                "},
      {"99999999999999", " 999999999999.99"},
      {"0000000012345u", "         1234.55"},  // a sign in the last digit is not shown
      {"1500000       ", " 1500000     . 0"},  // stored as the editor sent it
      {"  000001234500", "        12345.00"},  // leading blanks are suppressed like zeros
      {"00000000100000", "         1000.00"},
  };
  for (const Edited& e : cases) EXPECT_EQ(edit_stored_digits(e.stored, 13, 2), e.shown) << "[" << e.stored << "]";
}

}  // namespace
}  // namespace ips
