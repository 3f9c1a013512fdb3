// A date as a count of calendar days, for differences between stored dates
// that may hold anything: leap years as they fall, the parts by the digit
// rule (each character's low four bits), a month outside 01 to 12 adding no
// days for the months, the day added as it stands.  Two valid dates differ
// by the days between them (61 from 2023-12-31 to 2024-03-01).
#pragma once

#include <string_view>

namespace ips::dates {

long long day_number(std::string_view yyyymmdd);

}  // namespace ips::dates
