// The year slots of the clinical files kept one per year under the data
// root: the evolution notes ("PROG\DATOS\KQ-HCEVOX1.S17"), their detailed
// text ("PROG\DATOS\KQ-DETEVOX1.S17") and the dispensing records
// ("PROG\DATOS\KQ-X1A1DISPE.S17", "X1" the century "20").  A slot is a year
// within the century from 05 up to the current year: slot 05 names the files
// that carry "00" (the files kept before the split by year), every later
// slot the files that carry its own two digits.  Only the relative name is
// filled, never the data root in front of it.
#pragma once

#include <string>

#include "frame/frame.h"
#include "vocabulary/fixed.h"

namespace ips::clinical {

inline constexpr int kFirstYearSlot = 5;

// The last slot: the current year within its century.
inline int last_year_slot(const Request& req) { return std::stoi(req.date().substr(2, 2)); }

// The two characters a slot puts in the names.
inline std::string slot_characters(int slot) { return slot == kFirstYearSlot ? std::string("00") : digits(slot, 2); }

inline NameField year_file(const Request& req, const char* relative, int slot) {
  NameField file(40, relative);
  file.fill("X1", slot_characters(slot));
  return req.data_name(file.name());
}

inline NameField evolution_file(const Request& req, int slot) {
  return year_file(req, "PROG\\DATOS\\KQ-HCEVOX1.S17", slot);
}
inline NameField evolution_detail_file(const Request& req, int slot) {
  return year_file(req, "PROG\\DATOS\\KQ-DETEVOX1.S17", slot);
}
inline NameField dispensing_file(const Request& req, int slot) {
  NameField file(40, "PROG\\DATOS\\KQ-X1A1DISPE.S17");
  file.fill("X1", "20");
  file.fill("A1", slot_characters(slot));
  return req.data_name(file.name());
}

}  // namespace ips::clinical
