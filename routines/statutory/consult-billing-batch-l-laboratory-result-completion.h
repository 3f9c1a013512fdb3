// consult-billing-batch-L: the creatinine and haemoglobin results of a
// laboratory or prevention voucher (class 2 or 7) completed from the
// patient's clinical-history folios.  Among the voucher's lines 1 to 30 the
// first creatinine line ("903825") and the first haemoglobin line
// ("902207", "902208", "902209", "902211", "902213") are looked for; the
// folios dated from the voucher's service date to two months later (the day
// kept, dates compared as text) give the creatinine (the folio's two digits
// at 1136, a later folio overwriting) and the haemoglobin (the detailed
// history "4040" of the folio, its first three digits; the first found
// ends the scan).  With only a creatinine line the first folio of the
// window is the only one looked at.  Each result above zero goes into its
// line's result value (line offset 66) and the voucher is rewritten through
// the handle it was read with for update, and committed, so that other
// saves of the voucher wait no longer than this call.
//
// Call block: return code (2) and message (100), written only on a failure
// (the caller presets "00"); the server prefix (30) and the company
// directory (30); the voucher key (9); the creatinine and haemoglobin
// results (4 digits each; the caller presets "0000", the routine sets them
// to "0000" when it reads the voucher).  A file failure: the status (second
// character made a digit) and the failing file's full name.
#pragma once

#include <string>

#include "frame/frame.h"

namespace ips::routines {

struct ConsultBillingBatchLBlock {
  char code[2];
  char message[100];
  char server[30];
  char directory[30];
  char voucher_key[9];
  char creatinine[4];
  char haemoglobin[4];

  ConsultBillingBatchLBlock();  // blanks, code "00", results "0000"
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 100); }
};

void CONSULT_BILLING_BATCH_L(Request& req, ConsultBillingBatchLBlock& block);

// The last date of the folio window: two months after `date`, the day kept
// (20211231 gives 20220231).
std::string laboratory_window_end(std::string_view date);

}  // namespace ips::routines
