// patient-prior-invoices-TS: the newborn of a delivery's invoice.  Looks
// through the invoice's vouchers in the eight voucher class files for a
// voucher of class 7 whose service date (the second date) lies in the period,
// whose patient's age is held in days and whose lines 1 to 30 carry procedure
// "911015" or "902212"; the first such voucher of a file gives its voucher
// date and patient, and a later file's find replaces an earlier one's.
//
// Call block: server prefix (30), company directory (35), return code (2)
// and message (70), written only on failure (the caller presets "00" and
// blanks), the invoice key (7), the period start and end (8 each), and the
// date (8) and patient (15) found, written only on a find (the caller
// presets zeros and blanks).  A file failure sets the status (second
// character made a digit) and "NOM-USUAR-ECBL-LNK" for the company file or
// the first 70 characters of the failing file's name; every file is closed.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct PatientPriorInvoicesTsBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char invoice[7];
  char start[8];
  char end[8];
  char date[8];
  char patient[15];

  PatientPriorInvoicesTsBlock();  // blanks, code "00", date zeros
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 70); }
  std::string found_date() const { return std::string(date, 8); }
  std::string found_patient() const { return std::string(patient, 15); }
};

void PATIENT_PRIOR_INVOICES_TS(Request& req, PatientPriorInvoicesTsBlock& block);

}  // namespace ips::routines
