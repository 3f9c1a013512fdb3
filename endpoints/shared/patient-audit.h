// The patient-change records of the monthly audit files (ARCHIVO-AUD): a
// program outside this system leaves one under the kind "TQ482 " for each
// change of a patient record, holding the record's image as it stood
// before.  The file of a month is the data root (every "/" of the
// server-and-share item as "\"), "PROG\DATOS\AUD\", the last four
// characters of the company identification, "-", the month and the year
// (two digits each) and ".DAT": "PROG\DATOS\AUD\4567-0321.DAT".
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"
#include "records/archivo-usuarios.h"
#include "vocabulary/fixed.h"

namespace ips::patient_audit {

inline constexpr std::string_view kKind = "TQ482 ";

// The audit file of `month` (1 to 12) of `year`; a month or year out of
// range names no file (answered as missing).
inline NameField file_name(Request& req, int month, int year) {
  NameField file(40, "N1N2-M1A1.DAT");
  file.fill_item("N1N2", req.company().get(rec::usuarios::NIT).substr(6, 4));
  file.fill("M1", digits(month, 2));
  file.fill("A1", digits(year % 100, 2));
  NameField name = req.server_name();
  name.append("\\PROG\\DATOS\\AUD\\");
  name.append(file.name());
  if (file.refused() || month < 1 || month > 12 || year < 0) name.refuse();
  return name;
}

}  // namespace ips::patient_audit
