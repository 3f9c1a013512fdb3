// patient-record-merge-L: the vouchers of an origin patient moved to a
// destination patient in the voucher file it is given, and the results of
// each moved voucher in the electronic laboratory results file given the
// destination.  The patient merge calls it for the one company whose
// laboratory sends its results electronically (the setting
// electronic-lab-tax-number), after it has moved a laboratory voucher.
//
// Nine parameters by reference: the return code (2) and the message (100),
// the full names of the voucher file and of the electronic laboratory
// results file (100 each), the origin and destination patient (15 each), the
// date (8), time (4) and operator (4) of the change stamp.  The return code
// is "00" when every voucher of the origin moved; otherwise the status of the
// failing operation with that file's full name in the message, and the
// routine has stopped there (what moved before stays moved).  A missing
// results file is such a failure ("35") before any voucher moves.
#pragma once

#include <string_view>

#include "frame/frame.h"
#include "routines/call-block.h"

namespace ips::routines {

struct PatientRecordMergeLBlock {
  char code[2];
  char message[100];
  char voucher_file[100];
  char results_file[100];
  char origin[15];
  char destination[15];
  char date[8];
  char time[4];
  char operator_code[4];

  PatientRecordMergeLBlock() { blank_block(*this); }
  template <size_t N>
  static void set(char (&field)[N], std::string_view value) {
    move_text(field, N, value);
  }
  bool ok() const { return code[0] == '0' && code[1] == '0'; }
};

void PATIENT_RECORD_MERGE_L(Request& req, PatientRecordMergeLBlock& block);

}  // namespace ips::routines
