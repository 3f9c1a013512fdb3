// KQ-EDAD: the age between two dates as a four-character code.

#include "routines/patient/kq-edad-age-between-dates.h"

#include <cstring>

#include "vocabulary/fixed.h"

namespace ips::routines {

namespace {

constexpr uint16_t kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Every character of a digit position counts as the digit in its low four
// bits, so a blank reads as 0.
uint64_t digits_of(const char* p, size_t n) {
  uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) v = v * 10 + static_cast<uint64_t>(digit_value(p[i]));
  return v;
}

// The years that carry the leap correction; no other year does.
bool listed_leap_year(uint64_t year) {
  return year >= 1996 && year <= 2032 && year % 4 == 0;
}

// Day number of one date: year x 365.25 rounded half up, plus the days before
// the month, plus the day.
uint64_t day_number(const char* date, uint16_t& days_before) {
  uint64_t year = digits_of(date, 4);
  uint64_t month = digits_of(date + 4, 2);
  uint64_t day = digits_of(date + 6, 2);
  if (month >= 1 && month <= 12) days_before = kDaysBefore[month - 1];
  if (month > 2 && listed_leap_year(year)) days_before = static_cast<uint16_t>(days_before + 1);
  return (year * 36525 + 100 * (days_before + day) + 50) / 100;
}

void put_code(char* age, char unit, uint64_t n) {
  n %= 1000;
  age[0] = unit;
  age[1] = static_cast<char>('0' + n / 100);
  age[2] = static_cast<char>('0' + n / 10 % 10);
  age[3] = static_cast<char>('0' + n % 10);
}

void fit8(char* dst, std::string_view s) {
  std::memset(dst, ' ', 8);
  std::memcpy(dst, s.data(), s.size() < 8 ? s.size() : 8);
}

}  // namespace

int KqEdadBlock::count() const { return digit_value(age[1]) * 100 + digit_value(age[2]) * 10 + digit_value(age[3]); }

KqEdadBlock::KqEdadBlock() {
  std::memset(birth, ' ', sizeof birth);
  std::memset(reference, ' ', sizeof reference);
  std::memset(age, ' ', sizeof age);
}

KqEdadBlock::KqEdadBlock(std::string_view birth_date, std::string_view reference_date) : KqEdadBlock() {
  set_dates(birth_date, reference_date);
}

void KqEdadBlock::set_dates(std::string_view birth_date, std::string_view reference_date) {
  fit8(birth, birth_date);
  fit8(reference, reference_date);
}

uint64_t kq_edad_day_count(KqEdadBlock& b) {
  // The reference date first: a birth date whose month is outside 01 to 12
  // then numbers with the reference date's days before the month.
  uint64_t ref = day_number(b.reference, b.days_before);
  uint64_t born = day_number(b.birth, b.days_before);
  uint64_t count = ref >= born ? ref - born : born - ref;
  return count == 0 ? 1 : count;
}

void put_age_code(char* age, char unit, uint64_t count) { put_code(age, unit, count); }

void KQ_EDAD(KqEdadBlock& b) {
  std::memcpy(b.age, " 000", 4);
  // The dates compared as text: a reference date lower than the birth date
  // leaves " 000".
  if (std::memcmp(b.reference, b.birth, 8) < 0) return;

  const uint64_t count = kq_edad_day_count(b);
  if (count < 30) {
    put_code(b.age, 'D', count);
  } else if (count < 365) {
    uint64_t months = count / 30;
    if (months == 12) {
      put_code(b.age, 'A', 1);
    } else {
      put_code(b.age, 'M', months);
    }
  } else {
    uint64_t years = count * 100 / 36525;
    put_code(b.age, 'A', years < 1 ? 1 : years);
  }
}

std::string kq_edad(std::string_view birth_date, std::string_view reference_date) {
  KqEdadBlock b(birth_date, reference_date);
  KQ_EDAD(b);
  return b.age_code();
}

}  // namespace ips::routines
