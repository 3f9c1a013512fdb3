// What the two statutory submission files (prenatal-followup-report,
// quality-indicator-file) share before their own scans: the accounting
// control record of the requested folder, and the name of the work file of
// its month.
#pragma once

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

// The server prefix and the company directory of a linked routine's call
// block.
template <class Block>
void routine_prefix(Block& b, std::string_view server, std::string_view directory) {
  move_text(b.server, sizeof b.server, server);
  move_text(b.directory, sizeof b.directory, directory);
}

}  // namespace ips::statutory
