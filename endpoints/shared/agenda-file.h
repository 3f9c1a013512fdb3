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

}  // namespace ips
