// consult-billing-batch-1: completes the weight and height of the service
// vouchers of a date range (the company's single voucher file
// "\CONTROL\KQ-FACSA.DAT") from the patient's clinical record.  For each
// voucher dated from the start to the end date that lacks a weight or a
// height, the patient's history folios (KQ-HCAPER.S17) give the last
// non-zero weight and height (a folio weight above 500.0 is grams: divided
// by 1000 and rounded to one decimal); when they give neither, the
// evolution notes of the start year (KQ-HCEVOyy.S17) do (grams above 500
// give kilograms to one decimal).  A voucher with values found is rewritten
// through the handle it was read with and committed before the next one is
// read; one with nothing found is left as it was.  No module calls it.
//
// Call block: server prefix (30), company directory (30), return code (2)
// and message (70), the start and end dates (8 each) and two parameters the
// routine never reads.  No voucher from the start date on: "01" and
// "NO EXISTE FACT".  A file failure: the status (second character made a
// digit) and the file's tag ("NOM-HCAPE", "NOM-HCEVO", "NOM-DETEVO",
// "NOM-USUAR-ECBL-LNK", "NOM-SALUD"); every file is closed and the vouchers
// rewritten before it stay rewritten.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct ConsultBillingBatch1Block {
  char server[30];
  char directory[30];
  char code[2];
  char message[70];
  char start[8];
  char end[8];
  char unused7[1];
  char unused8[1];

  ConsultBillingBatch1Block();  // blanks, code "00"
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 70); }
};

void CONSULT_BILLING_BATCH_1(Request& req, ConsultBillingBatch1Block& block);

}  // namespace ips::routines
