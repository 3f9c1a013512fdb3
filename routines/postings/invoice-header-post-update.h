// invoice-header-post-update: records one journal line in the payment table
// of the invoice header it belongs to (ARCHIVO-NUMERACION, fifty entries of
// 33 characters at 2308: year, month and day of the posting, the journal
// line's voucher identifier, lot 2, number 6 and line 3, and its amount).
// Every program that writes journal lines against an invoice calls it with
// the line in hand: a new voucher line takes the first free entry (an entry
// whose amount is zero), the same voucher line again in the same month
// replaces its amount and day, a zero amount removes it.
//
// Gates on the lot, in this order: "1D" and lots beginning "R" are never
// recorded; "9G" is not recorded for the companies of the setting
// header-9g-unrecorded-companies; lots whose second character is R, G, Z
// or J or whose first is A or B are recorded; lots beginning 3, 4, 5 or 6
// record lines "0ZZ" and "0ZA", and of their other lines only a negative one
// has an effect: its amount becomes zero (in the caller's field too), so it
// removes the entry of the same line and month; every other lot is recorded.
// A two-digit year above 96 is 19YY and then the line part becomes "000";
// otherwise 20YY.  Before the search: a negative posting of lot 30, 40 or 50
// clears the first negative entry of those lots among the first twenty; every
// entry of a blank lot is cleared; lot "4R" clears the positive "002" entry of
// its voucher; entries of lots beginning "G" with line "0ZZ" are cleared.
//
// The header is read and rewritten within one update open of the file
// (the record lock holds other requests off meanwhile), and rewritten only
// when its tables changed.  A header that is not on file is left alone.  A
// file failure puts the status into the return code and the first 70
// characters of the file's name into the message; a full table (no free
// entry for a new line) answers "09" and "TABLA DE ABONOS LLENA" and changes
// nothing.  The routine never writes "00": callers set "00" and blanks first.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct HeaderPostBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char invoice[7];
  // The journal line's fields, in the caller's record: voucher identifier
  // (11, changed for years before 2000), date YYMMDD (6) and amount (14,
  // signed with two decimals; changed to zero by the negative-only lots).
  char* voucher_line = nullptr;
  const char* date = nullptr;
  char* value = nullptr;

  HeaderPostBlock();  // blanks, code "00"
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_invoice(std::string_view s) { move_text(invoice, sizeof invoice, s); }
  // Code "00" and a blank message, as every caller does before the call.
  void reset();
  std::string return_code() const { return std::string(code, 2); }
  std::string message_text() const { return std::string(message, 70); }
  bool failed() const;  // the return code read as a number is above zero
};

void INVOICE_HEADER_POST_UPDATE(Request& req, HeaderPostBlock& block);

// The part of the header the routine changes (the period values and the
// payment table).
inline constexpr uint32_t kHeaderPostAreaAt = 1908;
inline constexpr uint32_t kHeaderPostAreaSize = 2050;

// A full table's answer: the return code and the message.
inline constexpr const char* kFullTableCode = "09";
inline constexpr const char* kFullTableText = "TABLA DE ABONOS LLENA";

// Whether the routine would place this journal line (voucher identifier,
// date YYMMDD, amount) of the company of tax number `company_nit` in a free
// entry of `header`'s payment table: its lot passes the gates with an
// amount, and no entry holds the same voucher line in the same month.  A
// posting of several lines counts what they take against
// free_payment_entries before it writes its first, so that a full table
// refuses it whole.
bool takes_payment_entry(const Record& header, std::string_view voucher_line, std::string_view date,
                         const Decimal& value, const Decimal& company_nit);

// The entries of the header's payment table that new voucher lines of `lot`
// (other than "4R") would find free: one line with an amount takes one.
int free_payment_entries(const Record& header, std::string_view lot);

// The room a posting's lines take in their invoices' payment tables,
// counted before its first line is written: each line with its header in
// hand (takes_payment_entry), then whether some header has fewer free
// entries than its lines take, which the routine would refuse "09" part
// way through the posting.
class PaymentRoom {
 public:
  explicit PaymentRoom(const Decimal& company_nit) : company_nit_(company_nit) {}
  void take(const Record& header, std::string_view voucher_line, std::string_view date, const Decimal& value);
  bool short_of_room() const;

 private:
  struct Counts {
    int free = 0, taken = 0;
  };
  Decimal company_nit_;
  std::map<std::string, Counts> by_invoice_;
};

}  // namespace ips::routines
