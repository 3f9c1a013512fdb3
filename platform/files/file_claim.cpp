#include "platform/files/file_claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/files/local_fs.h"

namespace ips::files {

Status FileClaim::take(std::string_view windows_name, int wait_ms) {
  release();
  // The companion's own name is mapped, so that another spelling of the
  // name finds the companion that exists.
  std::string companion;
  if (windows_name.empty() || !map_windows_name(std::string(windows_name) + "-lock", &companion))
    return status::kPermanent;
  Status made = make_parent_folders(companion);
  if (!made.ok()) return made;
  int fd = ::open(companion.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EACCES || errno == EPERM || errno == EROFS ? status::kNoPermission : status::kPermanent;

  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(0, wait_ms));
  auto pause = std::chrono::milliseconds(1);
  bool committed = false;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return status::kOk;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      ::close(fd);
      return status::kPermanent;
    }
    Clock::time_point now = Clock::now();
    if (now >= deadline) {
      ::close(fd);
      return status::kLocked;
    }
    // Held by another: nothing of this request stays uncommitted while it waits.
    if (!committed) {
      if (RequestScope* scope = RequestScope::current()) scope->commit();
      committed = true;
    }
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

void FileClaim::release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace ips::files
