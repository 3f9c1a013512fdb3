// KQ-EDAD-MESES: the time between a birth date and a reference date in whole
// months of 30 days, in KQ-EDAD's four-character form: "M" and three digits
// (the last three of the count), M000 under 30 days, months beyond twelve
// for a year or more; " 000" when the reference date is before the birth
// date.  The days are KQ-EDAD's.  Same parameters as KQ-EDAD, no files.
#pragma once

#include <string>
#include <string_view>

#include "routines/patient/kq-edad-age-between-dates.h"

namespace ips::routines {

void KQ_EDAD_MESES(KqEdadBlock& block);

// One call on a fresh block.
std::string kq_edad_meses(std::string_view birth_date, std::string_view reference_date);

}  // namespace ips::routines
