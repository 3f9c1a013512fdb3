// The tariff valuation of the tariff listings: the daily minimum wage, the
// percentage of an entry's slot, the value by liquidation form and the value
// without percentage, the figures counted in minimum wages and an amount at
// a percentage, each as a table of worked cases; and the edits the listings
// show them with.
#include <gtest/gtest.h>

#include <string>

#include "vocabulary/fixed.h"
#include "vocabulary/tariff_valuation.h"

namespace ips::tariff {
namespace {

// Amounts are written as text throughout the tables, so that a case such as 29260.10 is an exact
// decimal and never passes through a binary fraction.
Decimal d(const char* text) { return text_to_number(text); }

// ---- daily minimum wage -------------------------------------------------------

struct Daily {
  const char* monthly;
  const char* daily;
};
class DailyWage : public ::testing::TestWithParam<Daily> {};
TEST_P(DailyWage, IsTheMonthlyOverThirtyHalfUp) {
  EXPECT_EQ(daily_minimum_wage(d(GetParam().monthly)).str(), d(GetParam().daily).str()) << GetParam().monthly;
}
// The quotient is rounded to cents: 1000001 / 30 = 33333.366... gives 33333.37, and 1 / 30 =
// 0.033... gives 0.03. Six whole digits are kept, so 29999999 still fits as 999999.97, while
// 30000000 would be 1000000.00 and loses its leading 1.
INSTANTIATE_TEST_SUITE_P(Cases, DailyWage,
                         ::testing::Values(Daily{"877803", "29260.10"}, Daily{"1000000", "33333.33"},
                                           Daily{"1000001", "33333.37"}, Daily{"100", "3.33"}, Daily{"200", "6.67"},
                                           Daily{"3", "0.10"}, Daily{"900000", "30000.00"}, Daily{"2", "0.07"},
                                           Daily{"1", "0.03"}, Daily{"29999999", "999999.97"},
                                           // Digits above the sixth whole digit are lost.
                                           Daily{"30000000", "0.00"},
                                           // The sign is not kept.
                                           Daily{"-900000", "30000.00"}, Daily{"0", "0.00"}));

// ---- the valuation ---------------------------------------------------------------

// Terms with every slot at `pct`, the unit values and one surgery row.
Terms terms(const char* pct, const char* u1 = "0", const char* u2 = "0", const char* u3 = "0") {
  Terms t;
  // Filling every slot alike makes the result independent of which slot an entry selects; the
  // tests about slot selection set or vary them on purpose.
  for (Decimal& p : t.percentage) p = d(pct);
  t.unit_value[0] = d(u1);
  t.unit_value[1] = d(u2);
  t.unit_value[2] = d(u3);
  // Every component starts at zero with two decimals, so a group that with_row has not filled adds
  // nothing to a value.
  for (auto& row : t.group_amount)
    for (Decimal& a : row) a = Decimal(0, 2);
  return t;
}

struct Case {
  const char* name;
  char form;
  const char* amount;
  // This is the percentage that counts in a case: the test writes it over every slot of t,
  // whatever percentage the terms were built with.
  const char* percentage;
  const char* daily;
  const char* value;
  const char* without;  // value without percentage
  Terms t;
};

// The terms are taken by value, so the set passed in stays as it was. Groups count from 1 and the
// array from 0. Components are filled from the left and those not listed keep their amounts; the
// list must not be longer than a row, as k is not checked.
Terms with_row(Terms t, int group, std::initializer_list<const char*> amounts) {
  int k = 0;
  for (const char* a : amounts) t.group_amount[group - 1][k++] = d(a);
  return t;
}

class ValueByForm : public ::testing::TestWithParam<Case> {};
TEST_P(ValueByForm, GivesTheWorkedValue) {
  const Case& c = GetParam();
  Terms t = c.t;
  for (Decimal& p : t.percentage) p = d(c.percentage);
  // The entry is of type 1 with a blank slot, which selects a slot by the type. Since all slots
  // were just set alike, only the form, the amount, the terms and the daily wage decide the
  // result.
  Valuation v = value_entry({1, c.form, d(c.amount), ' '}, t, d(c.daily));
  EXPECT_EQ(v.value.str(), c.value) << c.name;
  EXPECT_EQ(v.value_without_percentage.str(), c.without) << c.name;
}

// At 100 percent and a daily wage of 30284.20 the components come to 105994.70, 37855.25,
// 60568.40, 12113.68 and 124165.22. Rounded one by one to hundreds they are 106000, 37900, 60600,
// 12100 and 124200, which add up to 340800.
const Terms kRow5 = with_row(terms("100"), 5, {"3.50", "1.25", "2.00", "0.40", "4.10"});
// The sum is 1751.60 and counts as 1751, so 12.50 points are worth 21887.5, rounded up to 21888.
const Terms kPoints = terms("100", "1000.40", "500.30", "250.90");

// The value without percentage agrees with the rounded value divided by the factor and cut to
// whole pesos, not with a separate valuation at 100. Points at 80 give 21887.5 * 0.80 = 17510, and
// 17510 / 0.80 = 21887.5 is cut to 21887, though the same entry at 100 gives 21888. Likewise group
// 5 at 80 gives 272600 / 0.80 = 340750, not 340800. A group number is cut to its whole part, and 0
// and 35 fall back to group 1.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, ValueByForm,
    ::testing::Values(
        // Points: the whole part of the three unit values' sum.
        Case{"points sum 10,000", '1', "2.50", "100", "0", "25000", "25000", terms("0", "4000.40", "3000.30", "3000.29")},
        Case{"points 3.375", '1', "1.25", "90", "0", "3", "3", terms("0", "1", "1", "1")},
        Case{"points 4.5 up", '1', "1.50", "100", "0", "5", "5", terms("0", "1", "1", "1")},
        Case{"points 21,887.5 up", '1', "12.50", "100", "30284.20", "21888", "21888", kPoints},
        Case{"points at 80", '1', "12.50", "80", "30284.20", "17510", "21887", kPoints},
        // Surgical groups: each component cut, then to the nearest hundred.
        Case{"group 5", '2', "5.00", "100", "30284.20", "340800", "340800", kRow5},
        Case{"group 5 at 80", '2', "5.00", "80", "30284.20", "272600", "340750", kRow5},
        Case{"group 35 is group 1", '2', "35.00", "100", "100", "100", "100", with_row(terms("0"), 1, {"1"})},
        Case{"group 0 is group 1", '2', "0.00", "100", "100", "100", "100", with_row(terms("0"), 1, {"1"})},
        Case{"group 0.75 is group 1", '2', "0.75", "100", "100", "100", "100", with_row(terms("0"), 1, {"1"})},
        Case{"group 29.99 is 29", '2', "29.99", "100", "100", "200", "200", with_row(terms("0"), 29, {"2"})},
        Case{"group of 1,000,007 is 7", '2', "1000007.00", "100", "100", "300", "300", with_row(terms("0"), 7, {"3"})},
        Case{"component 12,349 down", '2', "1.00", "100", "12349", "12300", "12300", with_row(terms("0"), 1, {"1"})},
        Case{"component 12,350 up", '2', "1.00", "100", "12350", "12400", "12400", with_row(terms("0"), 1, {"1"})},
        Case{"component 12,349.99 cut first", '2', "1.00", "100", "12349.99", "12300", "12300",
             with_row(terms("0"), 1, {"1"})},
        // Value.
        Case{"value 80.50 acts as 80", '3', "25000.00", "80.50", "0", "20000", "25000", terms("0")},
        Case{"value 80.75 acts as 80", '3', "1000.00", "80.75", "0", "800", "1000", terms("0")},
        Case{"value 0.5 up", '3', "0.50", "100", "0", "1", "1", terms("0")},
        // Minimum wages.
        Case{"wages 90,852.60", '4', "3.00", "100", "30284.20", "90853", "90853", terms("0")},
        Case{"wages at 80", '4', "2.50", "80", "30284.20", "60568", "75710", terms("0")},
        // Nine low-order digits of the value.
        Case{"value of 1,234,567,890", '3', "1234567890.00", "100", "0", "234567890", "234567890", terms("0")},
        // 26 digits: a 14-digit amount times a 9-digit point value.
        Case{"points 26 digits", '1', "999999999999.99", "150", "0", "985000000", "656666666",
             terms("0", "999999999.00", "0", "0")},
        // A form outside 1 to 4 values nothing.
        Case{"form 5", '5', "1000.00", "100", "0", "0", "0", terms("0")},
        Case{"form blank", ' ', "1000.00", "100", "0", "0", "0", terms("0")},
        // A percentage below 1.00 is a zero factor.
        Case{"factor zero", '3', "1000.00", "0.99", "0", "0", "0", terms("0")}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameterized test's name,
      // and names must be unique within the suite. Two cases that differ only in punctuation would
      // therefore collide. The cast is needed because isalnum is undefined for a negative char.
      std::string n = info.param.name;
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

struct Slot {
  int type;
  char slot;
  const char* percentage;
};
class SlotPercentage : public ::testing::TestWithParam<Slot> {};
TEST_P(SlotPercentage, IsTheSlotsOrNone) {
  Terms t = terms("0");
  // Each slot gets a different percentage, so the one returned tells which slot was read. A blank
  // or '0' takes the slot of the entry's type, so type 4 gives 40.50; a digit from '1' to '6' goes
  // before the type, so type 2 with slot '1' gives 10.50.
  for (int n = 0; n < kSlots; ++n) t.percentage[n] = Decimal(1000 * (n + 1) + 50, 2);  // 10.50, 20.50 ...
  const Slot& s = GetParam();
  Valuation v = value_entry({s.type, '3', d("1000"), s.slot}, t, Decimal());
  EXPECT_TRUE(v.percentage == d(s.percentage)) << v.percentage.str() << s.type << " '" << s.slot << "'";
}
INSTANTIATE_TEST_SUITE_P(Cases, SlotPercentage,
                         ::testing::Values(Slot{4, ' ', "40.50"}, Slot{4, '0', "40.50"}, Slot{2, '1', "10.50"},
                                           Slot{1, '6', "60.50"}, Slot{6, '9', "0"},
                                           // No slot of the agreement: no percentage, no value.
                                           Slot{3, '7', "0"}, Slot{3, '8', "0"}, Slot{3, 'A', "0"},
                                           Slot{3, '\0', "0"}));

TEST(Valuation, ASlotThatNamesNoneValuesNothing) {
  // All real slots stand at 100 and the amount is 1000, so a zero can only come from the slot
  // character. The value without percentage has to be zero too, although the factor it would be
  // divided by is zero.
  Terms t = terms("100");
  for (char slot : {'7', '8', '9', 'X'}) {
    Valuation v = value_entry({3, '3', d("1000"), slot}, t, Decimal());
    EXPECT_TRUE(v.value.is_zero()) << slot;
    EXPECT_TRUE(v.value_without_percentage.is_zero()) << slot;
    EXPECT_TRUE(v.factor.is_zero()) << slot;
  }
}

TEST(Valuation, FactorIsTheWholePercentOverAHundred) {
  // The first element names std::pair and so fixes the type that the bare braces after it are read
  // as; the other loops over worked cases rely on the same thing. The percentage loses its
  // decimals before the division: 80.50 becomes 80 and then 0.80, and 0.50 becomes 0.
  for (auto [pct, factor] : {std::pair{"100.00", "1.00"}, {"80.50", "0.80"}, {"150.75", "1.50"}, {"99.99", "0.99"},
                             {"0.50", "0.00"}}) {
    Valuation v = value_entry({1, '3', d("1"), '1'}, terms(pct), Decimal());
    EXPECT_EQ(v.factor.str(), d(factor).rescaled(2).str()) << pct;
  }
}

TEST(Valuation, PercentageShownIsTheDistanceFromAHundred) {
  // The direction is lost in what is shown: 85 and 115 both appear as 15.00, so a reader of the
  // figure alone cannot tell a reduction from a surcharge.
  for (auto [pct, shown] : {std::pair{"100", "100.00"}, {"85", "15.00"}, {"115", "15.00"}, {"120.50", "20.50"},
                            {"0", "100.00"}}) {
    EXPECT_EQ(edit(percentage_shown(d(pct).rescaled(2)), "ZZZ.ZZ"), edit(d(shown), "ZZZ.ZZ")) << pct;
  }
}

// ---- figures in minimum wages ----------------------------------------------------

TEST(Valuation, PriceInMinimumWagesRoundsTheProductFirst) {
  // The product is first rounded to cents and then to the nearest hundred. 0.05 * 2999.90 =
  // 149.995 becomes 150.00 and so 200, where rounding straight to hundreds would give 100. 0.01 *
  // 4999.00 = 49.99 stays below 50 and gives 0.
  for (auto [amount, daily, price] : {std::tuple{"1.50", "30000.00", "45000"}, {"2.00", "30283.33", "60600"},
                                      {"0.05", "2999.90", "200"}, {"0.01", "4999.00", "0"}}) {
    EXPECT_EQ(price_in_minimum_wages(d(amount), d(daily)).str(), price) << amount << " x " << daily;
  }
}

TEST(Valuation, MinimumWageValueCountsThirtiethsInHundreds) {
  // A thirtieth of 1500 is 50, which goes up to 100, while a thirtieth of 1499 is 49.96... and
  // goes down to 0. Ten thirtieths of 1000000 are 333333.33, shown as 333300. The sign of the
  // monthly wage is dropped.
  for (auto [amount, monthly, value] : {std::tuple{"10.00", "1000000", "333300"}, {"1.00", "1500", "100"},
                                        {"1.00", "1499", "0"}, {"1.00", "-1500", "100"}}) {
    EXPECT_EQ(minimum_wage_value(d(amount), d(monthly)).str(), value) << amount << " x " << monthly;
  }
}

TEST(Valuation, AmountAtAPercentageIsCutToHundredths) {
  // 12345.69 at 120 is 14814.828 and is cut to 14814.82, where rounding would give 14814.83.
  // Unlike the factor of value_entry, the percentage keeps its decimals here: 100.00 at 0.50 gives
  // 0.50, not zero.
  for (auto [amount, pct, valued] : {std::tuple{"12345.67", "120.00", "14814.80"}, {"12345.69", "120.00", "14814.82"},
                                     {"100.00", "0.50", "0.50"}, {"100.00", "100.00", "100.00"}}) {
    EXPECT_EQ(amount_at_percentage(d(amount), d(pct)).str(), d(valued).str()) << amount << " at " << pct;
  }
}

// ---- the listings' edits ----------------------------------------------------------

struct Edited {
  const char* value;
  const char* picture;
  const char* text;
};
class ListingEdit : public ::testing::TestWithParam<Edited> {};
TEST_P(ListingEdit, ShowsTheValue) {
  const Edited& c = GetParam();
  EXPECT_EQ(edit(d(c.value), c.picture), c.text) << c.value << " as " << c.picture;
}
// The text is as wide as the picture, with leading zeros and the commas among them blanked. Digits
// beyond the picture are dropped from the left without notice: 1234567.89 shows as 234,567.89, and
// 2000000 leaves only zeros and so shows blank, just as 0 does. Decimals survive while any digit
// is nonzero, so 0.05 shows as .05. A minus sign is not shown, and Z(11) stands for eleven Zs.
INSTANTIATE_TEST_SUITE_P(
    Patterns, ListingEdit,
    ::testing::Values(
        // Values and prices: six whole digits, two decimals.
        Edited{"25000", "ZZZ,ZZZ.ZZ", " 25,000.00"}, Edited{"234500", "ZZZ,ZZZ.ZZ", "234,500.00"},
        Edited{"1234567.89", "ZZZ,ZZZ.ZZ", "234,567.89"}, Edited{"2000000", "ZZZ,ZZZ.ZZ", "          "},
        Edited{"0.05", "ZZZ,ZZZ.ZZ", "       .05"}, Edited{"12", "ZZZ,ZZZ.ZZ", "     12.00"},
        Edited{"1234.50", "ZZZ,ZZZ.ZZ", "  1,234.50"}, Edited{"0", "ZZZ,ZZZ.ZZ", "          "},
        Edited{"-80000", "ZZZ,ZZZ.ZZ", " 80,000.00"},
        // Percentages.
        Edited{"100", "ZZZ.ZZ", "100.00"}, Edited{"80.50", "ZZZ.ZZ", " 80.50"}, Edited{"0.50", "ZZZ.ZZ", "   .50"},
        Edited{"0.05", "ZZZ.ZZ", "   .05"}, Edited{"0", "ZZZ.ZZ", "      "}, Edited{"25.5", "ZZZ.ZZ", " 25.50"},
        // Tax number, amounts.
        Edited{"900123456", "ZZZ,ZZZ,ZZZ", "900,123,456"}, Edited{"0", "ZZZ,ZZZ,ZZZ", "           "},
        Edited{"1234567.5", "ZZZ,ZZZ,ZZZ,ZZZ.ZZ", "      1,234,567.50"},
        Edited{"0", "ZZZ,ZZZ,ZZZ,ZZZ.ZZ", "                  "},
        // Whole amounts with separators, the decimals dropped.
        Edited{"1234567", "ZZZ,ZZZ,ZZZ,ZZZ", "      1,234,567"}, Edited{"999999999999", "ZZZ,ZZZ,ZZZ,ZZZ", "999,999,999,999"},
        Edited{"1234567", "ZZ,ZZZ,ZZZ,ZZZ", "     1,234,567"}, Edited{"23456789012", "ZZ,ZZZ,ZZZ,ZZZ", "23,456,789,012"},
        // Whole values without separators, the low eleven digits.
        Edited{"333300", "Z(11)", "     333300"}, Edited{"14814", "Z(11)", "      14814"},
        Edited{"0", "Z(11)", "           "}, Edited{"5", "ZZZ", "  5"},
        // The agreement's amounts.
        Edited{"1234567.89", "Z(9).ZZ", "  1234567.89"}, Edited{"0.05", "Z(9).ZZ", "         .05"},
        Edited{"30000", "Z(6).ZZ", " 30000.00"}));

}  // namespace
}  // namespace ips::tariff
