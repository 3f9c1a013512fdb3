// Calendar dates written as eight digits, YYYYMMDD: checks and day
// arithmetic by the Gregorian calendar (month and year boundaries, leap years
// every fourth year but not in the hundreds unless in the four hundreds).
#pragma once

#include <string>
#include <string_view>

#include "platform/common/calendar.h"

namespace ips::dates {

using calendar::days_in_month;  // days of a month (1 to 12) in a year; 0 for any other month
using calendar::is_leap_year;

// True for eight digits naming a day that exists (year 0001 to 9999).
bool valid_date(std::string_view yyyymmdd);

// The day `days` days after (before, when negative) the date; "" when the
// date is not valid or the result leaves the years 0001 to 9999.
std::string add_days(std::string_view yyyymmdd, long long days);
// The calendar day before / after the date ("20210401" -> "20210331").
std::string previous_day(std::string_view yyyymmdd);
std::string next_day(std::string_view yyyymmdd);
// The day before by the rule of the older date routines: each part read as
// text to a number, the day less one, and a day that comes to zero (or was
// zero) the last day of the month before, January going back to December of
// the year before.  Nothing else is checked: a month 13 goes back to
// December ("20241301" -> "20241231"), a month past 13 has no last day and
// gives day "00" ("20241401" -> "20241300").
std::string day_before(std::string_view yyyymmdd);

// The parts of an eight-character date as they stand ("2024", "03", "15"),
// shorter or empty where the date is shorter: in place of substr(0, 4),
// substr(4, 2) and substr(6, 2).
std::string year_text(std::string_view yyyymmdd);
std::string month_text(std::string_view yyyymmdd);
std::string day_text(std::string_view yyyymmdd);
// The parts as numbers, by the digit rule of a stored digit field (each
// character's low four bits; a blank is 0).
int year(std::string_view yyyymmdd);
int month(std::string_view yyyymmdd);
int day(std::string_view yyyymmdd);
// `days` (1 to 29) back on the count of 30-day months: the day less `days`,
// or, where that leaves no day, the day plus 30 less `days` in the month
// before (December of the year before for January).  The parts are read by
// the digit rule above; the result may name a day that does not exist
// ("20240301" -> "20240226"), for comparing only.
std::string days_back_on_30_day_months(std::string_view yyyymmdd, int days);
// Calendar days from `from` to `to` (negative when `to` is earlier); both
// must be valid dates (0 otherwise).
long long days_between(std::string_view from, std::string_view to);

// A date whose month (the two characters after the year) is two blanks or
// numerically zero (each character's digit is 0: "00", " 0", "0 ") is taken
// as zeros, as many as the date has characters; any other date stays as it
// is.  This is how a stored date that was never set is shown.
std::string zero_if_no_month(std::string_view yyyymmdd);

// The clock as fourteen digits YYYYMMDDHHMMSS, by the rule of the request
// clock: the setting "test-clock" when it holds fourteen digits, else the
// server's local time.  For code that runs without a request's clock.
std::string now14();

}  // namespace ips::dates
