// The patient's name of an invoice header (40 characters at offset 71) as
// the billing programs compose it from the patient's parts: forty "*", then
// the first run of fifteen "*" takes the first surname, the first run of
// fifteen "*" the second surname and the first run of ten "*" the given name
// (header_given_name, or the caller's own choice), each cut or blank-padded
// to its run.  Names free of "*" lie side by side, 15, 15 and 10 characters.  A part
// that ends in "*" makes a run with the stars after it, so the later parts
// move left over its stars and as many "*" stay at the end:
// "PEREZ**********", "SOTO", "MARIA" give "PEREZ", "SOTO" in fifteen, "MARIA"
// in ten, then ten "*".
#pragma once

#include <string>
#include <string_view>

#include "vocabulary/fixed.h"

namespace ips {

// The given name of the header: the first ten characters of the first name,
// or of the second when those were never written (blanks or NUL bytes).
inline std::string header_given_name(std::string_view first_name, std::string_view second_name) {
  const std::string_view first = first_name.substr(0, 10);
  return std::string(is_unwritten(first) ? second_name.substr(0, 10) : first);
}

inline std::string header_patient_name(std::string_view first_surname, std::string_view second_surname,
                                       std::string_view given) {
  std::string name(40, '*');
  replace_first_run(name, '*', 15, first_surname);
  replace_first_run(name, '*', 15, second_surname);
  replace_first_run(name, '*', 10, given);
  return name;
}

}  // namespace ips
