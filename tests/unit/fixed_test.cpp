// The fixed-width vocabulary: text moves, exact decimals, zoned fields.
#include <gtest/gtest.h>

#include "vocabulary/fixed.h"

using namespace ips;

TEST(Text, FitCutsAndPads) {
  EXPECT_EQ(fit("ABC", 5), "ABC  ");
  EXPECT_EQ(fit("ABCDEFG", 5), "ABCDE");
  EXPECT_EQ(fit("", 3), "   ");
  EXPECT_EQ(fit(" 11001", 5), " 1100");  // leading blanks stay
}

TEST(Text, TrimAndBlank) {
  EXPECT_EQ(rtrim("AB  "), "AB");
  EXPECT_EQ(trim("  AB  "), "AB");
  EXPECT_TRUE(is_blank("    "));
  EXPECT_TRUE(is_blank(""));
  EXPECT_FALSE(is_blank("   X"));
  EXPECT_EQ(up_to_blank("D:\\WEB X"), "D:\\WEB");
  EXPECT_EQ(upper_ascii("abc\xe1z"), "ABC\xe1Z");
  EXPECT_EQ(replace_text("a*b*c", "*", "\""), "a\"b\"c");
}

// The trailing blanks go eight at a time: a text of every length up to 40,
// its last non-blank at every place, and a NUL or a tab (which stay) among
// the blanks.
TEST(Text, RtrimAtEveryLengthAndPlace) {
  for (size_t width = 0; width <= 40; ++width) {
    EXPECT_EQ(rtrim(std::string(width, ' ')), "") << width;
    for (size_t last = 0; last < width; ++last) {
      for (char mark : {'X', '\0', '\t', '\xa0'}) {
        std::string s(width, ' ');
        s[last] = mark;
        if (last > 2) s[last - 3] = 'Y';
        const std::string_view got = rtrim(s);
        EXPECT_EQ(got.size(), last + 1) << width << " " << last << " " << int(mark);
        EXPECT_EQ(got.data(), s.data());
      }
    }
  }
}

struct NumberCase {
  const char* text;
  size_t width;
  int decimals;
  bool is_signed;
  const char* stored;
};

class MoveNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(MoveNumber, StoresZonedDigits) {
  const NumberCase& c = GetParam();
  std::string f(c.width, '?');
  Decimal v = text_to_number(c.text);
  if (c.is_signed)
    move_signed(f.data(), c.width, c.decimals, v);
  else
    move_unsigned(f.data(), c.width, c.decimals, v);
  EXPECT_EQ(f, c.stored) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MoveNumber,
    ::testing::Values(NumberCase{"123", 10, 0, false, "0000000123"},   // right-aligned, leading zeros
                      NumberCase{"12345", 4, 0, false, "2345"},        // high-order digits lost
                      NumberCase{"-7", 3, 0, false, "007"},            // unsigned drops the sign
                      NumberCase{"", 4, 0, false, "0000"},             // empty is zero
                      NumberCase{"0", 10, 0, true, "000000000@"},      // signed zero
                      NumberCase{"-125", 5, 0, true, "0012U"},         // minus in the last byte
                      NumberCase{"125", 5, 0, true, "0012E"},          // plus in the last byte
                      NumberCase{"-0", 3, 0, true, "00@"},             // minus zero is stored as zero
                      NumberCase{"1550", 4, 2, false, "5000"},         // 1550 into 99V99 keeps 50.00
                      NumberCase{"12.345", 5, 2, false, "01234"},      // decimals cut, not rounded
                      NumberCase{"  42  ", 3, 0, false, "042"},        // blanks around
                      NumberCase{"-3.5", 4, 1, true, "003U"}));

TEST(Zoned, ReadsBack) {
  EXPECT_EQ(read_signed("0012U", 5, 0), Decimal::whole(-125));
  EXPECT_EQ(read_signed("000000000@", 10, 0), Decimal::whole(0));
  EXPECT_EQ(read_signed("0012E", 5, 0), Decimal::whole(125));
  EXPECT_EQ(read_signed("00125", 5, 0), Decimal::whole(125));  // a plain digit reads plus
  EXPECT_EQ(read_unsigned("0050", 4, 2), text_to_number("0.50"));
  EXPECT_EQ(read_unsigned("  12", 4, 0), Decimal::whole(12));  // blanks read as zeros
  EXPECT_EQ(unsigned_image("0012U"), "00125");
  EXPECT_EQ(unsigned_image("001 "), "0010");
  EXPECT_EQ(digits(7, 3), "007");
  EXPECT_TRUE(all_digits("0123"));
  EXPECT_FALSE(all_digits("01 3"));
}

TEST(Zoned, SignedImageTellsAStoredSignedField) {
  for (const char* good : {"00000000012345", "0000000001234E", "0000000001234U", "000000000000@", "0012U", "7"})
    EXPECT_TRUE(signed_digits_image(good)) << good;
  for (const char* bad : {"", "0000000001234 ", "000000000 2345", "00000000012,45", "0012Z", "0012N", "0012:", "001-5"})
    EXPECT_FALSE(signed_digits_image(bad)) << bad;
}

TEST(Decimal, ExactArithmetic) {
  Decimal a = text_to_number("0.10"), b = text_to_number("0.20");
  EXPECT_EQ((a + b).str(), "0.30");
  EXPECT_EQ((text_to_number("19.99") * Decimal::whole(3)).str(), "59.97");
  EXPECT_EQ(Decimal::divide(Decimal::whole(10), Decimal::whole(3), 2).str(), "3.33");
  EXPECT_EQ(text_to_number("2.345").rounded(2).str(), "2.35");
  EXPECT_EQ(text_to_number("-2.345").rounded(2).str(), "-2.35");
  EXPECT_EQ(text_to_number("-2.349").rescaled(2).str(), "-2.34");
  EXPECT_TRUE(text_to_number("1.50") == text_to_number("1.5"));
  EXPECT_TRUE(text_to_number("-1") < Decimal::whole(0));
  // Amounts beyond 64 bits stay exact.
  Decimal big = text_to_number("123456789012345678.99");
  EXPECT_EQ((big + big).str(), "246913578024691357.98");
}

struct EditCase {
  const char* value;
  const char* picture;
  const char* shown;
};

class Edit : public ::testing::TestWithParam<EditCase> {};

TEST_P(Edit, ShowsThePicture) {
  const EditCase& c = GetParam();
  EXPECT_EQ(edit(text_to_number(c.value), c.picture), c.shown) << c.value << " " << c.picture;
}

INSTANTIATE_TEST_SUITE_P(Table, Edit,
                         ::testing::Values(EditCase{"0.5", "ZZZ.ZZ", "   .50"},
                                           // The notifiable report's counts: commas between thousands.
                                           EditCase{"7", "Z,ZZZ,ZZZ", "        7"},
                                           EditCase{"999", "Z,ZZZ,ZZZ", "      999"},
                                           EditCase{"1000", "Z,ZZZ,ZZZ", "    1,000"},
                                           EditCase{"1234567", "Z,ZZZ,ZZZ", "1,234,567"},
                                           EditCase{"0", "Z,ZZZ,ZZZ", "         "},
                                           EditCase{"0", "ZZZ.ZZ", "      "},
                                           EditCase{"12.5", "ZZ9.99", " 12.50"},
                                           EditCase{"0", "ZZ9.99", "  0.00"},
                                           EditCase{"1234567.8", "ZZZ,ZZZ,ZZ9.99", "  1,234,567.80"},
                                           EditCase{"12", "999", "012"},
                                           EditCase{"-12.3", "-ZZ9.9", "- 12.3"},
                                           EditCase{"12.3", "-ZZ9.9", "  12.3"},
                                           EditCase{"-5", "ZZ9CR", "  5CR"},
                                           EditCase{"5", "ZZ9CR", "  5  "},
                                           EditCase{"-1234", "----9", "-1234"},
                                           EditCase{"-12", "----9", "  -12"},
                                           EditCase{"42", "$$$9", " $42"},
                                           EditCase{"42", "***9", "**42"},
                                           EditCase{"1234", "Z(5)9", "  1234"},
                                           // A sign after the decimals is no decimal position.
                                           EditCase{"10", "ZZZZZZZZZZZZ.99-", "          10.00 "},
                                           EditCase{"-1234.56", "Z(12).99-", "        1234.56-"},
                                           EditCase{"0.5", "Z(12).99-", "            .50 "},
                                           EditCase{"12.5", "ZZ9.99+", " 12.50+"},
                                           EditCase{"-0.25", "-.99", "-.25"},
                                           EditCase{"-12.34", "--9.99", "-12.34"},
                                           // A floating string ends at the point: below one the
                                           // point stays, the sign just before it.
                                           EditCase{"0.05", "----.99", "    .05"},
                                           EditCase{"-0.05", "----.99", "   -.05"},
                                           EditCase{"-7", "----.99", "  -7.00"},
                                           EditCase{"0.5", "$$$.99", "  $.50"},
                                           EditCase{"1234.5", "-(13).99", "         1234.50"}));

// INSPECT REPLACING FIRST of a run: the leftmost place wholly inside the
// text, the value cut or padded to the run, nothing for a run not there.
TEST(Text, ReplaceFirstRun) {
  struct Case {
    const char* text;
    size_t run;
    const char* value;
    const char* want;
    bool replaced;
  } cases[] = {
      {"********", 3, "AB", "AB *****", true},        // the value padded to the run
      {"********", 3, "ABCDE", "ABC*****", true},     // and cut to it
      {"X**X***X", 3, "AB", "X**XAB X", true},       // the first run long enough
      {"X**X**X*", 3, "AB", "X**X**X*", false},      // none: nothing changes
      {"**", 3, "AB", "**", false},                  // a run only partly inside
      {"AB******", 2, "C*", "ABC*****", true},       // the value's own "*" stays
      {"", 1, "A", "", false},
      {"***", 0, "A", "***", false},
  };
  for (const Case& c : cases) {
    std::string s = c.text;
    EXPECT_EQ(replace_first_run(s, '*', c.run, c.value), c.replaced) << c.text << " " << c.run;
    EXPECT_EQ(s, c.want) << c.text << " " << c.run;
  }
  // Runs of another character: blanks, as a name field's pieces go in.
  std::string name = "SRV" + std::string(10, ' ');
  EXPECT_TRUE(replace_first_run(name, ' ', 4, "/D/X"));
  EXPECT_EQ(name, "SRV/D/X      ");
}

TEST(Text, UnwrittenFields) {
  EXPECT_TRUE(is_unwritten("   "));
  EXPECT_TRUE(is_unwritten(std::string(3, '\0')));
  EXPECT_TRUE(is_unwritten(""));
  EXPECT_FALSE(is_unwritten(std::string(" \0", 2)));  // a mix is a value
  EXPECT_FALSE(is_unwritten("  1"));
}

// The one digit rule: a byte in a digit position stands for its low four bits.
TEST(Zoned, DigitOfAByteIsItsLowFourBits) {
  struct Case {
    char byte;
    int value;
    char digit;
  };
  const Case cases[] = {
      {'7', 7, '7'}, {' ', 0, '0'},   // a digit stays, a blank is 0
      {'@', 0, '0'}, {'A', 1, '1'}, {'I', 9, '9'},  // zoned plus signs (0x4n)
      {'P', 0, '0'}, {'Q', 1, '1'}, {'Y', 9, '9'},  // zoned minus signs (0x5n)
      {'\0', 0, '0'},
      // Low bits above 9 are kept, not brought into 0..9: '-' is 0x2D.
      {'-', 13, '='}, {'J', 10, ':'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(digit_value(c.byte), c.value) << "byte " << int(c.byte);
    EXPECT_EQ(as_digit(c.byte), c.digit) << "byte " << int(c.byte);
  }
  // Every reader of digits follows it: a field read as a number, its
  // unsigned image.
  EXPECT_EQ(read_unsigned("1 A", 3, 0).to_int(), 101);
  EXPECT_EQ(read_signed("01Q", 3, 0).to_int(), -11);
  EXPECT_EQ(read_unsigned("1J", 2, 0).to_int(), 20);
  EXPECT_EQ(unsigned_image("12@"), "120");
  EXPECT_EQ(unsigned_image("12Y"), "129");
  EXPECT_EQ(unsigned_image("12-"), "12=");
}

TEST(Zoned, ZeroPaddedKeepsTheLastCharacters) {
  EXPECT_EQ(zero_padded("123", 5), "00123");
  EXPECT_EQ(zero_padded("", 3), "000");
  EXPECT_EQ(zero_padded("1234567", 5), "34567");
  EXPECT_EQ(zero_padded("AB", 4), "00AB");  // text too: the key repairs pad keys so
  EXPECT_EQ(digits(1234567, 5), "34567");
}

// An empty view (which may carry no data at all) moves as blanks.
TEST(FixedText, EmptyViewMovesAsBlanks) {
  EXPECT_EQ(ips::fit(std::string_view(), 3), "   ");
  char area[3] = {'x', 'y', 'z'};
  ips::move_text(area, 3, std::string_view());
  EXPECT_EQ(std::string(area, 3), "   ");
}

// Digits are told eight bytes at a time: every byte value at every place of
// texts of 0 to 17 digits, against the test of one byte at a time.
TEST(Text, AllDigitsAtEveryByteAndPlace) {
  EXPECT_TRUE(all_digits(""));
  for (size_t len = 1; len <= 17; ++len)
    for (size_t at = 0; at < len; ++at)
      for (int b = 0; b < 256; ++b) {
        std::string s(len, '5');
        s[at] = static_cast<char>(b);
        const bool want = b >= '0' && b <= '9';
        ASSERT_EQ(all_digits(s), want) << "length " << len << " byte " << b << " at " << at;
      }
}
