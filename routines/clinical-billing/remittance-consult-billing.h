// remittance-consult-billing: the consultation codes of an invoice's
// vouchers completed from the clinical records before the invoice's RIPS
// lines are written.  Every voucher of the invoice whose first line is a
// service ("S..."), that is a surgery voucher, or whose procedure needs a
// diagnosis goes to dental-consult-billing (dental specialties and dental
// consultation codes) or history-consult-billing, which rewrite it.
//
// Five parameters by reference: server prefix (30), company directory (35),
// return code (2) and message (70), written only on a failure (a file's
// status and label, or a billing routine's code with "dental-consult-billing"
// or the history routine's own message), and the invoice key (7).  An
// invoice without vouchers is no failure.  Every file is closed on every road.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct ConsultBillingBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char invoice[7];

  ConsultBillingBlock();  // blanks, code "00"
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_invoice(std::string_view s) { move_text(invoice, sizeof invoice, s); }
  std::string return_code() const { return std::string(code, 2); }
  std::string message_text() const { return std::string(message, sizeof message); }
};

void REMITTANCE_CONSULT_BILLING(Request& req, ConsultBillingBlock& block);

}  // namespace ips::routines
