// Edited numbers as the service-group and procedure answers show them: the
// percentages of a group ("ZZZ.ZZ": integer positions blank up to the first
// non-zero digit, all six blank at zero), the other share's percentage of a
// procedure ("ZZ.ZZ") and the three-digit duration and group percentage of
// the catalogue list ("ZZZ").
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"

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

// The older screens' edited amount: n integer positions, no sign, zero all
// blanks, leading zeros (the units digit too) blank, higher digits lost.
TEST(EditedAmount, AsTheOlderLookupsShowIt) {
  struct Case {
    Decimal v;
    size_t whole;
    const char* text;
  };
  const Case cases[] = {
      {Decimal(0, 2), 12, "               "},
      {Decimal(5, 2), 12, "            .05"},
      {Decimal(100, 2), 12, "           1.00"},
      {Decimal(12345, 1), 12, "        1234.50"},
      {Decimal(-12345, 1), 12, "        1234.50"},
      {Decimal(99999999999999, 2), 12, "999999999999.99"},
      {Decimal(1234567, 2), 11, "      12345.67"},
      {Decimal(3, 0), 11, "          3.00"},
      {Decimal(50, 2), 11, "           .50"},
      {Decimal(7500, 2), 5, "   75.00"},
      {Decimal(123450, 2), 10, "      1234.50"},
      // 100000000000 at 11 positions keeps its lower 11 digits: zero.
      {Decimal::whole(100000000000), 11, "              "},
      {Decimal::whole(123456), 5, "23456.00"},
      {Decimal(123456, 3), 5, "  123.45"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(edited_amount(c.v, c.whole), c.text) << c.v.str() << " at " << c.whole;
    EXPECT_EQ(edited_amount(c.v, c.whole).size(), c.whole + 3);
  }
}

TEST(KeptIn, LosesTheHigherDigitsAndCutsTheDecimals) {
  EXPECT_EQ(kept_in(Decimal(123456789, 2), 7, 2), Decimal(3456789, 2));
  EXPECT_EQ(kept_in(Decimal(-123456789, 2), 7, 2), Decimal(-3456789, 2));
  EXPECT_EQ(kept_in(Decimal(12345, 3), 7, 2), Decimal(1234, 2));
  EXPECT_EQ(kept_in(Decimal::whole(5), 4, 2), Decimal(500, 2));
}

// The digits a field of n keeps, worked out one by one on the whole value,
// and the field's sign: what a signed field holds.
std::string field_of(const Decimal& v, size_t n, int decimals) {
  __int128 u = v.rescaled(decimals).units();
  if (u < 0) u = -u;
  std::string out(n, '0');
  for (size_t i = n; i > 0; --i, u /= 10) out[i - 1] = static_cast<char>('0' + static_cast<int>(u % 10));
  const bool zero = out.find_first_not_of('0') == std::string::npos;
  if (n > 0) out[n - 1] = static_cast<char>(((v.negative() && !zero) ? 0x50 : 0x40) | (out[n - 1] - '0'));
  return out;
}

TEST(KeptIn, IsWhatASignedFieldOfItsDigitsHoldsForValuesSmallAndPastSixtyFourBits) {
  const __int128 big = static_cast<__int128>(UINT64_MAX);
  std::vector<Decimal> values{Decimal(0, 2),          Decimal(-1, 3),          Decimal(100000, 0),
                              Decimal(-100000, 0),    Decimal(-12345, 2),      Decimal(99999, 4),
                              Decimal(big, 2),        Decimal(big + 1, 2),     Decimal(-(big + 1), 0),
                              Decimal(big * 1000, 5), Decimal(-(big * 77), 1), Decimal(big, 0)};
  uint64_t x = 88172645463325252ULL;  // and a spread of others, both signs, 1 to 33 digits
  for (int i = 0; i < 400; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    // The product taken unsigned (it may pass 2^127), then cut below 2^109.
    const unsigned __int128 p = static_cast<unsigned __int128>(x) * (x >> (i % 64));
    const __int128 u = static_cast<__int128>(p % (static_cast<unsigned __int128>(1) << (2 + i % 108)));
    values.emplace_back(i % 2 ? -u : u, i % 5);
  }
  for (const Decimal& v : values)
    for (size_t n : {0u, 1u, 5u, 7u, 14u, 16u, 19u, 20u, 21u, 31u, 38u, 40u})
      for (int decimals : {0, 2, 4}) {
        const std::string expected = field_of(v, n, decimals);
        std::string signed_field(n, '?'), unsigned_field(n, '?');
        move_signed(signed_field.data(), n, decimals, v);
        move_unsigned(unsigned_field.data(), n, decimals, v);
        ASSERT_EQ(signed_field, expected) << v.str() << " in " << n << " digits, " << decimals << " decimals";
        if (n > 0) {
          ASSERT_EQ(unsigned_field.substr(0, n - 1), expected.substr(0, n - 1)) << v.str() << " in " << n;
          ASSERT_EQ(unsigned_field.back(), as_digit(expected.back())) << v.str() << " in " << n;
        }
        ASSERT_EQ(kept_in(v, n, decimals), read_signed(expected.data(), n, decimals))
            << v.str() << " in " << n << " digits, " << decimals << " decimals";
      }
}

}  // namespace
}  // namespace ips
