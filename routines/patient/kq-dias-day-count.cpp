// KQ-DIAS: the day count between two dates by the day-number formula.

#include "routines/patient/kq-dias-day-count.h"

#include <cstring>

#include "vocabulary/fixed.h"

namespace ips::routines {

namespace {

constexpr long long kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

long long digits_of(const char* p, size_t n) {
  long long v = 0;
  for (size_t i = 0; i < n; ++i) v = v * 10 + digit_value(p[i]);
  return v;
}

// The leap day belongs to these ten years and to no others.
bool listed_leap_year(long long year) { return year >= 1996 && year <= 2032 && year % 4 == 0; }

// Year x 365.25 + days before the month + day, in hundredths, rounded once.
long long day_number(const char* date) {
  const long long year = digits_of(date, 4);
  const long long month = digits_of(date + 4, 2);
  const long long day = digits_of(date + 6, 2);
  long long before = month >= 1 && month <= 12 ? kDaysBefore[month - 1] : 0;
  if (month > 2 && listed_leap_year(year)) ++before;
  return (year * 36525 + 100 * (before + day) + 50) / 100;
}

void fit8(char* dst, std::string_view s) {
  std::memset(dst, ' ', 8);
  std::memcpy(dst, s.data(), s.size() < 8 ? s.size() : 8);
}

}  // namespace

KqDiasBlock::KqDiasBlock() {
  std::memset(first, ' ', sizeof first);
  std::memset(second, ' ', sizeof second);
  move_signed(days, sizeof days, 0, Decimal::whole(0));
}

KqDiasBlock::KqDiasBlock(std::string_view first_date, std::string_view second_date) : KqDiasBlock() {
  fit8(first, first_date);
  fit8(second, second_date);
}

long long KqDiasBlock::value() const { return read_signed(days, sizeof days, 0).to_int(); }

void KQ_DIAS(KqDiasBlock& b) {
  move_signed(b.days, sizeof b.days, 0, Decimal::whole(0));
  const long long second = day_number(b.second);
  const long long first = day_number(b.first);
  // Six digits and the sign are kept; higher digits are lost.
  const long long difference = second - first;
  const long long kept = difference % 1000000;
  move_signed(b.days, sizeof b.days, 0, Decimal::whole(kept));
}

std::string kq_dias(std::string_view first_date, std::string_view second_date) {
  KqDiasBlock b(first_date, second_date);
  KQ_DIAS(b);
  return b.result();
}

}  // namespace ips::routines
