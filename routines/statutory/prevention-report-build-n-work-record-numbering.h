// prevention-report-build-N: the consecutive number of a new record of the
// Resolution 4505 work file within its group (the first nine characters of
// the alternate key: branch, entity, payer-group digit).  It opens the work
// file for input through a handle of its own, which sees the records the
// build has written in this request, and creates the file empty when it is
// missing.  No record of the group: "000001"; otherwise the record at the
// last key not greater than the group followed by "999999" gives its number
// plus one.  A group whose highest number is 999999 is full: the routine
// answers "24" and the work file's name, and no number is given.
//
// Call block: return code (2) and message (100), written only on a failure
// (the caller presets "00"); the work file's full name (100); the record's
// alternate key (15), whose characters 10 to 15 take the number.  A file
// failure: the status (second character made a digit) and the work file's
// full name.
#pragma once

#include <string>

#include "frame/frame.h"

namespace ips::routines {

struct PreventionReportBuildNBlock {
  char code[2];
  char message[100];
  char work_file[100];
  char key[15];

  PreventionReportBuildNBlock();  // blanks, code "00"
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 100); }
  std::string number() const { return std::string(key + 9, 6); }
};

void PREVENTION_REPORT_BUILD_N(Request& req, PreventionReportBuildNBlock& block);

// The numbering of a work file of `layout`, whose alternate key (15 at 24)
// holds the group (9) and the number (6) as the first layout's: the routines
// of the two layouts (prevention-report-build-N, -N-21) are this one.
void number_work_record(Request& req, PreventionReportBuildNBlock& block, const Layout& layout);

}  // namespace ips::routines
