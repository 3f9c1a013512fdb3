// rips-service-files-write: the service lines of one invoice of a RIPS
// export appended to the consultation (AC), procedure (AP), emergency (AU),
// medicine (AM) and other-service (AT) files of the remittance, with the
// users, hospital-stay and inconsistency work records they bring and the
// invoice's concept totals.  rips-services-export calls it once per
// transaction of its work file, under the remittance lock.
//
// One call, one invoice: the negative line values of the invoice's vouchers
// are gathered first (each netted once, into the first line reported under
// its key), then the vouchers are read in invoice-key order, checked (the
// first finding of a voucher is the one kept; no check leaves a line out)
// and routed line by line to the writers; at the end the drug work file
// gives the AM lines and the supply AT lines, and the lines this call
// appended to AT and AM are scanned for negative values.
//
// The block is the routine's 43 positions, all by reference.  The return
// code and the message are written only on a failure (the caller presets
// "00" and blanks): a file's status and its label, "01" and a message of
// the routine's own checks, or a called routine's code and message.  Every
// file the call opens is closed before it returns, on every road; a missing
// RIPS text file or work file lets the open pass and the first operation on
// it fails.  Nothing the call keeps carries over to the next one.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct RipsServiceBlock {
  char server[30];          // 1
  char directory[35];       // 2: the company directory ("\" and the folder)
  char code[2];             // 3
  char message[100];        // 4
  char unused_5[1];         // 5
  char unused_6[1];         // 6
  char invoice[7];          // 7: the invoice key
  char provider[12];        // 8: the provider code
  char remittance[6];       // 9
  char concepts[280];       // 10: 14 entries, a count S9(6)V99 and a value S9(12)
  char reported_key[7];     // 11: the alternate invoice key of the transaction
  char tariff_code[1];      // 12: "S" = a tariff's alternate code replaces the procedure code
  char class_option[1];     // 13: "1", "2" or any other
  char supply_units[1];     // 14: "S" / "N", the supply unit value rule
  char rounding[12];        // 15: S9(12), the supply rounding adjustment
  char negatives[12];       // 16: S9(12)
  char unused_17[1];        // 17
  char drug_code_kind[1];   // 18: 1 formulary, 2 ATC, 3 CUM
  char header_auth[1];      // 19: "S" = the invoice header's authorization
  char use_reported[1];     // 20: "S" = report the alternate invoice key
  char consult_diag[1];     // 21: "S" = diagnoses of the invoice's consultation
  char unused_22[12];       // 22: the provider code again
  char pos_detail[1];       // 23: "S" = unit, form, strength of plan drugs
  char atc_short[1];        // 24: "S" = seven-character ATC code
  char branch[2];           // 25: a branch, or "**"
  char recorded_dates[1];   // 26: "S" = the admission date as recorded
  char line_detail[1];      // 27: "S" = surgery vouchers line by line
  char per_unit[1];         // 28: "S" = one line per unit
  char round_values[1];     // 29: "S" = values rounded to whole pesos
  char services_total[12];  // 30: S9(12)
  char no_batch_key[1];     // 31: "S" = no batch key in the drug work file
  char minor_switch[1];     // 32: "S" = a minor without identification reported as the invoice's patient
  char unit_decimals[1];    // 33: "S" = medicine unit values with two decimals
  char separator[1];        // 34: "S" = a separator in the invoice number
  char operator_code[4];    // 35
  char path_piece[9];       // 36
  char activity[35];        // 37
  char voucher[9];          // 38
  char professional[50];    // 39
  char missing_diag[6];     // 40
  char drug_key[59];        // 41
  char drug_value[12];      // 42: S9(12)
  char drug_quantity[7];    // 43

  RipsServiceBlock();  // blanks, code "00", the numbers zero
  void set(char* field, size_t width, std::string_view s) { move_text(field, width, s); }
  std::string return_code() const { return std::string(code, 2); }
  std::string message_text() const { return std::string(message, sizeof message); }
  // The concepts, totals and the services total set to zero.
  void zero_totals();
};

void RIPS_SERVICE_FILES_WRITE(Request& req, RipsServiceBlock& block);

}  // namespace ips::routines
