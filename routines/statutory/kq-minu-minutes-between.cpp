// KQ-MINU: the minutes between two date-times, by the calendar.

#include "routines/statutory/kq-minu-minutes-between.h"

#include <cstring>

#include "vocabulary/dates.h"
#include "vocabulary/fixed.h"

namespace ips::routines {

namespace {

// Turns two date-times into minutes on one calendar count and subtracts the first from the second.
// kq_minu fills a block, has KQ_MINU compute in it and reads the signed result back; a caller that
// holds its own block can call KQ_MINU directly.
long long digits_of(const char* p, size_t n) {
  long long v = 0;
  for (size_t i = 0; i < n; ++i) v = v * 10 + digit_value(p[i]);
  return v;
}

// The date's calendar day number (1 for 0001-01-01), 0 for a date that is no date.
long long day_number(const char* date) {
  std::string d(date, 8);
  for (char& c : d) c = as_digit(c);
  if (!dates::valid_date(d)) return 0;
  // The added 1 keeps 0001-01-01 apart from the 0 of an invalid date.
  return dates::days_between("00010101", d) + 1;
}

long long minutes_of(const char* date, const char* time) {
  // Hour and minute are not range-checked: "2460" adds 1,500 minutes.
  return day_number(date) * 1440 + digits_of(time, 2) * 60 + digits_of(time + 2, 2);
}

}  // namespace

KqMinuBlock::KqMinuBlock() {
  std::memset(static_cast<void*>(this), ' ', sizeof *this);
  move_signed(minutes, sizeof minutes, 0, Decimal::whole(0));
}

KqMinuBlock::KqMinuBlock(std::string_view d1, std::string_view t1, std::string_view d2, std::string_view t2)
    : KqMinuBlock() {
  move_text(date1, 8, d1);
  move_text(time1, 4, t1);
  move_text(date2, 8, d2);
  move_text(time2, 4, t2);
}

long long KqMinuBlock::value() const { return read_signed(minutes, sizeof minutes, 0).to_int(); }

void KQ_MINU(KqMinuBlock& b) {
  move_signed(b.minutes, sizeof b.minutes, 0, Decimal::whole(0));
  // From 20240228 2330 to 20240301 0015 is 2 x 1440 + 15 - 1410 = 1485, with 29 February counted.
  const long long difference = minutes_of(b.date2, b.time2) - minutes_of(b.date1, b.time1);
  // The remainder keeps the sign of the difference: -123456789 is stored as -23456789.
  move_signed(b.minutes, sizeof b.minutes, 0, Decimal::whole(difference % 100000000));
}

long long kq_minu(std::string_view date1, std::string_view time1, std::string_view date2, std::string_view time2) {
  KqMinuBlock b(date1, time1, date2, time2);
  KQ_MINU(b);
  return b.value();
}

}  // namespace ips::routines
