// history-consult-billing-O: the consultation-billing batch's own road for
// completing one consultation voucher from the patient's history folios and
// evolution notes of the voucher's date (the batch sends a voucher here
// when its operator asks for it with "S").  It differs from the main road
// (history-consult-billing) at most steps:
//   - folios and notes are taken only of the voucher date itself (no window,
//     not the attention date), the evolution files are those of its year;
//   - the professional check applies to folios from 1 December 2013 on and to
//     notes from 1 November 2013 on; unit "01" restricts folios and notes
//     alike;
//   - no screening, vision, laboratory, blood pressure or development-scale
//     values are carried;
//   - a folio's external cause replaces the voucher's when it differs; a
//     note never carries one; the pregnancy status is never defaulted to
//     "4" or "9";
//   - its own default-diagnosis rules (Z018, Z124, Z012, K055, Z532), in
//     their own order.
// It shares with the main road the names, the summaries, the specialty and
// detail-file rules and the diagnosis merge (routines/clinical-billing/clinical-billing-rules.h).
//
// Five parameters by reference: server prefix (30), company directory (30),
// return code (2) and message (70), written only on a failure ("01" /
// "NO EXISTE FACT" for a missing voucher, the file status and the file's tag
// after a file error), and the voucher key (9).  Each call starts from fresh
// working storage and closes every file it opened, also after a failure.
//
// Settings: consult-default-diagnosis-client (client A),
// consult-batch-history-purpose-clients, consult-batch-evolution-purpose-clients.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct HistoryConsultBillingOBlock {
  char server[30];
  char directory[30];
  char code[2];
  char message[70];
  char voucher_key[9];

  HistoryConsultBillingOBlock();  // all blank
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_voucher_key(std::string_view s) { move_text(voucher_key, sizeof voucher_key, s); }
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 70); }
};

void HISTORY_CONSULT_BILLING_O(Request& req, HistoryConsultBillingOBlock& block);

}  // namespace ips::routines
