// What the two statutory submission files (prenatal-followup-report,
// quality-indicator-file) share around their own scans: the accounting
// control record of the requested folder, the name of the work file of its
// month, the files of the scan, and the answer of the file made.
#pragma once

#include <functional>
#include <string_view>

#include "frame/frame.h"
#include "vocabulary/fixed.h"

namespace ips::statutory {

// The first record of "KQ-REGCONT.DAT" in the company folder's requested
// path piece (an empty file is the file's error).
Record control_record(Request& req);

// The work file "RS" + the control year and month + "-" + the company tax
// number's last five characters (the last one made a digit), made the
// request's own in the temp folder; refused when the year and month are no
// safe name piece.
NameField work_file_name(Request& req, const Record& control);

// The files of a scan: the work file (the request's own) and the patients,
// third parties and births the scan reads.
struct ScanFiles {
  File trabajo, pacientes, terceros, nacimientos;
  ScanFiles(Request& req, const Layout& work, const NameField& work_name);
  // The work file emptied (opened for output and closed) and the three
  // masters opened for input; the caller opens the work file for update
  // once its own files are open.
  void open_masters();
  // The vouchers of the request's period ("start-date" to "end-date") of
  // the class files given to `take` ("KQ-1" / "08" when there is none); the
  // three masters closed after.
  void scan(Request& req, const std::function<void(const Record&)>& take);
};

// The answer: the name of the file made, in quotes, as one squeezed line.
void answer_name(Request& req, std::string_view name);

// The server prefix and the company directory of a linked routine's call
// block.
template <class Block>
void routine_prefix(Block& b, std::string_view server, std::string_view directory) {
  move_text(b.server, sizeof b.server, server);
  move_text(b.directory, sizeof b.directory, directory);
}

}  // namespace ips::statutory
