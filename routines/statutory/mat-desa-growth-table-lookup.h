// MAT-DESA: three values of one entry of the growth reference tables
// (TABLAS-OMS, "PROG\DATOS\KQ-TABOMS.DAT" under the server prefix).  The
// entry is the key "IXSF00" followed by the two-digit index; the fifteen
// result digits are values 5, 4 and 3, each followed by "0" (one more
// decimal place).  An absent entry gives fifteen zeros, no failure.
//
// Call block: return code (2) and message (100), written only on a failure
// (the caller presets "00"); the server prefix (30); the index (2); the
// values (15).  A file failure (a missing table among them): the status
// (second character made a digit), the table's full name, and the values
// left at fifteen zeros.
#pragma once

#include <string>

#include "frame/frame.h"

namespace ips::routines {

struct MatDesaBlock {
  char code[2];
  char message[100];
  char server[30];
  char index[2];
  char values[15];

  MatDesaBlock();  // blanks, code "00"
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 100); }
  std::string table_values() const { return std::string(values, 15); }
};

void MAT_DESA(Request& req, MatDesaBlock& block);

}  // namespace ips::routines
