// invoice-header-field-update: takes one journal line out of the payment
// table of its invoice header (ARCHIVO-NUMERACION, fifty entries of 33
// characters at 2308: year, month, day, the line's voucher code and its
// amount).  The note posting calls it for every receivable line it deletes
// before posting a note again, so that the header no longer carries it.
//
// The first entry with the line's voucher code (character for character),
// the period's year and its month is cleared (year, month and day zero, the
// code "   00000   ", a positive zero amount); the day and the amount are
// not compared, and at most one entry is cleared per call.  A two-digit year
// above 96 is 19YY, and then the last three characters of the caller's
// voucher code become "000" before the search; otherwise the year is 20YY.
// The header is rewritten only when an entry was cleared; a header that is
// not on file is left alone.  A file failure puts the status into the return
// code and the first 70 characters of the file's name into the message; the
// routine never writes "00": callers set "00" and blanks first.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

// The 7 parameters, by reference.
struct HeaderFieldBlock {
  char server[30];     // 1 "\\SERVER\SHARE"
  char directory[35];  // 2 "\EMPRESA"
  char code[2];        // 3 return code
  char message[70];    // 4
  char invoice[7];     // 5 invoice key
  char voucher[11];    // 6 the journal line's voucher code (changed for the years 1997 to 1999)
  char period[4];      // 7 year (2) and month (2) of the line's date

  HeaderFieldBlock();  // blanks, code "00"
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_invoice(std::string_view s) { move_text(invoice, sizeof invoice, s); }
  void set_voucher(std::string_view s) { move_text(voucher, sizeof voucher, s); }
  void set_period(std::string_view s) { move_text(period, sizeof period, s); }
  // Code "00" and a blank message, as every caller does before the call.
  void reset();
  std::string return_code() const { return std::string(code, 2); }
  std::string message_text() const { return std::string(message, 70); }
  bool failed() const;  // the return code read as a number is above zero
};

void INVOICE_HEADER_FIELD_UPDATE(Request& req, HeaderFieldBlock& block);

}  // namespace ips::routines
