// Edited numbers as the service-group and procedure answers show them: the
// percentages of a group ("ZZZ.ZZ": integer positions blank up to the first
// non-zero digit, all six blank at zero), the other share's percentage of a
// procedure ("ZZ.ZZ") and the three-digit duration and group percentage of
// the catalogue list ("ZZZ").
#include <gtest/gtest.h>

#include "frame/fixed.h"

namespace ips {
namespace {

struct Shown {
  const char* digits;  // the stored digits
  int decimals;        // implied decimals of the stored field
  const char* picture;
  const char* text;
};

class PercentEdit : public ::testing::TestWithParam<Shown> {};

TEST_P(PercentEdit, ShowsTheStoredDigits) {
  const Shown& c = GetParam();
  std::string_view d = c.digits;
  Decimal v = read_unsigned(d.data(), d.size(), c.decimals);
  EXPECT_EQ(edit(v, c.picture), c.text) << c.digits << " as " << c.picture;
}

INSTANTIATE_TEST_SUITE_P(
    GroupPercentages, PercentEdit,
    ::testing::Values(
        // Clinic percentage: whole percents.
        Shown{"005", 0, "ZZZ.ZZ", "  5.00"}, Shown{"007", 0, "ZZZ.ZZ", "  7.00"},
        Shown{"010", 0, "ZZZ.ZZ", " 10.00"}, Shown{"100", 0, "ZZZ.ZZ", "100.00"},
        Shown{"080", 0, "ZZZ.ZZ", " 80.00"}, Shown{"000", 0, "ZZZ.ZZ", "      "},
        // Third-party percentage: tenths of a percent.
        Shown{"125", 1, "ZZZ.ZZ", " 12.50"}, Shown{"005", 1, "ZZZ.ZZ", "   .50"},
        Shown{"100", 1, "ZZZ.ZZ", " 10.00"}, Shown{"075", 1, "ZZZ.ZZ", "  7.50"},
        Shown{"200", 1, "ZZZ.ZZ", " 20.00"}, Shown{"000", 1, "ZZZ.ZZ", "      "},
        Shown{"001", 1, "ZZZ.ZZ", "   .10"},
        // A sign carried in the last byte is not shown ("U" is 5 with minus).
        Shown{"00U", 1, "ZZZ.ZZ", "   .50"}));

INSTANTIATE_TEST_SUITE_P(
    OtherSharePercentage, PercentEdit,
    ::testing::Values(Shown{"1250", 2, "ZZ.ZZ", "12.50"}, Shown{"0550", 2, "ZZ.ZZ", " 5.50"},
                      Shown{"0050", 2, "ZZ.ZZ", "  .50"}, Shown{"0005", 2, "ZZ.ZZ", "  .05"},
                      Shown{"1500", 2, "ZZ.ZZ", "15.00"}, Shown{"0000", 2, "ZZ.ZZ", "     "},
                      Shown{"005U", 2, "ZZ.ZZ", "  .55"}, Shown{"1000", 2, "ZZ.ZZ", "10.00"}));

INSTANTIATE_TEST_SUITE_P(
    DurationAndGroupPercentage, PercentEdit,
    ::testing::Values(Shown{"005", 0, "ZZZ", "  5"}, Shown{"007", 0, "ZZZ", "  7"},
                      Shown{"015", 0, "ZZZ", " 15"}, Shown{"120", 0, "ZZZ", "120"},
                      Shown{"100", 0, "ZZZ", "100"}, Shown{"000", 0, "ZZZ", "   "}));

}  // namespace
}  // namespace ips
