#include "frame/item_bounds.h"

#include "vocabulary/dates.h"

namespace ips::item_bounds {

DayRange day_range(std::string_view first, std::string_view last, long long most) {
  if (!dates::valid_date(first) || !dates::valid_date(last)) return DayRange::NoSuchDate;
  // A range whose last day comes before its first holds no day.
  return dates::days_between(first, last) + 1 > most ? DayRange::TooLong : DayRange::Within;
}

}  // namespace ips::item_bounds
