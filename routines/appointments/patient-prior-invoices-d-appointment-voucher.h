// patient-prior-invoices-D: whether an appointment's service voucher exists
// and counts.  The voucher of the appointment's date (the voucher's second
// date) and number is looked for among the patient's vouchers in the
// company's voucher class files "\CONTROL\KQ-FACSA-0.DAT" to "-7.DAT", in
// that order, until one holds it or all eight are searched (a patient's
// vouchers of other dates lie in any of them).  Found: its third party, the
// invoiced indicator ("0" when it carries an invoice number above zero, else
// "1") and, unless its state is 2, the attention state "F".  Not found, the
// patient having other vouchers: the outputs as the caller set them.  No
// voucher of the patient in any file: third party blank, invoiced "0",
// attention blank.  Identifications
// of digits only below 100 are not looked up.  Every call settles the
// lookup (found indicator "1").
//
// Eleven parameters by reference: server prefix (30), company directory
// (35, a backslash first), return code (2, "00" on entry; a file's status
// after its failure) and message (70, the first 70 characters of the
// failing file's name), voucher number (6), patient (15), third party (10,
// out), date (8), invoiced (1, out), attention state (1, in and out), found
// (1, out).
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct AppointmentVoucherBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char voucher[6];
  char patient[15];
  char third_party[10];
  char date[8];
  char invoiced[1];
  char attention[1];
  char found[1];

  AppointmentVoucherBlock();  // blanks, code "00"
};

void PATIENT_PRIOR_INVOICES_D(Request& req, AppointmentVoucherBlock& block);

}  // namespace ips::routines
