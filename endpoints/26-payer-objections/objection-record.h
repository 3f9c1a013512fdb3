// What the actions of objection-record-save share: the key of a detail text,
// the edited amount of the answers, and the consult (action "1").
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::objections {

// The key of the detail text of reason line `line` (1 to 20), state entry
// `entry` (1 to 8) of the objection `llave` (10 characters).
std::string detail_key(std::string_view llave, int line, int entry);

// An amount as the objection answers send it: 18 characters, the absolute
// value in groups of three with two decimals, leading zeros as blanks, a
// zero amount all blanks.
std::string edited_amount(const Decimal& value);

// Action "1": the whole objection of the posted key as the document "GLOSA".
void consult(Request& req);

}  // namespace ips::objections
