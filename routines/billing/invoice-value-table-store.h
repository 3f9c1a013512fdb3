// invoice-value-table-store: stores the first ten entries of an invoice's
// monthly value table (year 4 digits, month 2 digits, signed amount 14
// digits) in its header (ARCHIVO-NUMERACION), rewriting the header only when
// an entry differs character for character.  For the companies of the
// setting zz-clearing-clients it also clears the header's payment entries 1
// to 3 of kinds "30", "40", "50", "GA", "GP" and "GT" whose code is "ZZ ".
// An invoice not on file is no failure: nothing changes.
//
// The header is read on an input open; only when something changes is it
// read again under the update open and the changes made again on what is
// stored then, so that no change another request made meanwhile is lost.
//
// The return code and message are written only on a failure: the file
// status and the first 70 characters of the failing file's full name.  The
// caller sets "00" and blanks.  The files are the server prefix's text, the
// directory's text and the relative name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct ValueTableBlock {
  char server[30];     // "\\SERVER\SHARE"
  char directory[35];  // "\EMPRESA"
  char code[2];
  char message[70];
  char invoice[7];
  char table[400];     // 20 entries of 20 characters; entries 1 to 10 are stored

  ValueTableBlock();   // blanks, code "00", the table all zeros
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_invoice(std::string_view s) { move_text(invoice, sizeof invoice, s); }
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 70); }
};

void INVOICE_VALUE_TABLE_STORE(Request& req, ValueTableBlock& block);

}  // namespace ips::routines

namespace ips::totals {

// A routine's full name: the server prefix (30) with the directory (35) in
// its first run of 35 blanks and the relative name in the first run of
// blanks as long as it.  A directory that would leave the share names a file
// that is answered as missing.
NameField routine_file(std::string_view server, std::string_view directory, std::string_view relative);
// The company's tax number from the first record of its configuration file
// (nothing when the file has no record).
std::optional<Decimal> company_tax_number(Request& req, const NameField& name);
// The two-digit year of a routine's date parameter as four digits.
int routine_year(std::string_view yy);
// A payment entry of the kinds the "ZZ" clearing takes.
bool zz_entry(const Record& header, int entry);
// The empty payment entry: zeros in its digit fields, blanks in its
// character fields, and the amount the signed zero ("0000000000000@").
void empty_payment(Record& header, int entry);
// The entry as the value table store clears it: the empty entry with its
// amount in plain "0" characters.
void clear_payment(Record& header, int entry);

}  // namespace ips::totals
