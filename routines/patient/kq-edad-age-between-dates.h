// KQ-EDAD: the age that a person born on one date has on a second date, as a
// four-character code: a unit letter ("A" years, "M" months of 30 days, "D"
// days) and three digits; " 000" when the reference date is before the birth
// date.
//
// The routine keeps nothing of its own.  Its one remembered value, the days
// before the month of the last date it numbered, lives in the caller's
// parameter block: a block that a request keeps for several calls carries it
// from one call to the next within that request; a new block starts at 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ips::routines {

struct KqEdadBlock {
  char birth[8];          // YYYYMMDD, read
  char reference[8];      // YYYYMMDD, read: the day on which the age is wanted
  char age[4];            // written: unit letter and three digits
  // Days before the month of the last date numbered; a date whose month is
  // outside 01 to 12 numbers with this value.  0 in a fresh block.
  uint16_t days_before = 0;

  KqEdadBlock();
  KqEdadBlock(std::string_view birth_date, std::string_view reference_date);
  // Sets both dates (cut or blank-padded to 8) and leaves days_before alone.
  void set_dates(std::string_view birth_date, std::string_view reference_date);
  std::string age_code() const { return std::string(age, 4); }
  // The age's unit letter: 'A' years, 'M' months, 'D' days; a blank when the
  // reference date is before the birth date.
  char unit() const { return age[0]; }
  bool in_years() const { return age[0] == 'A'; }
  // The age's three digits as a number (each by the digit rule of vocabulary/fixed).
  int count() const;
};

void KQ_EDAD(KqEdadBlock& block);

// The days between the block's two dates by the routine's day numbers
// (year x 365.25 rounded half up, the days before the month with the leap
// correction of the listed years, the day); 0 counts as 1.  KQ-EDAD-MESES
// counts its months with it.
uint64_t kq_edad_day_count(KqEdadBlock& block);
// A unit letter and the last three digits of `count` into `age` (4).
void put_age_code(char* age, char unit, uint64_t count);

// One call on a fresh block.
std::string kq_edad(std::string_view birth_date, std::string_view reference_date);

}  // namespace ips::routines
