// The invoice totals routines: an invoice's values and co-payments from its
// service vouchers (the eight class files "\CONTROL\KQ-FACSA-0.DAT" to
// "-7.DAT", alternate key 3 equal to the invoice key), stored in its header,
// and the numbering record of an invoice.
//
// Every routine begins with the same block: server prefix (30), directory
// (35), return code (2) and message (70), then the invoice key (7).  It
// writes the return code and the message only on a failure: a file's status
// and the first 70 characters of its full name, or a code of its own ("09"
// when the values do not fit, "01" where an invoice must exist).  The
// caller sets "00" and blanks.  A year parameter is read from its first two
// characters: above 90 is 19YY, otherwise 20YY.  The files are the server
// prefix's text, the directory's text and the relative name, opened through
// handles of the routine's own: the caller's open files and scans go on
// after the call.  Nothing is undone after a failure midway.
//
//  - bill-value-totals: empties the value table's entries of the call's year
//    and its zero entries, adds each voucher of that year (its lines, less
//    the discount, plus VAT) to the entry of its month or to the first free
//    one of the ten, stores the table through invoice-value-table-store and
//    gives the three totals (all the invoice's vouchers: net value,
//    discount, VAT) when the caller passes them.  A header not on file is
//    taken as an empty one.  InvoiceValues below is the same table made
//    from the vouchers as a caller reads them on a walk of its own.
//  - bill-value-totals-alt: the same table of twenty entries rewritten by the
//    routine itself, a voucher counted at the invoice's discharge date (or
//    admission date) for the prefixes that bill at discharge, and the "ZZ"
//    payment entries emptied; "01" "NO EXISTE LLAVE" for an invoice not on
//    file.
//  - copayment-totals: the nine-digit field at 903 becomes the sum of the
//    vouchers' estimated co-payments.
//  - bill-number-record-save: writes an initialised header with the key and
//    the payer when the key is not on file, else rewrites it unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.h"

namespace ips::routines {

struct InvoiceBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char invoice[7];

  InvoiceBlock();  // blanks, code "00"
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_invoice(std::string_view s) { move_text(invoice, sizeof invoice, s); }
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 70); }
  bool failed() const;  // the return code read as a number is above zero
};

// The three edited totals (15 characters each).
struct BillTotals {
  char value[15];
  char discount[15];
  char vat[15];
};

void BILL_VALUE_TOTALS(Request& req, InvoiceBlock& block, std::string_view year, BillTotals* totals = nullptr);

// The amounts of an invoice's vouchers of one year by period (YYYYMM), in
// the order their periods first came.
struct ValuePeriod {
  int year = 0;
  int month = 0;
  Decimal amount;
};

// What bill-value-totals makes of an invoice's vouchers, gathered from the
// vouchers a caller walks itself (each one once, as it read it) and stored
// as bill-value-totals stores it: a posting that stores the values of the
// vouchers it posts carries one reading of each voucher into its journal
// lines and into the header's value table, where a voucher saved between
// two readings would leave the two apart.
class InvoiceValues {
 public:
  explicit InvoiceValues(std::string_view year);  // the routines' year parameter
  void take(const Record& voucher);
  // The header read (a header not on file taken as an empty one), its value
  // table built and stored through invoice-value-table-store, the totals
  // given when the caller passes them; a failure in the block's return code
  // and message, as bill-value-totals gives it.
  void store(Request& req, InvoiceBlock& block, BillTotals* totals = nullptr) const;
  // The same with the header as the caller read it.
  void store(Request& req, InvoiceBlock& block, Record header, BillTotals* totals) const;

 private:
  int year_;
  std::vector<ValuePeriod> periods_;
  Decimal value_, discount_, vat_;
};

void BILL_VALUE_TOTALS_ALT(Request& req, InvoiceBlock& block, std::string_view year);
void COPAYMENT_TOTALS(Request& req, InvoiceBlock& block);
void BILL_NUMBER_RECORD_SAVE(Request& req, InvoiceBlock& block, std::string_view third_party);

}  // namespace ips::routines
