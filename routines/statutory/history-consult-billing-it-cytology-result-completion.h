// history-consult-billing-IT: the cytology result of a voucher line from
// the patient's evolution notes (one file a year, KQ-HCEVOyy.S17): those of
// the voucher's year, then, for a voucher of an earlier year, those of the
// current year.  The first note of the patient dated on or after the voucher
// date, of kind "4", whose result character is "1" to "9" or "A" to "I" and
// whose sample-quality character is "1" to "4", is the reading: the result
// codes become 001 to 009 or 010 to 018 and 001 to 004, the result character
// goes to byte 70 of the voucher line and the quality character to voucher
// byte 14817, and the voucher is rewritten through the handle it was read
// with for update, and committed.  A note whose result is valid but whose
// quality is not leaves its result code in the first three digits.
//
// Call block: return code (2) and message (100), written only on a failure
// (the caller presets "00"); the server prefix (30) and the company
// directory (30); the voucher key (9); the result codes (6: the result and
// the sample quality, three digits each); the voucher line (3 digits).  A
// file failure: the status (second character made a digit) and the failing
// file's full name.
#pragma once

#include <string>

#include "frame/frame.h"

namespace ips::routines {

struct HistoryConsultBillingItBlock {
  char code[2];
  char message[100];
  char server[30];
  char directory[30];
  char voucher_key[9];
  char results[6];
  char line[3];

  HistoryConsultBillingItBlock();  // blanks, code "00"
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 100); }
  std::string result_codes() const { return std::string(results, 6); }
};

void HISTORY_CONSULT_BILLING_IT(Request& req, HistoryConsultBillingItBlock& block);

}  // namespace ips::routines
