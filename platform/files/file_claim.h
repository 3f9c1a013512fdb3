// Exclusive claims on file names: a request that uses one fixed file of the
// machine across several opens and closes (a work file shared by every
// company, emptied at its start) claims the name first, so that no other
// request uses the file until the claim is given up.
//
// A claim is an exclusive flock on a companion file beside the file (its
// local path followed by "-lock", as the engine keeps "-wal" and "-shm"
// beside an indexed file), so it holds between the requests of one process
// and between processes (a second host, the tools) alike.  The companion
// file stays; a claim ends with its holder, also when the process dies.
//
// A name that stands for a moment (a work file named by the operator and the
// second, kept after its request for a later one to read) is claimed for
// that moment: the companion then keeps the moment after the claim ends, so
// that the name stays taken for it, and a claim for another moment writes
// its own over it.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/record_file.h"

namespace ips::files {

class FileClaim {
 public:
  FileClaim() = default;
  ~FileClaim() { release(); }
  FileClaim(const FileClaim&) = delete;
  FileClaim& operator=(const FileClaim&) = delete;

  // Claims `windows_name`, waiting up to `wait_ms` while another claim holds
  // it.  Before it waits, the calling request's pending writes are committed.
  // "00" when taken, "51" when still held by another at the end of the wait,
  // "37" when the system refuses the companion file, "30" on other faults.
  // A request that runs short is moved ("9M", short_run.h) before a wait,
  // and before a companion still missing is made, which outlives it.  A
  // claim already held by this object is given up first.
  Status take(std::string_view windows_name, int wait_ms);
  // Claims `windows_name` for `moment` (the date and second the name stands
  // for) without waiting: "51" while another claim holds it and also after a
  // claim for the same moment ended; otherwise the claim is taken and the
  // moment kept ("00"), or "37" / "30" as for take.  A request that runs
  // short is moved instead ("9M", short_run.h): the moment outlives it.
  Status take_for(std::string_view windows_name, std::string_view moment);
  // Gives the claim up (nothing when none is held).
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  // The companion of `windows_name` opened (made when missing) into *fd.
  static Status open_companion(std::string_view windows_name, int* fd);

  int fd_ = -1;
};

}  // namespace ips::files
