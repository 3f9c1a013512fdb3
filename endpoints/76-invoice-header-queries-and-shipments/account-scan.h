// What the account scans of the invoice header queries share: the reference
// date a scan starts from, a few days before the date of the request, and
// their frame.
#pragma once

#include <string>
#include <string_view>

#include "frame/builds.h"
#include "vocabulary/dates.h"
#include "vocabulary/fixed.h"

namespace ips::account_scan {

// The reference date of a request date (year, month, day, each read by the
// digit rule): the day less four when the day is above four; otherwise the
// 28th of the month before (whatever that month's length), January going
// back to December of the year before.  A blank or zero date gives
// "00000028", which sorts before every date written with digits.
inline std::string reference_date(std::string_view yyyymmdd) {
  int year = dates::year(yyyymmdd), month = dates::month(yyyymmdd), day = dates::day(yyyymmdd);
  if (day > 4) {
    day -= 4;
  } else {
    day = 28;
    if (month == 1) {
      month = 12;
      year = year > 0 ? year - 1 : 0;
    } else if (month > 0) {
      month -= 1;
    }
  }
  return digits(year, 4) + digits(month, 2) + digits(day, 2);
}

// The frame of the account scans: a missing web configuration is made on
// output and answered "KQ-2" with the endpoint's identifier, "Falta
// configurar usuario" for a blank user item, "Falta configurar usuarios"
// after creating the file.
inline constexpr FrameBuild kFrame = frames::current({.session_equal = true,
                                                      .create = ConfigCreate::WriteOnOutput,
                                                      .missing = {"KQ-2", "", missing::kUser, missing::kUsers},
                                                      .company_record = true});

}  // namespace ips::account_scan
