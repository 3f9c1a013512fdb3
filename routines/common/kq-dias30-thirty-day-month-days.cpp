// KQ-DIAS30: the day count on thirty-day months.

#include "routines/common/kq-dias30-thirty-day-month-days.h"

#include <cstring>

#include "vocabulary/fixed.h"

namespace ips::routines {
namespace {

// A date's day number: year x 360 + month x 30 + day, with the February and
// day-31 rules.
long long day_number(const char* date) {
  // Months count from 1, not 0; the extra 30 is in both dates and cancels in the difference.
  const long long year = read_unsigned(date, 4, 0).to_int();
  const long long month = read_unsigned(date + 4, 2, 0).to_int();
  long long day = read_unsigned(date + 6, 2, 0).to_int();
  // 28 and 29 February both count as 30, so 20240228 gives 728640 + 60 + 30 = 728730 and 20240301
  // gives 728731, one day later.
  if (month == 2 && day > 27) day = 30;
  if (day > 30) day = 30;
  return year * 360 + month * 30 + day;
}

}  // namespace

KqDias30Block::KqDias30Block() {
  std::memset(first_date, '0', sizeof first_date);
  std::memset(second_date, '0', sizeof second_date);
  move_signed(days, sizeof days, 0, Decimal());
}

KqDias30Block::KqDias30Block(std::string_view first, std::string_view second) : KqDias30Block() {
  move_text(first_date, sizeof first_date, first);
  move_text(second_date, sizeof second_date, second);
}

long long KqDias30Block::value() const { return read_signed(days, sizeof days, 0).to_int(); }

void KQ_DIAS30(KqDias30Block& b) {
  move_signed(b.days, sizeof b.days, 0, Decimal());
  // Negative when the second date is the earlier one. From 20240131 to 20240228 it is 728730 -
  // 728700 = 30.
  const long long difference = day_number(b.second_date) - day_number(b.first_date);
  move_signed(b.days, sizeof b.days, 0, kept_in(Decimal::whole(difference), 6, 0));
}

}  // namespace ips::routines
