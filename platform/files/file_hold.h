// An exclusive hold on one file name, for a stretch of work that must not
// interleave with another request's on the same file: making a missing file
// together with its first records, or writing a line file that another
// request may be writing too.  Requests of this process that hold the same
// name (matched case-insensitively, as Windows names are) take turns; record
// operations and opens of requests that take no hold are not held off.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/record_file.h"

namespace ips::files {

class FileHold {
 public:
  FileHold() = default;
  ~FileHold() { release(); }
  FileHold(const FileHold&) = delete;
  FileHold& operator=(const FileHold&) = delete;

  // Takes the hold on `windows_name`, waiting for another holder at most
  // lock_wait_ms (then "51").  The request's pending writes are committed
  // before it waits.  "00" when held; a name that maps to no local path is
  // held as it is written.
  Status take(std::string_view windows_name);
  // Gives the hold up (nothing when none is held).
  void release();
  bool held() const { return !key_.empty(); }

 private:
  std::string key_;
};

}  // namespace ips::files
