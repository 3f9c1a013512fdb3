// quality-indicator-file-B: writes the quality-indicator submission file
// from the report's work file (ARCHIVO-RESOL256).  A first pass deletes the
// records of categories "3" and "4" and counts the rest; then the file
// "MCA195MOCA" + period end + "NI00" + the 10-digit tax number + "C" + the
// month + ".TXT" of the export folder gets the control line and one line per
// record in key order, joined with the patient: type 2 (or its extended form)
// for category "2", type 6 for category "6", with the type-3 and type-5
// substitutions of the first category-"6" records when their switches are
// "S".  The generic patients ("999", and "000000000000999" of the setting's
// client) give no line.  The name comes back with a leading backslash.
//
// Call block: server prefix (30), company directory (35), return code (2)
// and message (70), written only on failure, the work file's full name
// (100), the period start and end (8 each), the type-3, type-5 and extended
// type-2 switches (1 each) and the file's name (40).  Failures as the other
// statutory writers: the status with "NOM-USUAR-ECBL-LNK" or the file's
// name; "23" with the work file's name when no record is left.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct QualityIndicatorFileBBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char work_file[100];
  char start[8];
  char end[8];
  char type3[1];
  char type5[1];
  char extended[1];
  char file_name[40];

  QualityIndicatorFileBBlock();  // blanks, code "00"
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 70); }
  std::string name() const { return std::string(file_name, 40); }
};

void QUALITY_INDICATOR_FILE_B(Request& req, QualityIndicatorFileBBlock& block);

}  // namespace ips::routines
