// The bounds of a range of days that a request names.
#include <gtest/gtest.h>

#include "frame/item_bounds.h"

using namespace ips;
using item_bounds::DayRange;

TEST(ItemBounds, DayRanges) {
  struct Case {
    const char *first, *last;
    DayRange expected;
  } cases[] = {
      {"20240101", "20240101", DayRange::Within},    // one day
      {"20240101", "20241231", DayRange::Within},    // a leap year: 366 days, the limit
      {"20240101", "20250101", DayRange::TooLong},   // 367 days
      {"20230101", "20240101", DayRange::Within},    // 366 days across a common year
      {"20230101", "20240102", DayRange::TooLong},
      {"20240301", "20250228", DayRange::Within},    // 365 days
      {"20241231", "20240101", DayRange::Within},    // the last day before the first: no day
      {"00010101", "99991231", DayRange::TooLong},
      {"20240101", "99999999", DayRange::NoSuchDate},
      {"20240101", "20240231", DayRange::NoSuchDate},
      {"20230229", "20230301", DayRange::NoSuchDate},
      {"20240100", "20240131", DayRange::NoSuchDate},
      {"20241301", "20241231", DayRange::NoSuchDate},
      {"00000101", "20240101", DayRange::NoSuchDate},
      {"        ", "20240101", DayRange::NoSuchDate},
      {"2024010", "20240101", DayRange::NoSuchDate},
      {"2024-1-1", "20240101", DayRange::NoSuchDate},
  };
  for (const Case& c : cases)
    EXPECT_EQ(item_bounds::day_range(c.first, c.last), c.expected) << c.first << " to " << c.last;
}

TEST(ItemBounds, ALimitOfItsOwn) {
  EXPECT_EQ(item_bounds::day_range("20240101", "20240131", 31), DayRange::Within);
  EXPECT_EQ(item_bounds::day_range("20240101", "20240201", 31), DayRange::TooLong);
  EXPECT_EQ(item_bounds::day_range("20240201", "20240229", 29), DayRange::Within);
}
