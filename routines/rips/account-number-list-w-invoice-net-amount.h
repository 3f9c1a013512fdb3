// account-number-list-W: an invoice's net amount, for the transactions step
// of the RIPS export by invoice selection: the sum of the invoice header's
// ten value-table amounts and of its thirty-six payment amounts, less its
// base amount, as a signed 14-digit number with two decimals (digits lost
// beyond them; zero is positive).  An invoice that is not there gives zero.
//
// Six parameters by reference: server prefix (30), company directory (35,
// read whole), return code (2) and message (35, of which the first 20 are
// written), both only on a file failure (the status; "NOM-USUAR-ECBL-LNK"
// for the company file, the first 20 characters of the header file's name
// for it), the invoice key (7) and the net amount (14).  The company file is
// opened and its first record read, as a check that the company is there;
// nothing of it is used.  Every file is closed on every road.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"
#include "routines/call-block.h"

namespace ips::routines {

struct NetAmountBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[35];
  char invoice[7];
  char net[14];

  NetAmountBlock() { blank_fields(*this); }  // the return code blank, as the step presets it
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_invoice(std::string_view s) { move_text(invoice, sizeof invoice, s); }
  std::string return_code() const { return std::string(code, 2); }
  std::string message_text() const { return std::string(message, sizeof message); }
  Decimal net_amount() const { return read_signed(net, sizeof net, 2); }
};

void ACCOUNT_NUMBER_LIST_W(Request& req, NetAmountBlock& block);

}  // namespace ips::routines
