// What the Resolution 4505 build's routines share: the failure of a file
// operation put into the block (its status, the second character made a
// digit, and the failing file's full 100-character name), and the company
// configuration record that each reads first and does not use.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines::prevention {

// The block's return code and message from a file failure.
void fail_block(char (&code)[2], char (&message)[100], const RoutineFailure& failure);

// A return code above zero: its two characters read as a signed number by
// their low four bits and the sign in the last one (" 1", "0A" and "P1"
// read 1; blanks read 0).
bool return_above_zero(std::string_view code);

// Opens the company configuration file under the server prefix and the
// directory, reads its first record (a file without one is no failure) and
// closes it.
void read_company_first(Request& req, std::string_view server, std::string_view directory);

// The first day of a search window nine calendar months before an 8-digit
// date, the day kept as it stands: 20211130 gives 20210230 (compared only
// as text, never taken for a calendar day), 20210930 gives 20201230.
std::string nine_months_before(std::string_view date);

}  // namespace ips::routines::prevention
