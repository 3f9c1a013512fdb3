/*
 * Dates are handled in two ways. add_days and days_between take only dates that pass valid_date:
 * serial turns a date into a day count, and civil turns a count back into a date. The year, month
 * and day readers, day_number and the two routines that step back part by part work on whatever
 * characters a stored field holds. now14 alone depends on outside state, a setting or the system
 * clock.
 */
#include "vocabulary/dates.h"
#include "vocabulary/day_number.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "vocabulary/fixed.h"
#include "platform/common/settings.h"

namespace ips::dates {

namespace {

bool digits8(std::string_view s) {
  if (s.size() != 8) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

int number(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// Days from 1 March of year 0 (proleptic Gregorian) to the date; the year
// counted from March makes February the last month, so leap days fall at the
// end of a year.
long long serial(int y, int m, int d) {
  if (m <= 2) --y;
  long long era = (y >= 0 ? y : y - 399) / 400;
  long long yoe = y - era * 400;
  long long mp = (m + 9) % 12;
  // Month lengths from March run 31, 30, 31, 30, 31 and repeat, which 153 days per five months
  // reproduces: April has mp 1 and starts at (153 + 2) / 5 = 31.
  long long doy = (153 * mp + 2) / 5 + d - 1;
  long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

void civil(long long z, int* y, int* m, int* d) {
  // Floor division: for z = -1 plain truncation would give era 0 and a negative doe, where this
  // gives era -1 and doe 146096.
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  long long doe = z - era * 146097;
  // The corrections take out leap days before the division; the last one holds the closing 29
  // February, doe 146096, at 145999 / 365 = 399 instead of 400.
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(yoe + era * 400 + (*m <= 2 ? 1 : 0));
}

}  // namespace

bool valid_date(std::string_view s) {
  if (!digits8(s)) return false;
  int y = number(s.substr(0, 4)), m = number(s.substr(4, 2)), d = number(s.substr(6, 2));
  // A month outside 1 to 12 has 0 days, so no d of 1 or more passes for it.
  return y >= 1 && d >= 1 && d <= days_in_month(y, m);
}

std::string add_days(std::string_view s, long long days) {
  if (!valid_date(s)) return {};
  constexpr long long kSpan = 10000LL * 366;  // far beyond any four-digit year
  // Bounding the count first keeps the sum below, and the casts to int in civil, within range.
  if (days > kSpan || days < -kSpan) return {};
  long long z = serial(number(s.substr(0, 4)), number(s.substr(4, 2)), number(s.substr(6, 2))) + days;
  int y, m, d;
  civil(z, &y, &m, &d);
  if (y < 1 || y > 9999) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
  return buf;
}

std::string previous_day(std::string_view s) { return add_days(s, -1); }

std::string year_text(std::string_view d) { return std::string(d.substr(0, std::min<size_t>(4, d.size()))); }
std::string month_text(std::string_view d) { return d.size() > 4 ? std::string(d.substr(4, 2)) : std::string(); }
std::string day_text(std::string_view d) { return d.size() > 6 ? std::string(d.substr(6, 2)) : std::string(); }

namespace {

int part_number(std::string_view part) {
  return static_cast<int>(read_unsigned(part.data(), part.size(), 0).to_int());
}

}  // namespace

int year(std::string_view d) { return part_number(year_text(d)); }
int month(std::string_view d) { return part_number(month_text(d)); }
int day(std::string_view d) { return part_number(day_text(d)); }

std::string days_back_on_30_day_months(std::string_view d, int days) {
  int y = year(d), m = month(d), dd = day(d);
  // A day equal to `days` borrows as well, so day 00 does not come out: "20240305" less 5 gives 5
  // + 30 - 5 = 30 in month 02.
  if (dd > days) {
    dd -= days;
  } else {
    dd += 30 - days;
    if (--m == 0) {
      m = 12;
      --y;
    }
  }
  return digits(y, 4) + digits(m, 2) + digits(dd, 2);
}

std::string day_before(std::string_view d) {
  int y = static_cast<int>(text_to_number(year_text(d)).to_int());
  int m = static_cast<int>(text_to_number(month_text(d)).to_int());
  int dd = static_cast<int>(text_to_number(day_text(d)).to_int()) - 1;
  if (dd <= 0) {
    m = m - 1;
    if (m <= 0) {
      m = 12;
      --y;
    }
    // m and y have already moved back, so this is the length of the earlier month.
    dd = days_in_month(y, m);
  }
  return digits(y, 4) + digits(m, 2) + digits(dd, 2);
}
std::string next_day(std::string_view s) { return add_days(s, 1); }

long long days_between(std::string_view from, std::string_view to) {
  if (!valid_date(from) || !valid_date(to)) return 0;
  auto z = [](std::string_view s) {
    return serial(number(s.substr(0, 4)), number(s.substr(4, 2)), number(s.substr(6, 2)));
  };
  return z(to) - z(from);
}

long long day_number(std::string_view d) {
  static constexpr int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const long long y = year(d);
  const int m = month(d);
  // Year 0 counts as a leap year here: for 2024 the terms give 506 - 21 + 6 = 491 leap days.
  long long n = 365 * y + (y + 3) / 4 - (y + 99) / 100 + (y + 399) / 400;  // days before the year
  if (m >= 1 && m <= 12) n += kBefore[m - 1] + (m > 2 && is_leap_year(static_cast<int>(y)) ? 1 : 0);
  return n + day(d);
}

std::string now14() {
  std::string fixed = settings::get("test-clock", "");
  if (fixed.size() >= 14) {
    bool ok = true;
    for (size_t i = 0; i < 14; ++i)
      if (fixed[i] < '0' || fixed[i] > '9') ok = false;
    if (ok) return fixed.substr(0, 14);
  }
  time_t t = ::time(nullptr);
  struct tm lt;
  localtime_r(&t, &lt);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday,
                lt.tm_hour, lt.tm_min, lt.tm_sec);
  return buf;
}

std::string zero_if_no_month(std::string_view d) {
  // Characters 4 and 5 are read below, so shorter text must leave here.
  if (d.size() < 6) return std::string(d);
  bool no_month = digit_value(d[4]) == 0 && digit_value(d[5]) == 0;
  return no_month ? std::string(d.size(), '0') : std::string(d);
}

}  // namespace ips::dates
