// consult-billing-batch-EXA: the result of one examination line of a voucher
// from the patient's evolution notes.  A line whose result already reads 40
// or 50 is answered at once.  Otherwise the notes of the voucher's patient
// (one file a year, KQ-HCEVOyy.S17) from three months before the voucher
// date on are read, those of that date's year first when it is not the
// current year, then those of the current year; the first note of kind "1"
// that bills the examination (an order entry holding its code and five
// blanks) and gives a value is the result: for the occult-blood test
// "907008" the entry's result code ("1", "4": 0050; "2", "3": 0040; any other
// gives none), for any other code its four result digits.  The value goes
// into the line's result and the block, and the voucher is rewritten
// through the handle it was read with for update, and committed.
//
// Call block: return code (2) and message (100), written only on a failure
// (the caller presets "00"); the server prefix (30) and the company
// directory (30); the voucher key (9); the line (3 digits); the examination
// code (6); the result (4 digits, written only when one is found).  A file
// failure (a missing evolution file of a pass among them): the status
// (second character made a digit) and the failing file's full name.
#pragma once

#include <string>

#include "frame/frame.h"

namespace ips::routines {

struct ConsultBillingBatchExaBlock {
  char code[2];
  char message[100];
  char server[30];
  char directory[30];
  char voucher_key[9];
  char line[3];
  char service[6];
  char result[4];

  ConsultBillingBatchExaBlock();  // blanks, code "00", result "0000"
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 100); }
};

void CONSULT_BILLING_BATCH_EXA(Request& req, ConsultBillingBatchExaBlock& block);

// Three months before `date` (YYYYMMDD), the day kept (20210531 gives
// 20210231, 20210215 gives 20201115).
std::string examination_window_start(std::string_view date);

}  // namespace ips::routines
