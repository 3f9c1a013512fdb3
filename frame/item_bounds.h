// The bounds of what a request's items name, checked before a loop runs over
// it: a range of days from a first to a last date.  A loop that makes work
// of its own for each day (a line, a slot, an entry of a table), whether
// anything is on file for that day or not, checks its range here first and
// refuses a range out of bounds as the endpoint refuses any other bad item:
//
//   if (item_bounds::day_range(first, last) != item_bounds::DayRange::Within)
//     req.fail("KQ-1", "FECHA INVALIDA", req.identifier());
//
// A range read by key from the store (a start at the first date, reads up
// to the last) is bounded by what is on file and needs no such check.
#pragma once

#include <string_view>

namespace ips::item_bounds {

// The most days a range of days may hold, its first and last days counted:
// a year, a leap year's 366 too (docs/operations.md, "Limits").  One limit
// for every range of days of the system.
inline constexpr long long kMostDays = 366;

enum class DayRange {
  Within,      // both dates exist and the range holds `most` days at most
               // (none when the last day comes before the first)
  NoSuchDate,  // the first or the last is no day that exists: "99999999",
               // "20240231", blanks, fewer than eight digits
  TooLong,     // both exist, and the range holds more than `most` days
};

// What the range of days from `first` to `last` (YYYYMMDD each) is.
DayRange day_range(std::string_view first, std::string_view last, long long most = kMostDays);

}  // namespace ips::item_bounds
