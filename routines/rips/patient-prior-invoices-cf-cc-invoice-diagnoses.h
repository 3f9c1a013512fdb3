// patient-prior-invoices-CF and patient-prior-invoices-CC: the diagnoses of
// another voucher of the same invoice, for a voucher that has none.  Both
// search the company's voucher files 0 to 7, in that order, each from the
// first voucher whose invoice key is not less than the one given and on
// while the invoice is the same, and return the main diagnosis, related
// diagnoses 1 and 2 and the diagnosis type of the first voucher that
// qualifies:
//   CF  a consultation: class 5 or 7, the first line's code "89...", a main
//       diagnosis;
//   CC  a voucher of class 1 or 4 with a main diagnosis.
// When voucher file 7 holds no voucher at or after the invoice the four come
// back blank; when no voucher qualifies otherwise they stay as the caller
// set them.
//
// Nine parameters by reference: server prefix (30), company directory (35),
// return code (2) and message (100 for CF, 35 for CC), written only on a
// file failure (the status, and "NOM-USUAR-ECBL-LNK" for the company file or
// "NOM-SALUD" for a voucher file), the invoice key (7), the three diagnoses
// (4 each) and the type (1).  The company file is named with the whole
// directory, the voucher files with the directory up to its first blank.
// Every file is closed on every road.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "routines/rips/diagnoses-block.h"
#include "routines/call-block.h"

namespace ips::routines {

template <size_t MessageWidth>
struct InvoiceDiagnosesBlock : DiagnosesFields<InvoiceDiagnosesBlock<MessageWidth>> {
  char server[30];
  char directory[35];
  char code[2];
  char message[MessageWidth];
  char invoice[7];
  char diagnoses[3][4];
  char type[1];

  // Every parameter blank, the return code too (the services step's preset;
  // the payer export presets "00" with preset_code).
  InvoiceDiagnosesBlock() { blank_fields(*this); }
  void preset_code(std::string_view c) { move_text(code, 2, c); }
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_invoice(std::string_view s) { move_text(invoice, sizeof invoice, s); }
};

using ConsultDiagnosesBlock = InvoiceDiagnosesBlock<100>;  // patient-prior-invoices-CF
using VoucherDiagnosesBlock = InvoiceDiagnosesBlock<35>;   // patient-prior-invoices-CC

void PATIENT_PRIOR_INVOICES_CF(Request& req, ConsultDiagnosesBlock& block);
void PATIENT_PRIOR_INVOICES_CC(Request& req, VoucherDiagnosesBlock& block);

}  // namespace ips::routines
