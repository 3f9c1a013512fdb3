// KQ-DIAS: the days from one date to another by the system's day-number
// formula, not by a calendar: year x 365.25, the days before the month (one
// more after February in the listed years 1996, 2000, ... 2032 only), and the
// day, rounded once, half up.  The result is the second date's number minus
// the first's in six signed zoned digits ("00000@" for zero).  Across the end
// of a year the count can differ from the calendar's by one day: the reports
// built on it depend on exactly these results.
//
// A month outside 01 to 12 has no days before it (0): nothing carries from an
// earlier date or call.
#pragma once

#include <string>
#include <string_view>

namespace ips::routines {

struct KqDiasBlock {
  char first[8];   // YYYYMMDD, read
  char second[8];  // YYYYMMDD, read
  char days[6];    // written: signed zoned, sign in the last digit

  KqDiasBlock();  // blank dates, "00000@"
  KqDiasBlock(std::string_view first_date, std::string_view second_date);
  std::string result() const { return std::string(days, 6); }
  // The result as a signed number.
  long long value() const;
};

void KQ_DIAS(KqDiasBlock& block);

// One call: the six signed zoned digits.
std::string kq_dias(std::string_view first_date, std::string_view second_date);

}  // namespace ips::routines
