// prenatal-followup-report-B: writes the prenatal, delivery and child
// follow-up submission file from the report's work file (ARCHIVO-RESOL2175).
// A first pass deletes the records of kinds "3" and "4" without a month in
// their consultation date and counts the rest; then the file
// "REC165ATGE" + period end + "NI00" + the 10-digit tax number + ".TXT" of
// the export folder gets the control line and one line per record in key
// order (kind "2" first), joined with the patient.  The name comes back with
// a leading backslash.
//
// Call block: server prefix (30), company directory (35), return code (2)
// and message (70), written only on failure (the caller presets "00" and
// blanks), an item the routine does not read (4), the work file's full name
// (100), the period start and end (8 each) and the file's name (37).
// Failures: the file status (second character made a digit) with
// "NOM-USUAR-ECBL-LNK" for the company file or the failing file's name;
// "23" with the work file's name when no record is left (no file is made).
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct PrenatalFollowupReportBBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char unused[4];
  char work_file[100];
  char start[8];
  char end[8];
  char file_name[37];

  PrenatalFollowupReportBBlock();  // blanks, code "00"
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 70); }
  std::string name() const { return std::string(file_name, 37); }
};

void PRENATAL_FOLLOWUP_REPORT_B(Request& req, PrenatalFollowupReportBBlock& block);

}  // namespace ips::routines
