// consult-billing-batch-R: the result interpretations of a voucher's
// examinations.  For the voucher's patient it reads the evolution notes of
// the year file of the voucher date backwards, from the highest folio under
// the company's folio prefix (company code 136, "00" when blank) down, and
// takes those of types "1" and "2" dated in the month that ends on the
// attention date (the same day of the month before, the month lowered) that
// carry results.  Each of the voucher's first ten lines whose procedure is an
// examination (setting examination-interpretation-procedures) takes the
// interpretation code "1" to "8" of the first such note that gives one for
// its procedure (within one note, the last item that names it).  Lines 11 to
// 140 are never marked; nothing is priced or recoded.
//
// When a line was marked the voucher is read again for update, only the
// marks of lines 1 to 10 are set on it and it is rewritten, so that what
// another request changed in it meanwhile stays.
//
// Six parameters by reference: server prefix (30), company directory (30),
// return code (2) and message (70), written only on a failure ("01" /
// "NO EXISTE FACT" for a voucher missing at its read or at the rewrite, the
// file status and the file's tag after a file error), the voucher key (9) and
// one item of the batch's request (4) that is not read.  Each call closes
// every file it opened, also after a failure.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct ConsultBillingBatchRBlock {
  char server[30];
  char directory[30];
  char code[2];
  char message[70];
  char voucher_key[9];
  char request_item[4];

  ConsultBillingBatchRBlock();  // all blank
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_voucher_key(std::string_view s) { move_text(voucher_key, sizeof voucher_key, s); }
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 70); }
};

void CONSULT_BILLING_BATCH_R(Request& req, ConsultBillingBatchRBlock& block);

}  // namespace ips::routines

namespace ips::clinical_billing {

// The first date of the interpretations' window: the attention date with its
// month lowered by one (January to December of the year before), the day
// kept (it may name a day that does not exist; it is only compared).
std::string interpretation_window_start(std::string_view attention_date);

}  // namespace ips::clinical_billing
