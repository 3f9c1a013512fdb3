// The star line of the electronic-invoice document and its two number forms.
#include <gtest/gtest.h>

#include "frame/star_line.h"

namespace ips {
namespace {

TEST(StarLine, PiecesFollowOneAnotherFromTheLeft) {
  StarLine l;
  EXPECT_TRUE(l.place("{\"ITEMS\":\""));
  EXPECT_TRUE(l.place("="));
  EXPECT_TRUE(l.place("ABC   |"));  // a text keeps its blanks
  // Puts a single character on the first free star, here right after the text's own bar, which is
  // why two bars follow the blanks.
  EXPECT_TRUE(l.first_star('|'));
  EXPECT_EQ(l.raw().substr(0, 19), "{\"ITEMS\":\"=ABC   ||");
  // A star marks a free position. The pieces take 10, 1, 7 and 1 characters, so offset 19 is the
  // first one still free; text() shows the free positions as blanks and keeps the full width.
  EXPECT_EQ(l.raw()[19], '*');
  EXPECT_EQ(l.text().substr(0, 20), "{\"ITEMS\":\"=ABC   || ");
  EXPECT_EQ(l.text().size(), StarLine::kWidth);
  l.reset();
  EXPECT_EQ(l.raw(), std::string(StarLine::kWidth, '*'));
}

TEST(StarLine, APieceTakesTheFirstRunLongEnough) {
  StarLine l;
  ASSERT_TRUE(l.place(std::string(10, 'x')));
  // Turning an x back into a star frees that position again, because free room is recognised by
  // the character alone.
  l.replace_first('x', '*');  // one free star inside the written text
  ASSERT_TRUE(l.place("AB"));  // the lone star is too short for two
  EXPECT_EQ(l.raw().substr(0, 12), "*xxxxxxxxxAB");
  // One character fits the lone star at offset 0, so a later piece can stand to the left of an
  // earlier one.
  ASSERT_TRUE(l.place("C"));
  EXPECT_EQ(l.raw().substr(0, 13), "CxxxxxxxxxAB*");
}

TEST(StarLine, APieceWithoutRoomIsRefusedAndTheLineStays) {
  StarLine l;
  // Leaves five stars of the 1000. Six characters are refused as a whole, with nothing written in
  // part, and five then fill the line exactly.
  ASSERT_TRUE(l.place(std::string(995, 'a')));
  EXPECT_FALSE(l.place("123456"));
  EXPECT_EQ(l.raw().substr(995), "*****");
  EXPECT_TRUE(l.place("12345"));
  EXPECT_FALSE(l.place("|"));
  EXPECT_FALSE(l.first_star('|'));
  // Even a text of blanks needs one position for its ending character, so it fails on a full line.
  EXPECT_FALSE(l.place_trimmed("   "));
}

TEST(StarLine, TrimmedTexts) {
  struct Case {
    const char* text;
    char ending;
    const char* placed;
  } cases[] = {
      {"BOGOTA D.C.         ", '|', "BOGOTA D.C.|"},  // inner blanks stay
      {"                    ", '|', "|"},
      {"REF*ABC   ", ' ', "REF "},                   // the text stops at a star
      {"MQACETAMINOFEN 01", ' ', "MQACETAMINOFEN 01 "},
      {"", '|', "|"},
  };
  for (const Case& c : cases) {
    StarLine l;
    ASSERT_TRUE(l.place_trimmed(c.text, c.ending)) << c.text;
    // The star after the expected text proves that nothing was written beyond the ending
    // character.
    EXPECT_EQ(l.raw().substr(0, std::string(c.placed).size() + 1), std::string(c.placed) + "*") << c.text;
  }
}

// A Decimal is given as units and scale, so -1250 with scale 2 is -12.50. The amount form always
// has two decimals, except that zero gives an empty text. It drops the zero before the point for
// .50 but keeps it for -0.50. The integer form cuts the decimals off, -12.50 becoming -12, and is
// empty when no whole part is left, as for 0.50.
TEST(StarLine, NumberForms) {
  struct Case {
    Decimal value;
    const char* amount;
    const char* integer;
  } cases[] = {
      {Decimal(50, 2), ".50", ""},
      {Decimal(-50, 2), "-0.50", ""},
      {Decimal(-1250, 2), "-12.50", "-12"},
      {Decimal(0, 2), "", ""},
      {Decimal(123400, 2), "1234.00", "1234"},
      {Decimal::whole(900123456), "900123456.00", "900123456"},
      {Decimal(100000000000050LL, 2), "1000000000000.50", "1000000000000"},
      {Decimal(-5, 0), "-5.00", "-5"},
      {Decimal(1000, 2), "10.00", "10"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(amount_form(c.value), c.amount) << c.value.str();
    EXPECT_EQ(integer_form(c.value), c.integer) << c.value.str();
  }
}

}  // namespace
}  // namespace ips
