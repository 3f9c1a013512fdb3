// voucher-stock-issue-SALDO: values a quantity of one article in one
// warehouse at the average cost of each of the article's lot balances on a
// day of the month, and enters the quantity and its value as that day's
// received (movement class below "2") or issued figures of each lot balance
// it values.  A lot whose value brought forward is not above zero, and a
// record without a lot, is passed over.  The average cost of a lot is its
// value over its quantity brought forward to the day before, both taken as
// the whole numbers of their stored digits and rounded half away from zero;
// a lot without quantity sets the quantity and the value to zero for the
// lots after it.  The value returned is that of the last lot valued, and the
// last key that lot's key (the article prefix and nine blanks when none was
// valued).  Each valued record is rewritten with the day's entry so filled.
// No program of the system calls it.
//
// Twelve parameters by reference: server prefix (30), directory (35),
// return code (2) and message (70), written only on a failure, article
// prefix (23: warehouse and article), folder (9), day (2), last key (32),
// quantity (14, signed), value (14, signed), movement class (1) and one not
// used (14).  A day outside 1 to 31 values nothing.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct LotBalanceValuationBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char article[23];
  char piece[9];
  char day[2];
  char last_key[32];
  char quantity[14];
  char value[14];
  char movement_class[1];
  char unused[14];

  LotBalanceValuationBlock();  // blanks, code "00", zero figures
  void set_server(std::string_view s);
  void set_directory(std::string_view s);
  void set_article(std::string_view s);
  void set_piece(std::string_view s);
  void set_day(int day);
  void set_quantity(long long stored_digits);
  void set_class(char c) { movement_class[0] = c; }
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 70); }
  std::string last() const { return std::string(last_key, 32); }
  // The quantity and value as the whole numbers of their stored digits.
  long long quantity_digits() const;
  long long value_digits() const;
};

void VOUCHER_STOCK_ISSUE_SALDO(Request& req, LotBalanceValuationBlock& block);

}  // namespace ips::routines
