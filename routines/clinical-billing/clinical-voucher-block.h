// The call block of the routines that complete a consultation voucher from
// the clinical records (history-consult-billing, dental-consult-billing):
// seven parameters by reference.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "vocabulary/fixed.h"
#include "routines/call-block.h"

namespace ips::routines {

struct ClinicalVoucherBlock {
  char server[30];          // "\\SERVER\SHARE"
  char directory[35];       // "\EMPRESA"
  char code[2];             // return code: the caller presets "00"
  char message[70];         // written only on a failure
  char voucher_key[9];
  char notice_code[2];      // history-consult-billing's missing professional: "01",
  char notice_message[35];  // "NO EXISTE PROFESIONAL"

  ClinicalVoucherBlock() {  // blanks, code "00"
    blank_block(*this);
  }
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_voucher_key(std::string_view s) { move_text(voucher_key, sizeof voucher_key, s); }
  void reset() { reset_return(*this); }  // code "00", message blank
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 70); }
  std::string notice() const { return std::string(notice_code, 2) + std::string(notice_message, 35); }
};

}  // namespace ips::routines
