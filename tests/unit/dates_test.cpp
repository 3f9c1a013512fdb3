// Calendar arithmetic on eight-digit dates.
#include <gtest/gtest.h>

#include "vocabulary/dates.h"
#include "platform/common/settings.h"

using namespace ips;

TEST(Dates, LeapYears) {
  EXPECT_TRUE(dates::is_leap_year(2020));
  EXPECT_TRUE(dates::is_leap_year(2000));
  EXPECT_TRUE(dates::is_leap_year(2400));
  EXPECT_FALSE(dates::is_leap_year(2021));
  EXPECT_FALSE(dates::is_leap_year(1900));
  EXPECT_FALSE(dates::is_leap_year(2100));
}

TEST(Dates, DaysInMonth) {
  EXPECT_EQ(dates::days_in_month(2021, 1), 31);
  EXPECT_EQ(dates::days_in_month(2021, 2), 28);
  EXPECT_EQ(dates::days_in_month(2024, 2), 29);
  EXPECT_EQ(dates::days_in_month(1900, 2), 28);
  EXPECT_EQ(dates::days_in_month(2021, 4), 30);
  EXPECT_EQ(dates::days_in_month(2021, 12), 31);
  EXPECT_EQ(dates::days_in_month(2021, 0), 0);
  EXPECT_EQ(dates::days_in_month(2021, 13), 0);
}

TEST(Dates, ValidDates) {
  for (const char* ok : {"20210101", "20200229", "20000229", "20211231", "00010101", "99991231"})
    EXPECT_TRUE(dates::valid_date(ok)) << ok;
  for (const char* bad : {"20210229", "19000229", "20210431", "20211301", "20210001", "20210100", "00000101",
                          "2021010", "202101011", "2021-1-1", "        ", "2021 101"})
    EXPECT_FALSE(dates::valid_date(bad)) << bad;
}

TEST(Dates, PreviousDayAcrossMonthsYearsAndLeapDays) {
  struct Case {
    const char* day;
    const char* before;
  } cases[] = {
      {"20210427", "20210426"},  // within a month
      {"20210401", "20210331"},  // first of a month after a 31-day month
      {"20210501", "20210430"},  // after a 30-day month
      {"20210301", "20210228"},  // common year
      {"20200301", "20200229"},  // leap year
      {"20000301", "20000229"},  // divisible by 400
      {"19000301", "19000228"},  // a hundred, not four hundred
      {"21000301", "21000228"},
      {"20210101", "20201231"},  // first of a year
      {"20200102", "20200101"},
      {"00010102", "00010101"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dates::previous_day(c.day), c.before) << c.day;
    EXPECT_EQ(dates::next_day(c.before), c.day) << c.before;
  }
}

TEST(Dates, AddDaysAndDaysBetween) {
  EXPECT_EQ(dates::add_days("20210427", 0), "20210427");
  EXPECT_EQ(dates::add_days("20210101", 365), "20220101");
  EXPECT_EQ(dates::add_days("20200101", 366), "20210101");
  EXPECT_EQ(dates::add_days("20200229", 365), "20210228");
  EXPECT_EQ(dates::add_days("20210315", -44), "20210130");
  EXPECT_EQ(dates::add_days("19991231", 1), "20000101");
  EXPECT_EQ(dates::days_between("20200101", "20210101"), 366);
  EXPECT_EQ(dates::days_between("20210101", "20200101"), -366);
  EXPECT_EQ(dates::days_between("19000101", "20000101"), 36524);
  // Every day of four centuries walks back to where it started.
  std::string d = "20000101";
  for (int i = 0; i < 146097; ++i) d = dates::next_day(d);
  EXPECT_EQ(d, "24000101");
  for (int i = 0; i < 146097; ++i) d = dates::previous_day(d);
  EXPECT_EQ(d, "20000101");
}

TEST(Dates, InvalidInputGivesNoDate) {
  EXPECT_EQ(dates::previous_day("20210230"), "");
  EXPECT_EQ(dates::previous_day("        "), "");
  EXPECT_EQ(dates::previous_day("00010101"), "");  // before the first year
  EXPECT_EQ(dates::next_day("99991231"), "");
  EXPECT_EQ(dates::add_days("20210101", 100000000LL), "");
  EXPECT_EQ(dates::days_between("20210230", "20210301"), 0);
}

TEST(Dates, ClockFollowsTheTestClockSetting) {
  settings::set("test-clock", "20240229235959");
  EXPECT_EQ(dates::now14(), "20240229235959");
  settings::set("test-clock", "not a clock");
  std::string now = dates::now14();
  settings::set("test-clock", "");
  ASSERT_EQ(now.size(), 14u);
  EXPECT_TRUE(dates::valid_date(now.substr(0, 8))) << now;
}

// A date whose month is blank or numerically zero shows as zeros.
TEST(Dates, DateWithoutMonthIsZeros) {
  EXPECT_EQ(dates::zero_if_no_month("2021  15"), "00000000");
  EXPECT_EQ(dates::zero_if_no_month("20210015"), "00000000");
  EXPECT_EQ(dates::zero_if_no_month("2021 015"), "00000000");
  EXPECT_EQ(dates::zero_if_no_month("20210 15"), "00000000");
  EXPECT_EQ(dates::zero_if_no_month("        "), "00000000");
  EXPECT_EQ(dates::zero_if_no_month("20211015"), "20211015");
  EXPECT_EQ(dates::zero_if_no_month("202101  "), "202101  ");  // a blank day stays
  EXPECT_EQ(dates::zero_if_no_month("2021O115"), "2021O115");  // "O" is not a zero
}

// The older routines' day before: no check of the date, a day that comes to
// zero is the last of the month before; a month past 13 has no last day
// (the older routine read beyond its table of month lengths there).
TEST(Dates, DayBeforeByTheOlderRule) {
  struct Case {
    const char* day;
    const char* before;
  };
  for (const Case& c : std::initializer_list<Case>{{"20240315", "20240314"},
                                                   {"20240301", "20240229"},
                                                   {"20230301", "20230228"},
                                                   {"19000301", "19000228"},
                                                   {"20000301", "20000229"},
                                                   {"20240101", "20231231"},
                                                   {"20240300", "20240229"},
                                                   {"20240001", "20231231"},
                                                   {"20241301", "20241231"},
                                                   {"20241401", "20241300"},
                                                   {"20249901", "20249800"},
                                                   {"20240231", "20240230"},
                                                   {"2024 3 5", "20240304"}})
    EXPECT_EQ(dates::day_before(c.day), c.before) << c.day;
  // Wherever the calendar has the day, it agrees with the calendar's day before.
  std::string d = "19990101";
  for (int i = 0; i < 3000; ++i, d = dates::next_day(d)) EXPECT_EQ(dates::day_before(d), dates::previous_day(d)) << d;
}

// Days back on the count of 30-day months: a day that does not exist may
// come out (it is only compared), and January goes back to December.
TEST(Dates, DaysBackOnThirtyDayMonths) {
  struct Case {
    const char* day;
    int days;
    const char* back;
  };
  for (const Case& c : std::initializer_list<Case>{{"20240315", 5, "20240310"},
                                                   {"20240306", 5, "20240301"},
                                                   {"20240305", 5, "20240230"},
                                                   {"20240301", 5, "20240226"},
                                                   {"20240103", 5, "20231228"},
                                                   {"20240131", 5, "20240126"},
                                                   {"2024 3 5", 5, "20240230"},
                                                   {"20240320", 1, "20240319"},
                                                   {"20240301", 1, "20240230"}})
    EXPECT_EQ(dates::days_back_on_30_day_months(c.day, c.days), c.back) << c.day << " " << c.days;
}

TEST(Dates, PartsOfADate) {
  EXPECT_EQ(dates::year_text("20240315"), "2024");
  EXPECT_EQ(dates::month_text("20240315"), "03");
  EXPECT_EQ(dates::day_text("20240315"), "15");
  EXPECT_EQ(dates::year("20240315"), 2024);
  EXPECT_EQ(dates::month("20240315"), 3);
  EXPECT_EQ(dates::day("20240315"), 15);
  // A never-set date reads as zeros; a short one has no later parts.
  EXPECT_EQ(dates::month("2024  15"), 0);
  EXPECT_EQ(dates::month_text("2024"), "");
  EXPECT_EQ(dates::day_text("202403"), "");
  EXPECT_EQ(dates::day("202403"), 0);
  EXPECT_EQ(dates::year_text("20"), "20");
}
