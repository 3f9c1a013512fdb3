// KQ-DIAS30: the days from a first date to a second one on the commercial
// calendar of twelve months of thirty days (a year of 360 days).  Each date
// (YYYYMMDD, read digit by digit as stored: a blank reads 0, nothing checks
// that it is a date) counts year x 360 + month x 30 + day, where a day above
// 27 in February and a day above 30 in any month count as the 30th.  The
// result is the second count less the first, its sign kept and its lowest
// six digits; a zero result is positive.
#pragma once

#include <string_view>

namespace ips::routines {

struct KqDias30Block {
  char first_date[8];   // read: YYYYMMDD
  char second_date[8];  // read: YYYYMMDD
  char days[6];         // written: signed zoned, the sign in the last digit

  KqDias30Block();  // dates "00000000", days zero
  KqDias30Block(std::string_view first, std::string_view second);
  long long value() const;
};

void KQ_DIAS30(KqDias30Block& block);

}  // namespace ips::routines
