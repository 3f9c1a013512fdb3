// A copy of a whole data root, taken while a host may be serving it.  The
// root's store, which holds every indexed file, is copied through SQLite's
// online backup in one read of it, so the copy holds exactly the requests
// committed when the copy began, each whole, across every file; a work
// file's own store is copied the same way, and sequential files as they
// stand, one after the other.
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
