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

struct MoneyCase {
  const char* text;
  const char* value;  // nullptr: refused
};

TEST(MoneyText, TheVoucherScreensAmounts) {
  const MoneyCase cases[] = {
      {"$ 1,234.50", "1234.50"},
      {"-12.345", "-12.34"},  // the third decimal dropped, not rounded
      {"12.345-", "-12.34"},
      {"  +7  ", "7.00"},
      {"7+", "7.00"},
      {"-$5", "-5.00"},
      {"$-5", "-5.00"},
      {"$ - 5", "-5.00"},
      {"25CR", "-25.00"},
      {"25 db", "-25.00"},
      {"1,2,3", "123.00"},  // "," is ignored wherever it stands among the digits
      {".5", "0.50"},
      {"5.", "5.00"},
      {"", "0.00"},
      {"     ", "0.00"},
      {"-0", "0.00"},
      {"-0.001", "0.00"},
      {"1234567890123456.78", "1234567890123456.78"},  // the field's MOVE drops what does not fit
      {"12A3", nullptr},
      {"ABC", nullptr},
      {"--5", nullptr},
      {"-5-", nullptr},
      {"+5CR", nullptr},
      {"5-CR", nullptr},
      {"1.2.3", nullptr},
      {",5", nullptr},
      {"$", nullptr},
      {"-", nullptr},
      {"$$5", nullptr},
      {"5 5", nullptr},
  };
  for (const MoneyCase& c : cases) {
    std::optional<Decimal> v = money_text(c.text, 2);
    if (!c.value) {
      EXPECT_FALSE(v.has_value()) << "\"" << c.text << "\" gave " << v->str();
    } else {
      ASSERT_TRUE(v.has_value()) << "\"" << c.text << "\" refused";
      EXPECT_EQ(v->str(), c.value) << c.text;
    }
  }
  EXPECT_FALSE(money_text("-0", 2)->negative());
}

}  // namespace
}  // namespace ips
