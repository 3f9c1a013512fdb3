// KQ-MINU: the minutes from a first date and time to a second one, with a
// sign, by the calendar: each date-time counts its day's calendar number
// times 1,440 plus the hour times 60 plus the minute, so a year boundary and
// a 29 February of any leap year count as they stand on the calendar.  A date
// that is no date (zeros, a month outside 01 to 12, a day the month lacks)
// counts as day zero.  Hours and minutes are the numbers their digits hold
// (a blank digit is 0).  The result keeps its sign and its lowest eight
// digits; a zero result is positive.
#pragma once

#include <string>
#include <string_view>

namespace ips::routines {

struct KqMinuBlock {
  char date1[8];
  char time1[4];
  char date2[8];
  char time2[4];
  char minutes[8];  // signed zoned, the sign in the last digit

  KqMinuBlock();  // blanks, minutes zero
  KqMinuBlock(std::string_view d1, std::string_view t1, std::string_view d2, std::string_view t2);
  long long value() const;
};

void KQ_MINU(KqMinuBlock& block);

// One call: the minutes as a number.
long long kq_minu(std::string_view date1, std::string_view time1, std::string_view date2, std::string_view time2);

}  // namespace ips::routines
