// prevention-report-build-E: a pregnant patient's prenatal-care dates from
// her consultation vouchers of the nine months up to a reference date.  The
// vouchers of class 7 with purpose 06 in the window, in the eight class files
// by patient: a prenatal control on line 1 (890201, 890301, 890302, 890305
// with a pregnancy code 1 to 3) is a first visit ("S" mark or 890201) that
// moves the first control earlier, or a follow-up that moves the last control
// later, and counts once; a nutritionist's (8) or psychologist's (7) voucher
// moves that consultation date later; a lactation counselling code on lines
// 1 to 10 moves the lactation date later.  The count starts from "000" on
// every call.  It reads only.
//
// Call block: return code (2) and message (100), written only on a failure
// (the caller presets "00"); the server prefix (30) and the company
// directory (30); the patient (15) and the reference date (8); then, in and
// out, the first control (8), the last control (8), the count (3, out), the
// nutrition (8), psychology (8) and lactation (8) dates.  A file failure
// (a missing class file too): the status and the failing file's full name;
// the dates keep what the routine had set so far.
#pragma once

#include <string>

#include "frame/frame.h"

namespace ips::routines {

namespace statutory {
class ClassFiles;
}

struct PreventionReportBuildEBlock {
  char code[2];
  char message[100];
  char server[30];
  char directory[30];
  char patient[15];
  char reference[8];
  char first_control[8];
  char last_control[8];
  char control_count[3];
  char nutrition[8];
  char psychology[8];
  char lactation[8];

  PreventionReportBuildEBlock();  // blanks, code "00"
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 100); }
};

// `open`: the class files a walk over many patients keeps open across its
// calls (positioned again on each call); without it the call opens and
// closes them itself.
void PREVENTION_REPORT_BUILD_E(Request& req, PreventionReportBuildEBlock& block, statutory::ClassFiles* open = nullptr);

}  // namespace ips::routines
