// e-bill-data-prep as a linked routine: the preparation of the e-invoice
// work file of one invoice, or of every invoice of a remittance, for the
// endpoints that send electronic invoices themselves.  The endpoint of the
// same name runs the same preparation (one source,
// endpoints/20-electronic-invoice/e-bill-data-prep.cpp).
//
// Nine parameters by reference: server prefix (30) and company directory
// (35), from which every file name is built; return code (2) and message
// (70), written only on a failure (the caller presets "00" and blanks): a
// file's status and the first 70 characters of its name, "01" with
// "e-bill-data-prep-ENV" for a remittance or "NO EXISTE NUM" for an invoice
// header that is not there, "08" with "e-bill-data-prep-SALUD" when no
// voucher has the invoice's key or a later one; the mode ("2" every invoice
// of the remittance, anything else one invoice), the operator code (4, in the
// work file's name), the remittance number (6), the invoice key (7) and the
// path piece (9) of the control record.  No session check and no answer; the
// routine closes every file it opened, on every road, and gives no name
// back.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct EBillDataPrepBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char mode[1];
  char op[4];
  char remittance[6];
  char invoice[7];
  char path_piece[9];

  EBillDataPrepBlock();  // blanks, code "00"
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_mode(std::string_view s) { move_text(mode, sizeof mode, s); }
  void set_operator(std::string_view s) { move_text(op, sizeof op, s); }
  void set_remittance(std::string_view s) { move_text(remittance, sizeof remittance, s); }
  void set_invoice(std::string_view s) { move_text(invoice, sizeof invoice, s); }
  void set_path_piece(std::string_view s) { move_text(path_piece, sizeof path_piece, s); }
  std::string return_code() const { return std::string(code, 2); }
  std::string failure_message() const { return std::string(message, 70); }
};

void E_BILL_DATA_PREP(Request& req, EBillDataPrepBlock& block);

}  // namespace ips::routines
