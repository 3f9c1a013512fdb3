// patient-prior-invoices-R: the discount total of an invoice.  Walks the
// invoice's service vouchers (the company's voucher file, on the invoice
// key) and adds up the first-line value of every discount voucher, one whose
// first line carries the item code "XXDTOPA" and nothing after it.  The sum
// is whole currency units without sign: the decimals are dropped at each
// addition, and the result keeps twelve digits.  It starts from the value
// the caller passes, so a caller may add several invoices; an invoice
// without vouchers gives twelve zeros.  It reads only.
//
// Six parameters by reference: server prefix (30: "\\", the server and
// share), data directory (30: "\" and the company directory), return code
// (2) and message (20), written only on a file failure (the status, and
// "NOM-USUAR-ECBL-LNK" for the company file or "NOM-SALUD" for the voucher
// file), the invoice key (7) and the result (12 digits).
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct DiscountVoucherBlock {
  char server[30];
  char directory[30];
  char code[2];
  char message[20];
  char invoice[7];
  char result[12];

  DiscountVoucherBlock();  // blanks, the result zero
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_invoice(std::string_view s) { move_text(invoice, sizeof invoice, s); }
  void set_result(const Decimal& v) { move_unsigned(result, sizeof result, 0, v); }
  Decimal result_value() const { return read_unsigned(result, sizeof result, 0); }
  std::string return_code() const { return std::string(code, 2); }
  std::string message_text() const { return std::string(message, sizeof message); }
};

void PATIENT_PRIOR_INVOICES_R(Request& req, DiscountVoucherBlock& block);

}  // namespace ips::routines
