// The agenda files of the appointment book, under the data root: the common
// agenda "PROG\DATOS\KQ-AGEND00.S19" and one agenda per two-character slot,
// "PROG\DATOS\KQ-AGEND" + the slot + ".S19" (the last two digits of the
// appointments' year).  The slot goes into the file part of the name through
// the checked builder, in place of the template's "X1".
//
// The ways of choosing the file, each the rule of the endpoints that use it:
//   agenda_file_name       the slot compared as two characters: up to "14" (a
//                          blank slot too) and from "90" to "99" the common
//                          agenda, any other (letters too) its own;
//   digit_agenda_file_name the same comparison, but a slot names its own
//                          agenda only as two digits: a slot of its own that
//                          is not ("1A") builds no name, while a blank slot
//                          is the common agenda as "14" is;
//   own_agenda_file_name   always the slot's own agenda (a date's year);
//   numbered_agenda_file   the slot as a number (a four-digit year gives its
//                          last two digits): 0 to 14 and 90 to 99 the
//                          common agenda, 15 to 89 its own;
//   agenda_file_of_year    a date's year within its century, by the
//                          two-character rule.
#pragma once

#include <string>
#include <string_view>

#include "vocabulary/fixed.h"
#include "frame/frame.h"

namespace ips {

inline constexpr const char* kAgendaTemplate = "PROG\\DATOS\\KQ-AGENDX1.S19";

inline NameField own_agenda_file_name(const Request& req, std::string_view slot) {
  NameField name = req.data_name(kAgendaTemplate);
  if (!name.fill_item("X1", fit(slot, 2))) name.refuse();
  return name;
}

// True when a two-character slot has an agenda of its own, compared as
// characters: above "14" and not from "90" to "99".
inline bool slot_has_own_agenda(std::string_view slot) {
  return slot > "14" && !(slot >= "90" && slot <= "99");
}

inline NameField agenda_file_name(const Request& req, std::string_view suffix_item) {
  const std::string suffix = fit(suffix_item, 2);
  return own_agenda_file_name(req, slot_has_own_agenda(suffix) ? suffix : std::string("00"));
}

inline NameField digit_agenda_file_name(const Request& req, std::string_view slot_item) {
  const std::string slot = fit(slot_item, 2);
  NameField name = agenda_file_name(req, slot);
  if (slot_has_own_agenda(slot) && !all_digits(slot)) name.refuse();
  return name;
}

inline NameField numbered_agenda_file(const Request& req, long long slot) {
  const long long two = slot % 100;
  const bool own = two > 14 && two < 90;
  return own_agenda_file_name(req, own ? digits(two, 2) : std::string("00"));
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
