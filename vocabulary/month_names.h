// The three-letter Spanish month names the system writes in dates, folders
// and lists: "ENE", "FEB", "MAR", "ABR", "MAY", "JUN", "JUL", "AGT" (not
// "AGO"), "SEP", "OCT", "NOV", "DIC".  A month outside 1 to 12 has no name.
#pragma once

#include <string>
#include <string_view>

namespace ips::dates {

inline std::string_view month_abbreviation(int month) {
  static constexpr const char* kNames[] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                                           "JUL", "AGT", "SEP", "OCT", "NOV", "DIC"};
  return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

// The same in small letters ("ene" ... "dic").
inline std::string month_abbreviation_lower(int month) {
  std::string s(month_abbreviation(month));
  for (char& c : s) c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The same with a capital first letter ("Ene" ... "Dic").
inline std::string month_abbreviation_capitalized(int month) {
  std::string s = month_abbreviation_lower(month);
  if (!s.empty()) s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

}  // namespace ips::dates
