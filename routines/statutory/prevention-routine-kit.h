// What the Resolution 4505 build's routines share: the failure of a file
// operation put into the block (its status, the second character made a
// digit, and the failing file's full 100-character name), the company
// configuration record that each reads first and does not use, and what the
// prenatal-care date lookups look for in a voucher and how they move a date.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "routines/statutory/statutory-routine-files.h"
#include "vocabulary/fixed.h"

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

// The road of a result completion over one service voucher: the company
// configuration record read first, the voucher of `key` (9 characters) read
// for update in its class file under the server prefix and the directory,
// `complete(facturas)` when it is on file (it may rewrite it), the file
// closed; a file failure goes into the block's code and message.
template <class Complete>
void complete_voucher(Request& req, std::string_view server, std::string_view directory, const std::string& key,
                      char (&code)[2], char (&message)[100], Complete complete) {
  File facturas(req, rec::FACTURA_SERVICIOS,
                statutory::voucher_class_file(server, directory, digit_value(key[2]) % 10));
  facturas.routine = true;
  try {
    read_company_first(req, server, directory);
    facturas.open_io();
    facturas.rec.initialize();
    if (facturas.read_by_key(key)) complete(facturas);
    facturas.close();
  } catch (const RoutineFailure& failure) {
    fail_block(code, message, failure);
  }
}

// The newborn lookups' walk of the eight class files, 0 to 7: each file set
// on the vouchers whose `field` holds `value` (by key `key`) and handed to
// `walk(vouchers)` when it holds one (false: the walk ends there); when not
// one file does, the block's newborn age becomes " 000".
template <class Walk>
void walk_newborn_class_files(Request& req, std::string_view server, std::string_view directory, int key, Field field,
                              std::string_view value, char (&newborn_age)[4], Walk walk) {
  bool any = false;
  for (int d = 0; d <= 7; ++d) {
    statutory::ClassVouchersOf vouchers(req, server, directory, d, key, field, value);
    if (!vouchers.started()) {
      if (d == 7 && !any) std::memcpy(newborn_age, " 000", 4);
      vouchers.close();
      continue;
    }
    any = true;
    if (!walk(vouchers)) return;
    vouchers.close();
  }
}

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
