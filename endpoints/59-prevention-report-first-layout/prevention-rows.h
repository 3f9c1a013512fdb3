// The rows of the Resolution 4505 work file: the record completed in memory
// and the "informe" row of 124 fixed-width members built from it, the
// patient and the entity's name.  The rules run in row order and write the
// work record and the patient record in memory only; a later rule sees what
// an earlier one wrote.  Each row starts from blank values.
#pragma once

#include <string>
#include <string_view>

#include "vocabulary/record.h"

namespace ips::prevention_rows {

// The row is 3252 characters, from {"tipo":" to the comma after its brace.
inline constexpr size_t kRowLength = 3252;

// What the installation configures for the rows.
struct RowSettings {
  std::string habilitation_code;     // characters 1-10 of cod_habil (blank: none)
  bool site_municipalities = false;  // the company of r4505-site-municipality-client
  bool breastfeeding_date = false;   // the company of r4505-breastfeeding-date-client
};

// The site code, the identification type and the occupation, made before
// the completion: cod_habil's value; "NUI" becomes "RC "; a zero or
// not-numeric occupation becomes "9999".
std::string site_and_patient(const Record& company, const Record& work, Record& patient, const RowSettings& s);

// The empty dates that take one of the two missing-data dates, the HIV
// counselling dates made consistent and, with the clearing option "S", the
// pregnancy fields of a record of pregnancy code 2 cleared.
void complete_record(Record& work, char clearing);

// The row of one record, after site_and_patient and complete_record.
std::string build_row(Record& work, const Record& patient, std::string_view entity_name, std::string_view cod_habil,
                      const RowSettings& s);

}  // namespace ips::prevention_rows
