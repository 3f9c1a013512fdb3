// What the Resolution 4505 build's routines share: the failure of a file
// operation put into the block (its status, the second character made a
// digit, and the failing file's full 100-character name), the company
// configuration record that each reads first and does not use, and what the
// prenatal-care date lookups look for in a voucher and how they move a date.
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

// A prenatal control consultation on a line ("890201", "890301", "890302",
// "890305", the code field's 17 characters).
bool prenatal_control_code(std::string_view art);
// A breastfeeding counselling code on a line ("A10003", "990223", "99020103",
// "99020403", "99020106", "99020406").
bool lactation_counselling_code(std::string_view art);

// A block's 8-character date, compared as text: raised to `date` when that
// is later; lowered to it when it is earlier or the held date's month digits
// read zero (a date not set yet).
void raise_date(char (&held)[8], std::string_view date);
void lower_date(char (&held)[8], std::string_view date);

}  // namespace ips::routines::prevention
