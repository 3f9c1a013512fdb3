// prenatal-followup-report-VA: the latest date within a period on which a
// patient was given one of eight contraceptive articles on a drug voucher.
// Every voucher of the patient in the eight voucher class files is
// examined: a drug voucher (class 0) of the period, with a line in its
// first three, whose lines 1 to 30 carry one of the articles gives its
// voucher date, and the latest such date is the result ("00000000" when
// none).
//
// Call block: server prefix (30), company directory (35), return code (2)
// and message (70), written only on failure (the caller presets "00" and
// blanks), the patient (15), the period's first and last dates (8 each) and
// the result (8).  A file failure sets the status (second character made a
// digit) and "NOM-USUAR-ECBL-LNK" for the company file or the first 70
// characters of the voucher file's name; every file is closed.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct PrenatalFollowupReportVaBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char patient[15];
  char start[8];
  char end[8];
  char result[8];

  PrenatalFollowupReportVaBlock();  // blanks, code "00", result zeros
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 70); }
  std::string date() const { return std::string(result, 8); }
};

void PRENATAL_FOLLOWUP_REPORT_VA(Request& req, PrenatalFollowupReportVaBlock& block);

}  // namespace ips::routines
