// The tariff-table entry that the catalogue screens ask for by its service
// group alone (the two characters after the tariff code and type): the first
// entry of that group in key order.
#pragma once

#include <string_view>

#include "frame/frame.h"
#include "records/archivo-tablas.h"

namespace ips::catalogue_screens {

// Reads the tariff table (open for input) from its first entry to the first
// one whose service group is `group`, compared whole, blanks included; false,
// the record area blank, when no entry has it.
inline bool first_entry_of_group(File& tablas, std::string_view group) {
  while (tablas.next())
    if (tablas.rec.get(rec::tablas::GRSERTAB) == group) return true;
  tablas.rec.clear();
  return false;
}

}  // namespace ips::catalogue_screens
