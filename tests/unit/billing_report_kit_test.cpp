// The billing report kit's edit masks: a value cut to the mask's digit
// positions, leading zeros and a zero value as blanks, the sign where the
// mask has it.
#include <gtest/gtest.h>

#include "endpoints/shared/billing-report-kit.h"

namespace ips {
namespace {

TEST(BillingReportMasks, Table) {
  struct Case {
    std::string_view mask;
    long long value;
    const char* text;
  };
  const Case cases[] = {
      {report::masks::kCount, 12, "       12"},
      {report::masks::kCount, -5, "-       5"},
      {report::masks::kCount, 0, "         "},
      {report::masks::kCount, 123456789, " 23456789"},  // the last eight digits
      {report::masks::kAmount, 250, "            250"},
      {report::masks::kAmount, -1235, "-          1235"},
      {report::masks::kAmount, 0, "               "},
      {report::masks::kThousands, 0, "       "},
      {report::masks::kThousands, 999, "    999"},
      {report::masks::kThousands, 1234, "  1,234"},
      {report::masks::kThousands, 999999, "999,999"},
      {report::masks::kAmountGrouped, 1234567, "  1,234,567 "},
      {report::masks::kAmountGrouped, -5000, "      5,000-"},
      {report::masks::kAmountGrouped, 7, "          7 "},
      {report::masks::kAmountGrouped, 123456789, "123,456,789 "},
      {report::masks::kAmountGrouped, 1234567890, "234,567,890 "},
      {report::masks::kAmountGrouped, 0, "            "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(report::masked(Decimal::whole(c.value), c.mask), c.text) << c.mask << " " << c.value;
}

}  // namespace
}  // namespace ips
