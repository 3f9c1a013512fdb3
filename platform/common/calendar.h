// The Gregorian calendar's rule: leap years every fourth year but not in the
// hundreds unless in the four hundreds, and the days of each month.  The one
// place the rule is written; the record vocabulary's dates (vocabulary/dates.h)
// and the settings' date checks take it from here.
#pragma once

namespace ips::calendar {

constexpr bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days of `month` (1 to 12) in `year`; 0 for any other month.
constexpr int days_in_month(int year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && is_leap_year(year)) return 29;
  return kDays[month - 1];
}

}  // namespace ips::calendar
