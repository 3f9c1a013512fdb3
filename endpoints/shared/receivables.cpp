/*
 * Turns dates, group codes and settings into numbers that can be compared, and makes the work
 * files. Dates and two-digit codes are first fitted to their width and then read by one digit
 * reader, so a short or blank field still gives a number. Nothing is kept between calls.
 */
#include "endpoints/shared/receivables.h"

#include "frame/work_names.h"

namespace ips::receivables {

namespace {
long long digits_value(std::string_view s) {
  long long v = 0;
  for (char c : s) v = v * 10 + digit_value(c);
  return v;
}
}  // namespace

// 20240315 gives 728640 + 90 + 15 = 728745. 31 January and 1 February share a number (30 + 31 = 60
// + 1).
long long day_number(std::string_view d) {
  std::string s = fit(d, 8);
  return digits_value(std::string_view(s).substr(0, 4)) * 360 + digits_value(std::string_view(s).substr(4, 2)) * 30 +
         digits_value(std::string_view(s).substr(6, 2));
}

int two_digits(std::string_view s) { return static_cast<int>(digits_value(fit(s, 2))); }

std::optional<Decimal> number_setting(std::string_view name) {
  std::string s(trim(Request::setting(name, "")));
  if (s.empty()) return std::nullopt;
  return text_to_number(s);
}

int entity_type_group(int code) {
  switch (code) {
    case 3: return 20;
    case 4: return 21;
    case 5: return 70;
    case 10: case 15: case 20: case 25: case 30: case 35: case 40: case 45: case 50: return code;
    case 55: return 5;
    default: return 25;
  }
}

// Not reversible: under options 4 and 6, groups 28 and 35 both give 15.
int recoded_group(char option, int code) {
  switch (option) {
    case '3': return entity_type_group(code);
    case '4':
    case '6':
      if (code >= 21 && code <= 27) return code - 20;
      if (code == 28) return 15;
      if (code >= 29 && code <= 37) return code - 20;
      if (code == 38 || code == 39) return 11;
      return 90;
    default: return code;
  }
}

NameField work_file_name(Request& req, std::string_view stem) {
  return private_timed_work_file_name(Request::temp_folder(), stem, req.item("operator-code"), req.now14(), ".TMP");
}

// Output mode makes the file empty; update needs the second opening.
void open_empty(File& f) {
  f.open_output();
  f.close();
  f.open_io();
}

}  // namespace ips::receivables
