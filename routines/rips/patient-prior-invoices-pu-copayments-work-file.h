// patient-prior-invoices-PU: the copayments of an invoice into the
// copayment work file of a RIPS export (ARCHIVO-COPAGOS), one record per
// invoice and patient.  Walks the invoice's service vouchers (the company's
// voucher file, on the invoice key); a voucher of class 1, and one whose
// first line has a quantity but no value, is passed over.  Every other
// voucher gets its invoice-and-patient record: a positive copayment is added
// to the type-1 total (copayment type "1") or the type-2 total (any other
// type, blank included); a voucher without copayment makes the record with
// zero totals when it is not there yet.  Totals keep ten digits.
//
// Six parameters by reference: server prefix (30), data directory (30),
// return code (2) and message (20), written only on a file failure (the
// status, and "NOM-USUAR-ECBL-LNK", "NOM-SALUD" or "NOM-COPA"), the invoice
// key (7) and the copayment work file's name (35).  A copayment file that
// does not exist is reported at its first read, not at its opening.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct CopaymentBlock {
  char server[30];
  char directory[30];
  char code[2];
  char message[20];
  char invoice[7];
  char copayments[35];

  CopaymentBlock();  // blanks
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_invoice(std::string_view s) { move_text(invoice, sizeof invoice, s); }
  void set_copayments(std::string_view s) { move_text(copayments, sizeof copayments, s); }
  std::string return_code() const { return std::string(code, 2); }
  std::string message_text() const { return std::string(message, sizeof message); }
};

void PATIENT_PRIOR_INVOICES_PU(Request& req, CopaymentBlock& block);

}  // namespace ips::routines
