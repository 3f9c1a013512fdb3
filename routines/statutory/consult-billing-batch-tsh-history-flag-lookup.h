// consult-billing-batch-TSH: the congenital hypothyroidism flag of a
// patient's first clinical-history folio (KQ-HCAPER.S17) dated exactly on
// the reference date: the digit at folio offset 1135 (a blank reads "0").
// No folio of that date: the flag is left as the caller had it.  It reads
// only.
//
// Call block: return code (2) and message (100), written only on a failure
// (the caller presets "00"); the server prefix (30) and the company
// directory (30); the patient (15), the reference date (8) and the flag
// (1).  A file failure: the status (second character made a digit) and the
// failing file's full name.
#pragma once

#include <string>

#include "frame/frame.h"

namespace ips::routines {

struct ConsultBillingBatchTshBlock {
  char code[2];
  char message[100];
  char server[30];
  char directory[30];
  char patient[15];
  char date[8];
  char flag[1];

  ConsultBillingBatchTshBlock();  // blanks, code "00", flag "0"
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 100); }
};

void CONSULT_BILLING_BATCH_TSH(Request& req, ConsultBillingBatchTshBlock& block);

}  // namespace ips::routines
