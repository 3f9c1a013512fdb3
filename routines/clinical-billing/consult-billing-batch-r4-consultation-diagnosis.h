// consult-billing-batch-R4: a patient's consultation diagnosis.  Given a
// service voucher of the company's single voucher file
// ("\CONTROL\KQ-FACSA.DAT"), it looks through the vouchers of the same
// patient, in the order of the patient key, for the first consultation: a
// voucher of class 1, 5 or 7 whose first line's code begins with "89" and
// whose diagnosis is not blank, and returns that diagnosis.  A voucher of
// class 2 or 3 returns at once, with no file opened.  The company
// configuration is read first, as every routine of the convention does.
//
// Six parameters by reference: server prefix (30), company directory (35),
// return code (2) and message (70), written only on a file failure (the
// status, and "NOM-USUAR-ECBL-LNK-consult-billing-batch-R4" for the company
// file or "NOM-SALUD-consult-billing-batch-R4" for the voucher file), the
// voucher key (9) and the diagnosis (4), written only when one is found.
// The caller presets the return code and the diagnosis.  A failure closes
// the files.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct ConsultDiagnosisBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char voucher_key[9];
  char diagnosis[4];

  ConsultDiagnosisBlock();  // blanks, code "00"
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_voucher_key(std::string_view s) { move_text(voucher_key, sizeof voucher_key, s); }
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 70); }
  std::string found_diagnosis() const { return std::string(diagnosis, 4); }
};

void CONSULT_BILLING_BATCH_R4(Request& req, ConsultDiagnosisBlock& block);

}  // namespace ips::routines
