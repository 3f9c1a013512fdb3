// What the appointment lists share: the placeholder patients of the agenda
// (an identification of 15 digits below 100 stands for a patient without a
// patient record; the names are the appointment's own) and the edited date
// and hour of a list object.
#pragma once

#include <string>
#include <string_view>

#include "vocabulary/fixed.h"

namespace ips::agenda {

// A placeholder patient identification: 15 digits, value 0 to 99.
inline bool placeholder_patient(std::string_view id) {
  return id.size() == 15 && all_digits(id) && id.substr(0, 13) == "0000000000000";
}

// "2021/03/15" of "20210315".
inline std::string slashed_date(std::string_view yyyymmdd) {
  const std::string d = fit(yyyymmdd, 8);
  return d.substr(0, 4) + "/" + d.substr(4, 2) + "/" + d.substr(6, 2);
}

// "08:40" of "0840".
inline std::string colon_hour(std::string_view hhmm) {
  const std::string h = fit(hhmm, 4);
  return h.substr(0, 2) + ":" + h.substr(2, 2);
}

}  // namespace ips::agenda
