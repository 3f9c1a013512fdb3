// The patient's name of an invoice header (40 characters at offset 71) as
// the billing programs compose it from the patient's parts: forty "*", then
// the first run of fifteen "*" takes the first surname, the first run of
// fifteen "*" the second surname and the first run of ten "*" the given name
// (the caller's choice of ten characters), each cut or blank-padded to its
// run.  Names free of "*" lie side by side, 15, 15 and 10 characters.  A part
// that ends in "*" makes a run with the stars after it, so the later parts
// move left over its stars and as many "*" stay at the end:
// "PEREZ**********", "SOTO", "MARIA" give "PEREZ", "SOTO" in fifteen, "MARIA"
// in ten, then ten "*".
#pragma once

#include <string>
#include <string_view>

#include "vocabulary/fixed.h"

namespace ips {

inline std::string header_patient_name(std::string_view first_surname, std::string_view second_surname,
                                       std::string_view given) {
  std::string name(40, '*');
  replace_first_run(name, '*', 15, first_surname);
  replace_first_run(name, '*', 15, second_surname);
  replace_first_run(name, '*', 10, given);
  return name;
}

}  // namespace ips
