// Numbers typed into a form: what they are worth, and which are no number
// for a field of a given width.
#include <gtest/gtest.h>

#include "frame/amount_text.h"

namespace ips {
namespace {

struct AmountCase {
  const char* text;
  int digits;
  const char* value;  // nullptr: refused
};

TEST(AmountText, CurrencyAmounts) {
  const AmountCase cases[] = {
      {"1,250,000.50", 9, "1250000.50"},
      {"$12.34", 3, "12.34"},
      {"$12.3", 3, "12.30"},
      {"$ 7", 3, "7.00"},
      {"12.345", 3, "12.34"},     // further decimals cut, not rounded
      {"0.999", 3, "0.99"},
      {".5", 3, "0.50"},
      {"5.", 3, "5.00"},
      {"", 3, "0.00"},
      {"      ", 3, "0.00"},
      {"  42  ", 3, "42.00"},
      {"000999.99", 3, "999.99"},   // leading zeros are no digits of the value
      {"999,999,999.99", 9, "999999999.99"},
      {"1000", 3, nullptr},         // four whole digits in a field of three
      {"1,000,000,000", 9, nullptr},
      {"-5", 3, nullptr},           // the records hold no sign
      {"5-", 3, nullptr},
      {"+5", 3, nullptr},
      {"12A", 3, nullptr},
      {"1.2.3", 3, nullptr},
      {"12,5", 9, nullptr},         // a comma that does not end a group of thousands
      {"1,2345", 9, nullptr},
      {",123", 9, nullptr},
      {"1234,567", 9, nullptr},
      {"1 2", 3, nullptr},
      {"$", 3, nullptr},
      {".", 3, nullptr},
      {"$-5", 3, nullptr},
  };
  for (const AmountCase& c : cases) {
    std::optional<Decimal> v = amount_text(c.text, c.digits, 2);
    if (c.value == nullptr) {
      EXPECT_FALSE(v.has_value()) << c.text;
    } else {
      ASSERT_TRUE(v.has_value()) << c.text;
      EXPECT_EQ(v->str(), c.value) << c.text;
      EXPECT_EQ(v->scale(), 2) << c.text;
    }
  }
}

TEST(AmountText, WholeNumbers) {
  const AmountCase cases[] = {
      {"250", 9, "250"},     {"999999999", 9, "999999999"}, {"0000000001234", 9, "1234"}, {"", 9, "0"},
      {"  7 ", 2, "7"},      {"99", 2, "99"},               {"100", 2, nullptr},          {"1000000000", 9, nullptr},
      {"12.5", 9, nullptr},  {"1,000", 9, nullptr},         {"-3", 9, nullptr},           {"3A", 9, nullptr},
      {"1 2", 9, nullptr},
  };
  for (const AmountCase& c : cases) {
    std::optional<Decimal> v = whole_number_text(c.text, c.digits);
    if (c.value == nullptr) {
      EXPECT_FALSE(v.has_value()) << c.text;
    } else {
      ASSERT_TRUE(v.has_value()) << c.text;
      EXPECT_EQ(v->str(), c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace ips
