// An exclusive hold on one file name, for a stretch of work that must not
// interleave with another request's on the same file: making a missing file
// together with its first records, or writing a line file that another
// request may be writing too, or booking one slot of an agenda.  Requests of
// this process that hold the same name (matched case-insensitively, as
// Windows names are) take turns; record operations and opens of requests
// that take no hold are not held off.
//
// A hold may name a part of the file (a professional and a date of an
// agenda): holds of the same file and the same part take turns, holds of
// other parts and holds of the whole name do not wait for each other.
//
// The holder can tell whether other requests wait for its hold (a work that
// the next one repeats: the work leaves for it what it would otherwise
// clear away).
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
  // held as it is written.  `part`: the part of the file held (empty: the
  // file's name as such), compared byte for byte.
  Status take(std::string_view windows_name, std::string_view part = {});
  // The same with a wait of its own: `wait_ms` at most, in place of
  // lock-wait-ms.
  Status take(std::string_view windows_name, std::string_view part, int wait_ms);
  // Other requests wait for this hold now (false when none is held).
  bool waited_for() const;
  // Gives the hold up (nothing when none is held).
  void release();
  bool held() const { return !key_.empty(); }

 private:
  std::string key_;
};

}  // namespace ips::files
