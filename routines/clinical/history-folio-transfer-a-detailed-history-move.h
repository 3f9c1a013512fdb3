// history-folio-transfer-A: the detailed clinical history of one folio moved
// to another patient and folio.  The detailed history is spread over files
// by the last character of the patient identifier (the server prefix and
// "\PROG\DATOS\KQ-HCDETA-X.S17", "X" that character); the routine reads the
// origin patient's file through one handle and writes the destination
// patient's through another (the same file when both identifiers end alike).
// Each record of the origin folio is written under the destination patient
// and folio (its other key characters and bytes as they are) before it is
// deleted under its origin key; a record whose destination key is taken
// stays where it is.
//
// Eight parameters by reference: the return code (2) and the message (70),
// both left as the caller set them when the move is complete, else the
// failing handle's status and the first 70 characters of its file's name;
// the server prefix (30), the directory value (30, not used), the origin
// patient (15) and folio (8), the destination patient (15) and folio (8).
#pragma once

#include <string_view>

#include "frame/frame.h"
#include "routines/call-block.h"

namespace ips::routines {

struct HistoryFolioTransferABlock {
  char code[2];
  char message[70];
  char server[30];
  char directory[30];
  char origin_patient[15];
  char origin_folio[8];
  char destination_patient[15];
  char destination_folio[8];

  HistoryFolioTransferABlock() { blank_block(*this); }
  template <size_t N>
  static void set(char (&field)[N], std::string_view value) {
    move_text(field, N, value);
  }
  bool ok() const { return code[0] == '0' && code[1] == '0'; }
};

void HISTORY_FOLIO_TRANSFER_A(Request& req, HistoryFolioTransferABlock& block);

// The detailed-history file of a patient: the server prefix followed by
// "\PROG\DATOS\KQ-HCDETA-X.S17" with "X" the identifier's last character.
NameField detailed_history_name(std::string_view server, std::string_view patient);

}  // namespace ips::routines
