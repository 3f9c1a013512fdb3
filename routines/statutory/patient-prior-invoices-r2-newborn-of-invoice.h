// patient-prior-invoices-R2: the patient under five days old of an invoice.
// Through the eight voucher class files in digit order, and within each in
// invoice-key order, the first voucher of the invoice whose patient is in
// the patient file and whose age is in days and below 5 gives its age field
// (unit and three digits) and its patient.  No file holds a voucher of the
// invoice: the age becomes " 000".  The patient file is named from the
// company record's third-party file name, "KQ-ARCHTER.DAT" made
// "KQ-PACIE.DAT", under the server prefix.
//
// Call block: return code (2) and message (100), written only on a failure
// (the caller presets "00"); the server prefix (30) and the company
// directory (30); the invoice key (7); the age (4) and the patient (15)
// found, written only on a find (or the " 000").  A file failure: the
// status (second character made a digit) and the failing file's full name.
#pragma once

#include <string>

#include "frame/frame.h"

namespace ips::routines {

struct PatientPriorInvoicesR2Block {
  char code[2];
  char message[100];
  char server[30];
  char directory[30];
  char invoice[7];
  char newborn_age[4];
  char newborn_id[15];

  PatientPriorInvoicesR2Block();  // blanks, code "00"
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 100); }
};

void PATIENT_PRIOR_INVOICES_R2(Request& req, PatientPriorInvoicesR2Block& block);

}  // namespace ips::routines
