// patient-prior-invoices-NU: the patient payments recorded in the service
// vouchers of one invoice.  Walks the company's vouchers on the invoice key:
// the eight class files "\CONTROL\KQ-FACSA-0.DAT" to "-7.DAT" in turn, or,
// in the build that the e-invoice status list and the remittance detail
// report link, the single file "\CONTROL\KQ-FACSA.DAT".  A voucher whose
// class is not 1 and whose first line has a quantity but no value is passed
// over.  Every other voucher's estimated patient payment, when above zero,
// is added to the co-payment sum (payment type "1") or to the
// moderating-fee sum (any other type).  An invoice without vouchers leaves
// both sums as the caller set them in the class-file build; the single-file
// build sets both to zero.
//
// Seven parameters by reference: server prefix (30) and company directory
// (35, all of it read), return code (2, "0 " on entry, a
// file's status after its failure) and message (70, the first 70 characters
// of the failing file's name), the invoice key (7), the moderating-fee sum
// and the co-payment sum (each 14 digits with 2 decimals, signed, added to).
// Writes no file.  The class-file build sets the return code to "0 " at each
// class file it opens, so a success leaves "0 " as well.
#pragma once

#include <string>
#include <string_view>

#include "vocabulary/fixed.h"
#include "frame/frame.h"

namespace ips::routines {

struct VoucherPaymentsBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char invoice[7];
  Decimal moderating_fees{0, 2};
  Decimal copayments{0, 2};

  VoucherPaymentsBlock();  // blanks, sums zero
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_invoice(std::string_view s) { move_text(invoice, sizeof invoice, s); }
  std::string return_code() const { return std::string(code, 2); }
  std::string failure_message() const { return std::string(message, sizeof message); }
};

// Which voucher files the routine reads.
enum class PaymentVoucherFiles { Single, ByClass };

void PATIENT_PRIOR_INVOICES_NU(Request& req, VoucherPaymentsBlock& block,
                               PaymentVoucherFiles files = PaymentVoucherFiles::Single);

}  // namespace ips::routines
