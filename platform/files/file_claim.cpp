#include "platform/files/file_claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/files/file_owner.h"
#include "platform/files/local_fs.h"
#include "platform/files/plain_open.h"
#include "platform/files/short_run.h"

namespace ips::files {

Status FileClaim::open_companion(std::string_view windows_name, int* fd) {
  // The companion's own name is mapped, so that another spelling of the
  // name finds the companion that exists.
  std::string companion;
  if (windows_name.empty() || !map_windows_name(std::string(windows_name) + "-lock", &companion))
    return status::kPermanent;
  std::string not_plain;  // a FIFO or a folder at the name: refused as a file that refuses its access
  *fd = open_plain(companion, O_RDWR | O_CLOEXEC, 0, &not_plain);
  if (*fd < 0 && not_plain.empty() && (errno == ENOENT || errno == ENOTDIR)) {
    // The companion, and the folders above it, stay once made: a request
    // that runs short moves first (short_run.h).
    if (RequestScope::current() && moves_before_lasting_change()) return status::kMoved;
    Status made = make_parent_folders(companion);
    if (!made.ok()) return made;
    *fd = open_plain(companion, O_RDWR | O_CREAT | O_CLOEXEC, 0666, &not_plain);
  }
  if (*fd < 0 && !not_plain.empty()) return status::kNoPermission;
  if (*fd < 0) return errno == EACCES || errno == EPERM || errno == EROFS ? status::kNoPermission : status::kPermanent;
  std::string why;
  if (!give_made(config().root, *fd, &why)) {
    ::close(*fd);
    *fd = -1;
    return status::kNoPermission;
  }
  return status::kOk;
}

Status FileClaim::take(std::string_view windows_name, int wait_ms) {
  release();
  int fd = -1;
  Status opened = open_companion(windows_name, &fd);
  if (!opened.ok()) return opened;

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
    // Held by another: a request that runs short waits for nobody
    // (short_run.h); nothing of any other stays uncommitted while it waits.
    if (RequestScope::current() && moves_before_lasting_change()) {
      ::close(fd);
      return status::kMoved;
    }
    if (!committed) {
      if (RequestScope* scope = RequestScope::current()) scope->commit();
      committed = true;
    }
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

Status FileClaim::take_for(std::string_view windows_name, std::string_view moment) {
  release();
  // The moment stays written after the claim ends, which no take-back
  // undoes: a request that runs short moves first (short_run.h).
  if (RequestScope::current() && moves_before_lasting_change()) return status::kMoved;
  int fd = -1;
  Status opened = open_companion(windows_name, &fd);
  if (!opened.ok()) return opened;
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return held ? status::kLocked : status::kPermanent;
  }
  // Under the claim: the moment the last claim was taken for.
  std::string kept(moment.size() + 1, '\0');
  ssize_t got;
  do {
    got = ::pread(fd, kept.data(), kept.size(), 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    ::close(fd);
    return status::kPermanent;
  }
  kept.resize(static_cast<size_t>(got));
  if (kept == moment) {
    ::close(fd);  // the lock goes with the descriptor
    return status::kLocked;
  }
  ssize_t put;
  do {
    put = ::pwrite(fd, moment.data(), moment.size(), 0);
  } while (put < 0 && errno == EINTR);
  if (put != static_cast<ssize_t>(moment.size()) || ::ftruncate(fd, static_cast<off_t>(moment.size())) != 0) {
    ::close(fd);
    return status::kPermanent;
  }
  fd_ = fd;
  return status::kOk;
}

void FileClaim::release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace ips::files
