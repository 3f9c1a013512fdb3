// A really full disk for a test: a tmpfs of its own, mounted at a temp
// folder, and a ballast file (.test-ballast) that takes all of its room but
// what the test leaves.  Unmounted and removed at its end.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/e2e/host_fixture.h"

namespace ips::test {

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
  // The ballast made anew to leave `room` bytes free (to a page).
  bool leave_room(uint64_t room) {
    ::unlink(ballast().c_str());
    const uint64_t free = free_bytes();
    if (free <= room) return true;
    const int fd = ::open(ballast().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const int err = ::posix_fallocate(fd, 0, static_cast<off_t>(free - room));
    ::close(fd);
    return err == 0 && free_bytes() <= room + 4096;
  }
  uint64_t free_bytes() const {
    struct statvfs v {};
    return ::statvfs(folder_.c_str(), &v) == 0 ? static_cast<uint64_t>(v.f_bavail) * v.f_frsize : 0;
  }

 private:
  std::string ballast() const { return folder_ + "/.test-ballast"; }
  std::string folder_;
  bool mounted_ = false;
};

}  // namespace ips::test
