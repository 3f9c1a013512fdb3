// KQ-MINU by the calendar, and the result and edits of the quality
// indicators' lines.
#include <gtest/gtest.h>

#include "endpoints/61-statutory-quality-and-event-reports/quality-indicator-lines.h"
#include "routines/statutory/kq-minu-minutes-between.h"

namespace ips {
namespace {

TEST(KqMinu, MinutesByTheCalendar) {
  struct Case {
    const char *d1, *t1, *d2, *t2;
    long long minutes;
  };
  // A span is counted over real dates, so a leap day adds 1440: from 20200228 2330 to 20200301
  // 0030 is 30 + 1440 + 30 = 1500.
  const Case cases[] = {
      {"20211005", "0800", "20211005", "0930", 90},
      {"20211005", "0800", "20211005", "0800", 0},
      {"20210301", "0000", "20210228", "2330", -30},
      {"20200228", "2330", "20200301", "0030", 1500},
      {"20360228", "2330", "20360301", "0030", 1500},  // 2036 has its 29 February
      {"20240229", "1200", "20240301", "1200", 1440},
      {"20210101", "0000", "20211231", "2359", 525599},
      {"20201231", "2300", "20210101", "0100", 120},   // across the year: not -960
      {"20211231", "2300", "20220101", "0100", 120},   // not 480
  };
  for (const Case& c : cases) {
    // The result keeps eight digits; the remainder takes the sign of the dividend, so -30 stays
    // -30.
    long long want = c.minutes % 100000000;
    EXPECT_EQ(routines::kq_minu(c.d1, c.t1, c.d2, c.t2), want) << c.d1 << c.t1 << " " << c.d2 << c.t2;
  }
  // The number that kq_minu returns cannot show the sign of a zero, so the block's stored
  // characters are compared instead.
  routines::KqMinuBlock zero("20211005", "0800", "20211005", "0800");
  routines::KQ_MINU(zero);
  EXPECT_EQ(std::string(zero.minutes, 8), "0000000@") << "zero with a positive sign";
  // Only the bound is held here: zero or any negative count passes.
  EXPECT_LT(routines::kq_minu("20210301", "1000", "00000000", "0000"), 1) << "a triage without folio counts 1 after the raise";
}

TEST(QualityIndicatorLines, ResultsAndEdits) {
  using quality::Kind;
  struct Case {
    Kind kind;
    long long numerator, denominator;
    const char* total;
  };
  // An average is rounded to two decimals: 1/200 = .005 gives .01, 1/201 falls to zero. A
  // percentage is cut to three decimals before it is multiplied by 100: 2/3 gives .666 and 66.60,
  // 3/2000 gives .001 and .10. A zero denominator gives zero.
  const Case cases[] = {
      {Kind::Average, 2, 3, "      .67"},   {Kind::Average, 1, 3, "      .33"},
      {Kind::Average, 5, 2, "     2.50"},   {Kind::Average, 45, 9, "     5.00"},
      {Kind::Average, 1, 200, "      .01"}, {Kind::Average, 1, 201, "         "},
      {Kind::Percentage, 1, 3, "    33.30"}, {Kind::Percentage, 2, 3, "    66.60"},
      {Kind::Percentage, 1, 1, "   100.00"}, {Kind::Percentage, 3, 2000, "      .10"},
      {Kind::Percentage, 1, 2000, "         "}, {Kind::Percentage, 2, 8, "    25.00"},
      {Kind::Average, 7, 0, "         "},
  };
  for (const Case& c : cases) {
    const Decimal r = quality::result_of(c.kind, c.numerator, c.denominator);
    // The nine blanks for a zero are put here by the test, so those rows check the result and not
    // edited_amount.
    EXPECT_EQ(r.is_zero() ? std::string(9, ' ') : edited_amount(r, 6), c.total) << c.numerator << "/" << c.denominator;
  }
  const std::string line = quality::indicator_line("1.1.0", "T", "NUMERADOR", "D", 12345678, nullptr);
  EXPECT_EQ(line.size(), 349u);
  EXPECT_NE(line.find("\"valor\":\"2345678\""), std::string::npos) << "the last 7 digits";
  EXPECT_NE(quality::indicator_line("", "", "", "", 0, nullptr).find("\"valor\":\"      0\""), std::string::npos);
  // 1234567.89 has seven whole digits and the total holds six, so the leading 1 is dropped.
  const Decimal big(123456789, 2);
  EXPECT_NE(quality::indicator_line("", "", "", "", 0, &big).find("\"total\":\"234567.89\""), std::string::npos);
}

}  // namespace
}  // namespace ips
