// patient-prior-invoices-CA: the diagnoses of the patient's consultation on
// an invoice.  Looks through the company's voucher files 0 to 7 for the
// patient's first voucher of the invoice of class 5 or 7 whose first line
// is a consultation ("89...") and that has a principal diagnosis, and
// returns its principal and two related diagnoses and its diagnosis type.
// When the last file holds no voucher of the patient the four come back
// blank; when no voucher qualifies otherwise they keep the caller's values.
//
// Ten parameters by reference: server prefix (30), company directory (35),
// return code (2) and message (35), written only on a file failure (the
// status, and "NOM-USUAR-ECBL-LNK" or "NOM-SALUD"), the invoice key (7), the
// patient identification (15), the principal diagnosis, related diagnoses 1
// and 2 (4 each) and the diagnosis type (1).  Every file is closed on every
// road.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"
#include "routines/rips/diagnoses-block.h"

namespace ips::routines {

struct PriorConsultationBlock : DiagnosesFields<PriorConsultationBlock> {
  char server[30];
  char directory[35];
  char code[2];
  char message[35];
  char invoice[7];
  char patient[15];
  char diagnoses[3][4];
  char type[1];

  PriorConsultationBlock();  // blanks, code "00"
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_invoice(std::string_view s) { move_text(invoice, sizeof invoice, s); }
  void set_patient(std::string_view s) { move_text(patient, sizeof patient, s); }
};

void PATIENT_PRIOR_INVOICES_CA(Request& req, PriorConsultationBlock& block);

}  // namespace ips::routines
