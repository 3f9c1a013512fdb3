// patient-prior-invoices-CB: the external cause of a consultation from the
// patient's clinical history.  Looks through the patient's history folios of
// the given year that belong to the given invoice and returns the external
// cause recorded in the last of them (in key order) that has one; that cause
// is also written into the first voucher of class 5 or 7 of the patient and
// the invoice found in the company's voucher files 0 to 7.  With no such
// folio the cause comes back "00" and no voucher is rewritten.
//
// Eight parameters by reference: server prefix (30), company directory (35),
// return code (2) and message (70), written only on a file failure (the
// caller presets "00" and blanks), the invoice key (7), the patient
// identification (15), the year (4) and the cause found (2).  A failure
// closes the files the routine opened before it returns.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct PatientPriorInvoicesBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char invoice[7];
  char patient[15];
  char year[4];
  char cause[2];

  PatientPriorInvoicesBlock();  // blanks, code "00", cause "00"
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_invoice(std::string_view s) { move_text(invoice, sizeof invoice, s); }
  void set_patient(std::string_view s) { move_text(patient, sizeof patient, s); }
  void set_year(std::string_view s) { move_text(year, sizeof year, s); }
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 70); }
  std::string found_cause() const { return std::string(cause, 2); }
};

void PATIENT_PRIOR_INVOICES_CB(Request& req, PatientPriorInvoicesBlock& block);

}  // namespace ips::routines
