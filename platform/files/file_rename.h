// Renaming a sequential file of the record-file runtime: a file written under
// a name of its own and given its real name when complete, so that a reader
// finds either no file (or the earlier one) or the whole new one.
#pragma once

#include <string_view>

#include "platform/files/file_types.h"

namespace ips::files {

// Gives the file `from` the name `to` in one step of the file system (a file
// already under `to` is replaced).  Within a request: a file the request has
// no handle open on (else "41").  "35" when `from` names no file, "37" when
// the system refuses, "30" otherwise.
Status rename_file(std::string_view from, std::string_view to);

}  // namespace ips::files
