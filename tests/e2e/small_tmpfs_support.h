// A really full disk for a test: a tmpfs of its own, mounted at a temp
// folder, and a ballast file (.test-ballast) that takes all of its room but
// what the test leaves.  Unmounted and removed at its end.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/e2e/host_fixture.h"

namespace ips::test {

// The bytes free on the file system of `folder` (0 when it cannot be seen).
inline uint64_t free_bytes_at(const std::string& folder) {
  struct statvfs v {};
  return ::statvfs(folder.c_str(), &v) == 0 ? static_cast<uint64_t>(v.f_bavail) * v.f_frsize : 0;
}

// The ballast file `ballast`, on the file system of `folder`, grown or cut
// in place so that `room` bytes are left free there (to a page, never
// more).  It is never removed and made again: a program beside that waits
// for room (a host that tries again once a second) never finds the room
// of the whole disk for a moment in between.
inline bool ballast_leaves_room(const std::string& folder, const std::string& ballast, uint64_t room) {
  constexpr uint64_t kPage = 4096;
  const int fd = ::open(ballast.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  const uint64_t free = free_bytes_at(folder);
  off_t at = st.st_size;
  if (ok && free > room) {
    // A page at a time up to the disk's end, which refuses the last.
    for (uint64_t took = 0; took < free - room; took += kPage, at += kPage) {
      if (::fallocate(fd, 0, at, kPage) != 0) {
        ok = errno == ENOSPC;
        break;
      }
    }
  } else if (ok && room - free >= kPage) {
    const uint64_t cut = (room - free) / kPage * kPage;
    ok = ::ftruncate(fd, static_cast<off_t>(static_cast<uint64_t>(at) > cut ? at - cut : 0)) == 0;
  }
  ::close(fd);
  return ok;
}

class SmallTmpfs {
 public:
  // At a new temp folder named after `stem`.
  explicit SmallTmpfs(const std::string& stem) : folder_(make_temp_folder(stem)) {}
  ~SmallTmpfs() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  // False, with *why, when the machine does not let the test mount one.
  bool mount(uint64_t bytes, std::string* why) {
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes)).c_str()) != 0) {
      *why = std::string("mounting a tmpfs: ") + std::strerror(errno);
      return false;
    }
    mounted_ = true;
    return true;
  }
  const std::string& folder() const { return folder_; }
  // The ballast grown or cut in place to leave `room` bytes free (to a
  // page), as ballast_leaves_room.
  bool leave_room(uint64_t room) { return ballast_leaves_room(folder_, ballast(), room) && free_bytes() <= room; }
  uint64_t free_bytes() const { return free_bytes_at(folder_); }

 private:
  std::string ballast() const { return folder_ + "/.test-ballast"; }
  std::string folder_;
  bool mounted_ = false;
};

// The served root on a tmpfs of its own, `left` bytes free once a ballast
// takes the rest; unmounted at its end.
class RootOnSmallDisk {
 public:
  explicit RootOnSmallDisk(std::string root) : root_(std::move(root)), aside_(root_ + ".aside") {}
  ~RootOnSmallDisk() {
    if (mounted_) ::umount2(root_.c_str(), MNT_DETACH);
    std::error_code ec;
    std::filesystem::remove_all(aside_, ec);
  }
  bool mount(std::string* why) {
    std::error_code ec;
    std::filesystem::copy(root_, aside_, std::filesystem::copy_options::recursive, ec);
    if (!ec && ::mount("tmpfs", root_.c_str(), "tmpfs", 0, "size=16m") == 0) {
      mounted_ = true;
      std::filesystem::copy(aside_, root_, std::filesystem::copy_options::recursive, ec);
      if (!ec) return true;
    }
    *why = ec ? ec.message() : std::strerror(errno);
    return false;
  }
  // The ballast grown to leave `left` bytes free (to a page), in place: the
  // host, which tries again once a second to make what found no room,
  // never finds the room of the whole disk between one fill and the next.
  bool fill(uint64_t left = 0) { return ballast_leaves_room(root_, ballast(), left); }
  void give_room() { ::unlink(ballast().c_str()); }

 private:
  std::string ballast() const { return root_ + "/.test-ballast"; }
  std::string root_, aside_;
  bool mounted_ = false;
};

}  // namespace ips::test
