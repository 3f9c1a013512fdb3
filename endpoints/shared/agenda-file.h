// The appointment file of a request's agenda suffix, under the data root:
// "PROG\DATOS\KQ-AGEND" + the suffix + ".S19" for a suffix above "14" and
// not from "90" to "99" (so "15" to "89" for two digits), else
// "PROG\DATOS\KQ-AGEND00.S19".  The suffix is compared as two characters and
// goes into the name through the checked builder.
#pragma once

#include <string>
#include <string_view>

#include "vocabulary/fixed.h"
#include "frame/frame.h"

namespace ips {

inline NameField agenda_file_name(const Request& req, std::string_view suffix_item) {
  const std::string suffix = fit(suffix_item, 2);
  const bool own = suffix > "14" && !(suffix >= "90" && suffix <= "99");
  NameField name = req.data_name("PROG\\DATOS\\KQ-AGENDX1.S19");
  if (!name.fill_item("X1", own ? suffix : std::string("00"))) name.refuse();
  return name;
}

// The appointment file of a date's year: its third and fourth characters
// (the year within the century) as the suffix, "KQ-AGEND00.S19" for "00" to
// "14" and "90" to "99".  Year characters that are not both digits build no
// name: the file is answered as missing.
inline NameField agenda_file_of_year(const Request& req, std::string_view date_item) {
  const std::string year = fit(date_item, 8).substr(2, 2);
  NameField name = agenda_file_name(req, year);
  if (!all_digits(year)) name.refuse();
  return name;
}

}  // namespace ips
