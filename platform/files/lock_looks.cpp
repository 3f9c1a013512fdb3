// The holds of a root's own files, and the looks at them (lock_looks.h).
#include "platform/files/lock_looks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ips::files {
namespace {

constexpr off_t kMostPid = off_t{1} << 22;  // PID_MAX_LIMIT of a 64-bit system

}  // namespace

bool take_hold(int fd) {
  struct flock hold{};
  hold.l_type = F_WRLCK;
  hold.l_whence = SEEK_SET;
  hold.l_start = kHoldStart;
  hold.l_len = ::getpid() + 1;
  return ::fcntl(fd, F_OFD_SETLK, &hold) == 0;
}

void let_go_of_hold(int fd) {
  struct flock off{};
  off.l_type = F_UNLCK;
  off.l_whence = SEEK_SET;
  off.l_start = kHoldStart;
  off.l_len = 0;  // to the end
  (void)::fcntl(fd, F_OFD_SETLK, &off);
}

bool hold_held(int fd, long* pid) {
  *pid = 0;
  struct flock would{};
  would.l_type = F_WRLCK;
  would.l_whence = SEEK_SET;
  would.l_start = kHoldStart;  // the byte every hold covers
  would.l_len = 1;
  if (::fcntl(fd, F_OFD_GETLK, &would) != 0 || would.l_type == F_UNLCK) return false;
  const off_t length = would.l_len - 1;
  if (would.l_start == kHoldStart && length > 0 && length <= kMostPid) *pid = static_cast<long>(length);
  return true;
}

namespace {

bool served_mark(int fd, short type, int command) {
  struct flock mark{};
  mark.l_type = type;
  mark.l_whence = SEEK_SET;
  mark.l_start = kServedAt;
  mark.l_len = 1;
  return ::fcntl(fd, command, &mark) == 0;
}

}  // namespace

bool take_served_mark(int fd) { return served_mark(fd, F_WRLCK, F_OFD_SETLK); }

void let_go_of_served_mark(int fd) { (void)served_mark(fd, F_UNLCK, F_OFD_SETLK); }

bool served_mark_held(int fd) {
  struct flock would{};
  would.l_type = F_WRLCK;
  would.l_whence = SEEK_SET;
  would.l_start = kServedAt;
  would.l_len = 1;
  return ::fcntl(fd, F_OFD_GETLK, &would) == 0 && would.l_type != F_UNLCK;
}

Flocked flock_held(int fd, long* pid) {
  *pid = 0;
  struct stat st;
  if (::fstat(fd, &st) != 0) return Flocked::kCannotTell;
  std::FILE* table = std::fopen("/proc/locks", "re");
  if (!table) return Flocked::kCannotTell;
  Flocked seen = Flocked::kFree;
  char line[256];
  // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10953348 0 EOF", the device's
  // numbers in hex; a process waiting for a lock has "->" before its kind.
  while (std::fgets(line, sizeof line, table)) {
    char kind[16] = {}, access[16] = {};
    long holder = 0;
    unsigned major_number = 0, minor_number = 0;
    unsigned long long inode = 0;
    if (std::sscanf(line, "%*d: %15s %*s %15s %ld %x:%x:%llu", kind, access, &holder, &major_number, &minor_number,
                    &inode) != 6 ||
        std::strcmp(kind, "FLOCK") != 0 || std::strcmp(access, "WRITE") != 0 ||
        inode != static_cast<unsigned long long>(st.st_ino))
      continue;
    if (major_number == major(st.st_dev) && minor_number == minor(st.st_dev)) {
      *pid = holder > 0 ? holder : 0;
      seen = Flocked::kHeld;
      break;
    }
    seen = Flocked::kCannotTell;
  }
  std::fclose(table);
  return seen;
}

bool posix_lock_by(int fd, long pid, off_t byte) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  std::FILE* table = std::fopen("/proc/locks", "re");
  if (!table) return false;
  bool seen = false;
  char line[256];
  // "2: POSIX  ADVISORY  READ 1234 00:1b:10953348 128 128", the device's
  // numbers in hex, the last byte "EOF" for a lock to the file's end; a
  // process waiting for a lock has "->" before its kind.
  while (!seen && std::fgets(line, sizeof line, table)) {
    char kind[16] = {}, last[24] = {};
    long holder = 0;
    unsigned major_number = 0, minor_number = 0;
    unsigned long long inode = 0, first = 0;
    if (std::sscanf(line, "%*d: %15s %*s %*s %ld %x:%x:%llu %llu %23s", kind, &holder, &major_number, &minor_number,
                    &inode, &first, last) != 7 ||
        std::strcmp(kind, "POSIX") != 0 || holder != pid || inode != static_cast<unsigned long long>(st.st_ino) ||
        major_number != major(st.st_dev) || minor_number != minor(st.st_dev))
      continue;
    const unsigned long long b = static_cast<unsigned long long>(byte);
    seen = first <= b && (std::strcmp(last, "EOF") == 0 || std::strtoull(last, nullptr, 10) >= b);
  }
  std::fclose(table);
  return seen;
}

}  // namespace ips::files
