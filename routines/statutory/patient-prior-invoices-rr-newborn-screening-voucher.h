// patient-prior-invoices-RR: the newborn screening voucher of a patient's
// invoice.  Through the eight voucher class files in digit order, the
// patient's vouchers (alternate key 5) on the given invoice of class 2 or 7
// whose first line's code is "904903", "904904", "993503" or "993102" are
// looked for: the first of each file gives its service date (a later file's
// replacing an earlier one's) and has patient-prior-invoices-R2 look up the
// invoice's patient under five days old.  No file holds a voucher of the
// patient: the age becomes " 000".
//
// Call block: return code (2) and message (100), written only on a failure
// (the caller presets "00"); the server prefix (30) and the company
// directory (30); the invoice key (7) and the patient (15); the newborn's
// age (4) and identification (15) (the caller presets blanks: a blank
// identification means none was found) and the service date of the match
// (8).  A file failure: the status (second character made a digit) and the
// failing file's full name; a failure of R2 comes back as R2 gave it.
#pragma once

#include <string>

#include "frame/frame.h"

namespace ips::routines {

struct PatientPriorInvoicesRrBlock {
  char code[2];
  char message[100];
  char server[30];
  char directory[30];
  char invoice[7];
  char patient[15];
  char newborn_age[4];
  char newborn_id[15];
  char match_date[8];

  PatientPriorInvoicesRrBlock();  // blanks, code "00", match date zeros
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 100); }
  std::string age() const { return std::string(newborn_age, 4); }
  std::string newborn() const { return std::string(newborn_id, 15); }
  std::string date() const { return std::string(match_date, 8); }
};

void PATIENT_PRIOR_INVOICES_RR(Request& req, PatientPriorInvoicesRrBlock& block);

}  // namespace ips::routines
