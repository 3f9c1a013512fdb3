// The day file of patient-csv-import, by the date in its name; the demo lays
// the file of the day it is laid on by the same rule.
#pragma once

#include <string>
#include <string_view>

#include "vocabulary/dates.h"
#include "vocabulary/fixed.h"

namespace ips::patient_import {

// The date in the name of the day's file, from today's date (YYYYMMDD): the
// day less one, the month and the year kept, and on the 1st of a month the
// day stays 01.  So the 1st and the 2nd read the same file, and no request
// reads a file of the month before: "20211001" and "20211002" read
// "20211001", "20211003" reads "20211002", "20210930" reads "20210929".
inline std::string file_date(std::string_view today) {
  const int day = dates::day(today);
  if (day <= 1) return std::string(today);
  return dates::year_text(today) + dates::month_text(today) + digits(day - 1, 2);
}

}  // namespace ips::patient_import
