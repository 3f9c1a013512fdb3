// patient-prior-invoices-N2: the two period dates of one invoice header.
// Reads the company record (its first record; nothing of it is used) and
// the invoice header (ARCHIVO-NUMERACION) of the invoice key, and hands back
// the header's period start and end (offsets 131 and 139, YYYYMMDD, as
// stored, blank or zero ones too).  An invoice without a header gives both
// dates as "00000000".  The users, newborns and stays step takes them as the
// upper bounds of a stay's admission and discharge dates.
//
// Seven parameters by reference: server prefix (30) and company directory
// (35), return code (2) and message (70), the invoice key (7), the first and
// the second date (8 each).  The caller sets the code to "00" and the message
// to blanks; a file failure puts the file's status there (its second
// character made a digit) and the file's label ("NOM-USUAR-ECBL-LNK" for the
// company file, "NOM-NUMER-LNK" for the headers) and returns at once.  Only
// reads; every file is closed on every road.
#pragma once

#include <string>
#include <string_view>

#include "vocabulary/fixed.h"
#include "frame/frame.h"

namespace ips::routines {

struct InvoiceDatesBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char invoice[7];
  char first_date[8];
  char second_date[8];

  InvoiceDatesBlock();  // blanks, code "00"
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_invoice(std::string_view s) { move_text(invoice, sizeof invoice, s); }
  std::string return_code() const { return std::string(code, 2); }
  std::string message_text() const { return std::string(message, sizeof message); }
  std::string first() const { return std::string(first_date, 8); }
  std::string second() const { return std::string(second_date, 8); }
  // The code read as a two-digit number (blanks and NULs as zero) is above zero.
  bool failed() const;
};

void PATIENT_PRIOR_INVOICES_N2(Request& req, InvoiceDatesBlock& block);

}  // namespace ips::routines
