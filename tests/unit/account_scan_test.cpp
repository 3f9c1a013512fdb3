// The reference date the account and discharge-order scans start from.
#include <gtest/gtest.h>

#include "endpoints/76-invoice-header-queries-and-shipments/account-scan.h"

namespace {
using ips::account_scan::reference_date;

TEST(AccountScanReferenceDate, FourDaysBackOrThe28thOfTheMonthBefore) {
  struct Case {
    const char* date;
    const char* reference;
  } cases[] = {
      {"20240315", "20240311"},  // day less four
      {"20240305", "20240301"},  // day 5: the first of the month
      {"20240304", "20240228"},  // day 4: the 28th of the month before
      {"20240303", "20240228"}, {"20240302", "20240228"}, {"20240301", "20240228"},
      {"20240502", "20240428"},  // whatever the length of the month before
      {"20240103", "20231228"},  // January: December of the year before
      {"20240101", "20231228"}, {"20240105", "20240101"},
      {"20241231", "20241227"},
  };
  for (const Case& c : cases) EXPECT_EQ(reference_date(c.date), c.reference) << c.date;
}

TEST(AccountScanReferenceDate, ABlankDateSortsBeforeEveryDate) {
  const std::string blank = reference_date("        ");
  EXPECT_EQ(blank.size(), 8u);
  EXPECT_LT(blank, "00010101");
  EXPECT_LT(reference_date(""), "00010101");
}

}  // namespace
