// KQ-BISIESTO: whether a year is a leap year of the Gregorian calendar.  The
// year is read as four unsigned digits (a blank reads as zero); the flag is
// written on every call: "S" for a leap year, "N" for any other.
#pragma once

#include <string_view>

namespace ips::routines {

struct KqBisiestoBlock {
  char year[4];  // read: four digits
  char flag;     // written: "S" or "N"

  KqBisiestoBlock();  // year "0000", flag blank
  explicit KqBisiestoBlock(std::string_view year_digits);
};

void KQ_BISIESTO(KqBisiestoBlock& block);

}  // namespace ips::routines
