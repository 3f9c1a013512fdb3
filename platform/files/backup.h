// A copy of a whole data root, taken while a host may be serving it.  Each
// indexed file is copied through the storage engine's online backup, so the
// copy of a file holds exactly the transactions committed when its copy
// began, journal included; sequential files are copied as they stand.  Files
// are copied one after the other: a change that touches two files may be in
// the copy of one and not yet in the other (stop the host for a copy that is
// consistent across files).
#pragma once

#include <string>
#include <vector>

namespace ips::files {

struct BackupReport {
  long indexed = 0;                  // indexed files copied
  long plain = 0;                    // other files copied
  std::vector<std::string> failed;   // "path: why", one per file not copied
};

// Copies the local folder `root` into `dest`, which must not exist yet (or
// be an empty folder) and must not lie inside `root`.  Returns false with
// *error set when it cannot begin; files that fail are listed in the report.
bool backup_root(const std::string& root, const std::string& dest, BackupReport* report, std::string* error);

}  // namespace ips::files
