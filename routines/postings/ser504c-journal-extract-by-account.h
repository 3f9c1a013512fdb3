// SER504C: the journal extract by account.  Given a customer, it reads the
// customer's entries in the accounting journal (MOVIMIENTO-DIARIO) on the
// receivable accounts of the company's kind, one account after another, and
// adds their total into the caller's balance; on the way it copies the
// customer's journal lines into a work file of its own, one record per voucher
// line (lot, voucher number and line; entries that differ only in the
// character between number and line share one record).
//
// The block, every part passed by reference: the customer (10 digits), the
// balance (S9(11)V99, added into, never cleared), the path prefix of the
// company's files (30: the folder under which "\CONTROL\" and the period
// folders lie), the status (2, of a failing file operation) and message (50,
// the first 50 characters of that file's name), and the accounting period
// (4; characters 3-4 the month, 01 to 12).  The company record and REGCONT
// are read under the prefix; the journal is the company's journal folder item
// (company record), a blank and the period's abbreviation from REGCONT.  A
// failure of any file but the work file ends the call with its status and
// message; the balance then keeps what the accounts finished before it added.
// The work file ("VENT" + HHMMSS, a part of its own, ".TMP" in the temp
// folder) is removed at the end of the call: nothing reads it.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct Ser504cBlock {
  char customer[10];
  char balance[13];  // S9(11)V99, sign in the last byte
  char path_prefix[30];
  char status[2];
  char message[50];
  char period[4];

  Ser504cBlock();  // customer zeros, balance zero, blanks, status "00"
  void set_customer(const Decimal& v);
  void set_path_prefix(std::string_view s);
  void set_period(std::string_view s);
  Decimal balance_value() const;
  void set_balance(const Decimal& v);
  std::string status_code() const { return std::string(status, 2); }
  std::string message_text() const { return std::string(message, 50); }
  bool ok() const { return status_code() == "00"; }
};

void SER504C(Request& req, Ser504cBlock& block);

}  // namespace ips::routines
