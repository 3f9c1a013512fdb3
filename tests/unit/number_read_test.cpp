// Numbers read from request text, and the decimal arithmetic done on them,
// at their edges: any text is read, and no operand a request can make
// overflows, wraps or divides by zero.
#include <gtest/gtest.h>

#include <random>

#include "frame/form.h"
#include "frame/frame.h"
#include "vocabulary/fixed.h"

using namespace ips;

namespace {

// The reading of 3aef494b, kept here as the measure of the ordinary inputs:
// thirty digits from the first one that is not zero, every digit after the
// point counted into the scale.  Its field image is what a MOVE of that value
// put into `n` digits with `decimals` of them after the point.
std::string old_field_image(std::string_view s, size_t n, int decimals) {
  s = trim(s);
  bool point = false;
  __int128 u = 0;
  int scale = 0, ndigits = 0;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      if (ndigits < 30) {
        u = u * 10 + (c - '0');
        if (point) ++scale;
        if (u != 0) ++ndigits;
      }
    } else if (c == '.' && !point) {
      point = true;
    }
  }
  for (; scale < decimals; ++scale) u *= 10;
  for (; scale > decimals; --scale) u /= 10;
  std::string out(n, '0');
  for (size_t i = n; i > 0; --i, u /= 10) out[i - 1] = static_cast<char>('0' + static_cast<int>(u % 10));
  return out;
}

std::string new_field_image(std::string_view s, size_t n, int decimals) {
  std::string out(n, '?');
  move_unsigned(out.data(), n, decimals, text_to_number(s));
  return out;
}

// Ordinary inputs: up to 30 digits from the first one that is not zero, up
// to 8 of them after the point, leading zeros, signs in front or behind,
// blanks around and the stray characters a clerk may type.
std::vector<std::string> ordinary_inputs() {
  std::vector<std::string> v = {"0",       "7",          "123",        "12345",      "-7",       "+42",
                                "42-",     "  42  ",     "0012",       "1550",       "12.345",   "-3.5",
                                "0.50",    "1.",         ".5",         "1,234.56",   "$1234",    "12 34",
                                "1.2.3",   "00000000000000000000000000000000000001",  "999999999999999999",
                                "123456789012345678901234567890",    "0.00000001", "12a34",    ""};
  std::mt19937 g(231);
  const char stray[] = {' ', ',', '$', 'x', '+', '-', '/'};
  for (int i = 0; i < 3000; ++i) {
    std::string t;
    if (g() % 4 == 0) t.append(g() % 3, ' ');
    if (g() % 5 == 0) t += '-';
    t.append(g() % 4, '0');
    const int whole = static_cast<int>(g() % 23), decimals = g() % 3 == 0 ? 0 : static_cast<int>(g() % 9);
    for (int k = 0; k < whole; ++k) t += static_cast<char>('0' + g() % 10);
    if (decimals > 0 || g() % 7 == 0) t += '.';
    for (int k = 0; k < decimals; ++k) t += static_cast<char>('0' + g() % 10);
    if (g() % 6 == 0) t.insert(g() % (t.size() + 1), 1, stray[g() % sizeof stray]);
    v.push_back(t);
  }
  return v;
}

// The table of hostile numbers, beside the digits a 14-digit number
// item keeps of each and the value read.
std::string zeros_then_one(size_t zeros) { return "0." + std::string(zeros, '0') + "1"; }
std::string ten_thousand_digits() {
  std::string s;
  for (int i = 0; i < 1000; ++i) s += "1234567890";
  return s;
}
constexpr const char* kSanitizerInput =
    "00}00.000000000100}00.000000000100}00.000000000100}00.000000000100}00.00";

struct Hostile {
  std::string text;
  const char* item14;  // the item of 14 digits after the split
  const char* value;   // text_to_number(text).str()
};

std::vector<Hostile> hostile_numbers() {
  return {
      {zeros_then_one(140), "00000000000000", "0.00000000000000000000000000000000000000"},
      {zeros_then_one(400), "00000000000000", "0.00000000000000000000000000000000000000"},
      {ten_thousand_digits(), "78901234567890", "34567890123456789012345678901234567890"},
      {"-" + ten_thousand_digits() + "." + ten_thousand_digits(), "78901234567890",
       "-34567890123456789012345678901234567890"},
      {"-0", "00000000000000", "0"},
      {"1e309", "00000000001309", "1309"},
      {".", "00000000000000", "0"},
      {"12}3", "00000000000123", "123"},
      {"-1{2}3J", "00000000000123", "-123"},
      {kSanitizerInput, "00000000000000", "0.00000000010000000000000100000000000001"},
      // Past the 128-bit range (2^128 + 1): its last 38 digits.
      {"340282366920938463463374607431768211457", "07431768211457", "40282366920938463463374607431768211457"},
      {"-170141183460469231731687303715884105729", "03715884105729", "-70141183460469231731687303715884105729"},
      // Whole digits first, the decimals in the room they leave.
      {"1234567890123456789012345678901234.56789", "12345678901234", "1234567890123456789012345678901234.5678"},
      {std::string(5000, '.') + "5", "00000000000000", "0.5"},
      {"", "00000000000000", "0"},
  };
}

}  // namespace

// For every ordinary input the digits a field keeps are those of 3aef494b:
// number items (no decimals) of 1 to 20 digits and fields with decimals.
TEST(NumberRead, OrdinaryInputsKeepTheirDigits) {
  for (const std::string& t : ordinary_inputs()) {
    for (size_t n : {1, 2, 4, 10, 14, 18, 20})
      ASSERT_EQ(new_field_image(t, n, 0), old_field_image(t, n, 0)) << '"' << t << "\" in " << n;
    for (int decimals : {1, 2, 4, 6})
      ASSERT_EQ(new_field_image(t, 14, decimals), old_field_image(t, 14, decimals))
          << '"' << t << "\" in 14 with " << decimals;
  }
}

TEST(NumberRead, HostileNumbersAreReadAsTheirMove) {
  const std::vector<Item> items = {{"session-key", 29}, {"valor", 14, true}, {"after", 3}};
  for (const Hostile& h : hostile_numbers()) {
    const std::string label = h.text.size() > 60 ? h.text.substr(0, 60) + "... (" + std::to_string(h.text.size()) + ")"
                                                   : h.text;
    const Decimal v = text_to_number(h.text);
    EXPECT_EQ(v.str(), h.value) << label;
    const auto got = split_items("K|" + h.text + "|ABC", items);
    EXPECT_EQ(got[1], h.item14) << label;
    EXPECT_EQ(got[2], "ABC") << label;
    // The whole part as the named fields give it, and into a record field.
    EXPECT_LT(v.to_int(), 1000000000000000000LL) << label;
    EXPECT_GT(v.to_int(), -1000000000000000000LL) << label;
    EXPECT_EQ(digits(text_to_unsigned_whole(h.text).to_int(), 14), h.item14) << label;
  }
}

// A named number field into a record through a form's field map: the
// fraction dropped, the low-order whole digits kept.
TEST(NumberRead, FormNumberFieldsTakeTheirMove) {
  static const Layout kLayout{"NUMBERS", Organization::Indexed, 20, {}, {}, ""};
  const MapEntry entry = number(unsigned_digits(0, 10, 0, "VALOR"), 0);
  for (const Hostile& h : hostile_numbers()) {
    Record r(kLayout);
    put_value(r, MapEntry{entry.target, 60000, Take::Number}, h.text);
    EXPECT_EQ(r.get(entry.target), std::string_view(h.item14).substr(4)) << h.text.substr(0, 60);
  }
}

TEST(NumberRead, ScaleAndDigitsAreBounded) {
  EXPECT_EQ(text_to_number(zeros_then_one(37)).str(), "0.00000000000000000000000000000000000001");
  EXPECT_EQ(text_to_number(zeros_then_one(37)).scale(), 38);
  EXPECT_TRUE(text_to_number(zeros_then_one(38)).is_zero());
  EXPECT_EQ(text_to_number(zeros_then_one(38)).scale(), 38);
  EXPECT_EQ(text_to_number(std::string(38, '9')).str(), std::string(38, '9'));
  EXPECT_EQ(text_to_number("1" + std::string(38, '0')).str(), "0");  // 10^38: its last 38 digits
  EXPECT_EQ(text_to_number("-" + std::string(38, '9') + ".9").str(), "-" + std::string(38, '9'));
  EXPECT_FALSE(text_to_number("-0.000").negative());
}

TEST(Decimal, RescaleAtItsEdges) {
  const Decimal nines(text_to_number(std::string(38, '9')));
  EXPECT_EQ(nines.rescaled(38).str(), "0." + std::string(38, '0'));           // its last 38 digits
  EXPECT_EQ(Decimal(1, 0).rescaled(37).str(), "1." + std::string(37, '0'));  // exactly 38 digits
  EXPECT_EQ(Decimal(12, 0).rescaled(37).str(), "2." + std::string(37, '0'));
  EXPECT_EQ(Decimal(1, 38).rescaled(0).str(), "0");
  EXPECT_EQ(Decimal(-15, 1).rescaled(0).str(), "-1");  // toward zero
  EXPECT_EQ(Decimal(5, 0).rescaled(400).scale(), 38);  // the scale at its bound
  EXPECT_EQ(Decimal(5, 0).rescaled(-3).str(), "5");
  EXPECT_EQ(nines.rounded(0).str(), std::string(38, '9'));
  EXPECT_EQ(Decimal(5, 38).rounded(37).str(), "0." + std::string(36, '0') + "1");  // half away from zero
  EXPECT_EQ(Decimal(-5, 38).rounded(0).str(), "0");
  EXPECT_EQ(Decimal(-nines.units(), 1).rounded(0).str(), "-1" + std::string(37, '0'));
}

TEST(Decimal, ResultsPastThirtyEightDigitsAreCut) {
  const Decimal nines(text_to_number(std::string(38, '9')));
  // A sum: its lowest decimals go first, then its highest digits.
  EXPECT_EQ((nines + Decimal(1, 0)).str(), "0");
  EXPECT_EQ((nines + Decimal(5, 1)).str(), std::string(38, '9'));
  EXPECT_EQ((text_to_number(std::string(37, '9') + ".9") + Decimal(1, 1)).str(), "1" + std::string(37, '0'));
  EXPECT_EQ((Decimal(-nines.units(), 0) - nines).str(), "-" + std::string(37, '9') + "8");
  EXPECT_EQ((nines - nines).str(), "0");
  // A product: exact below 38 digits, its decimals cut first above.
  EXPECT_EQ((text_to_number("1234567890123456789012.345") * text_to_number("987654321098.76")).str(),
            "1219326311370211245953420454075604.1922");
  EXPECT_EQ((nines * nines).str(), "1");  // (10^38 - 1)^2: its last 38 digits
  EXPECT_EQ((Decimal(3, 19) * Decimal(7, 20)).str(), "0." + std::string(37, '0') + "2");  // 39 decimals
  EXPECT_EQ((Decimal(-3, 0) * nines).str(), "-" + std::string(37, '9') + "7");
  // Scales of either side passing 38 together: compare stays exact.
  EXPECT_LT(Decimal(1, 38), Decimal(1, 0));
  EXPECT_GT(nines, Decimal(99, 38));
  EXPECT_LT(Decimal(-nines.units(), 0), Decimal(-1, 38));
  EXPECT_EQ(compare(Decimal(10, 1), Decimal(100000000, 8)), 0);
}

TEST(Decimal, DivisionIsTotal) {
  const Decimal nines(text_to_number(std::string(38, '9')));
  EXPECT_EQ(Decimal::divide(Decimal::whole(10), Decimal(), 2).str(), "0.00");  // a zero divisor gives zero
  EXPECT_EQ(Decimal::divide(Decimal::whole(10), Decimal::whole(3), 38).str(), "0." + std::string(38, '3'));
  EXPECT_EQ(Decimal::divide(Decimal::whole(-2), Decimal::whole(3), 37).str(), "-0." + std::string(36, '6') + "6");
  EXPECT_EQ(Decimal::divide(nines, Decimal(1, 38), 0).str(), "0");   // 10^76 less 10^38: its last 38 digits
  EXPECT_EQ(Decimal::divide(nines, Decimal(3, 0), 1).str(), std::string(37, '3') + ".0");  // 39 digits: the last 38
  EXPECT_EQ(Decimal::divide(Decimal(1, 38), nines, 0).str(), "0");
  EXPECT_EQ(Decimal::divide(Decimal(7, 0), Decimal(2, 38), 0).str(), "5" + std::string(37, '0'));  // 35 * 10^37
  EXPECT_EQ(Decimal::divide(nines, Decimal(-nines.units(), 38), 0).str(), "0");
  EXPECT_EQ(Decimal::divide(Decimal::whole(1309), Decimal::whole(1309), 38).str(), "0." + std::string(38, '0'));  // 1: 39 digits
  EXPECT_EQ(Decimal::divide(Decimal::whole(1), Decimal::whole(7), 400).scale(), 38);
}

TEST(Decimal, WholePartKeepsEighteenDigits) {
  EXPECT_EQ(Decimal::whole(123456789012345678).to_int(), 123456789012345678);
  EXPECT_EQ(text_to_number("1234567890123456789").to_int(), 234567890123456789);
  EXPECT_EQ(text_to_number("-" + std::string(38, '9')).to_int(), -999999999999999999);
  EXPECT_EQ(text_to_number("-12.99").to_int(), -12);
  EXPECT_EQ(Decimal(7, 38).to_int(), 0);
}

TEST(Zoned, WideFieldsReadTheirLastDigits) {
  // A byte's low four bits count, 15 for "?", in fields of every width up
  // to 60: the value is the last 38 digits of the sum.
  for (size_t n = 1; n <= 60; ++n) {
    const std::string nines(n, '9'), marks(n, '?');
    EXPECT_EQ(read_unsigned(nines.data(), n, 0).str(), std::string(std::min<size_t>(n, 38), '9')) << n;
    // 15 * (10^n - 1) / 9 = 1666...65, its last 38 digits.
    std::string want = "1" + std::string(n - 1, '6') + "5";
    if (want.size() > 38) want = want.substr(want.size() - 38);
    EXPECT_EQ(read_unsigned(marks.data(), n, 0).str(), want) << n;
  }
  EXPECT_EQ(read_signed("99999999999999999999999999999999999999999U", 42, 2).str(),
            "-" + std::string(36, '9') + ".95");  // 41 nines and a 5: the last 38
}

TEST(Zoned, MovesAndEditsOfTheWidestValues) {
  const Decimal nines(text_to_number("-" + std::string(38, '9')));
  std::string f(40, '?');
  move_signed(f.data(), f.size(), 2, nines);
  EXPECT_EQ(f, "00" + std::string(36, '9') + "0P");  // its last 38 digits at two decimals: 9...900, minus
  move_unsigned(f.data(), f.size(), 0, nines);
  EXPECT_EQ(f, "00" + std::string(38, '9'));
  EXPECT_EQ(kept_in(nines, 38, 0), nines);
  EXPECT_EQ(kept_in(nines, 40, 0), nines);
  EXPECT_EQ(kept_in(nines, 3, 0).str(), "-999");
  EXPECT_EQ(edit(Decimal(5, 0), "9(3)"), "005");
  EXPECT_EQ(edit(Decimal(5, 0), "9(99999999999999999999)").size(), 4096u);  // the count at its bound
  // 40 decimals: zeros past the 38 a Decimal holds, whose 38 digits there
  // leave no room for the whole part.
  EXPECT_EQ(edit(Decimal(25, 1), "9." + std::string(40, '9')), "0.5" + std::string(39, '0'));
  EXPECT_EQ(edit(Decimal(25, 1), "9." + std::string(37, '9')), "2.5" + std::string(36, '0'));
}
