// prevention-report-build-E-21: the prenatal care dates of a patient, for the
// rows of the 2021 Resolution 4505 work file.  The company configuration file
// is opened, its first record read and the file closed (a presence check);
// then, through the eight voucher class files in digit order, the patient's
// vouchers (alternate key 5) of class 7 with purpose 06 whose attention date
// lies in the nine months up to the reference date (the start keeps the day:
// 20211130 gives 20210230, a value compared as text only) move four dates:
//   first prenatal control  lowered to the earliest control consultation on
//                           line 1 ("890201", "890301", "890302", "890305" with
//                           pregnancy state 1 to 3) that is a first one
//                           ("890201", or the first-time mark "S"); a date
//                           whose month digits read zero is filled;
//   last prenatal control   raised to the latest other control consultation;
//   psychology              raised to the latest voucher of personnel "7";
//   breastfeeding           raised to the latest voucher with a counselling
//                           code ("A10003", "990223", "99020103", "99020403",
//                           "99020106", "99020406") on lines 1 to 10.
// Each date so ends as the minimum or maximum of the qualifying vouchers'
// dates and the value passed in.
//
// Call block: return code (2) and message (100), written only on a failure
// (the caller presets "00"): the status (second character made a digit) and
// the failing file's full name; the dates moved before it keep their values,
// and the later class files are not read.  Then the server prefix (30), the
// company directory (30), the patient (15), the reference date (8) and the
// four dates (8 each, in and out).
#pragma once

#include <string>

#include "frame/frame.h"

namespace ips::routines {

namespace statutory {
class ClassFiles;
}

// The call's own block, field by field as its callers pass it (it begins as the E block does; each keeps its layout).
struct PreventionReportBuildE21Block {
  char code[2];
  char message[100];
  char server[30];
  char directory[30];
  char patient[15];
  char reference[8];
  char first_prenatal[8];
  char last_prenatal[8];
  char psychology[8];
  char breastfeeding[8];

  PreventionReportBuildE21Block();  // blanks, code "00"
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 100); }
};

// `open`: the class files a walk over many patients keeps open across its
// calls (positioned again on each call); without it the call opens and
// closes them itself.
void PREVENTION_REPORT_BUILD_E_21(Request& req, PreventionReportBuildE21Block& block, statutory::ClassFiles* open = nullptr);

}  // namespace ips::routines
