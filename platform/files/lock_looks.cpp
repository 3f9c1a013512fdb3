// The holds of a root's own files, and the looks at them (lock_looks.h).
#include "platform/files/lock_looks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// The system's table of locks, /proc/locks, is made a piece at a time: each
// read gives the lines of one instant, at most a page of them, and the next
// read takes up at a count of lines, so that a lock let go ahead of the
// place moves every line behind it back past the reads.  So the table is
// read in windows that overlap, each one read at a byte a little before
// where the last one ended, and a window counts only where the last lines
// of the window before stand together in it: the locks held all along keep
// their order among themselves (a new lock comes at the head of a list), so
// that a lock held all along that no window has shown lies after those
// lines, and every line of the window after them is the next of the table
// at its instant.  A window that does not find them begins the table
// again.  A window that gives less than a page by more than the lines of
// one lock (its own and those of the processes that wait for it) is one
// that met the table's end at its instant.
namespace {

constexpr size_t kWindow = 4096;        // the bytes asked of one read: a page, the most one gives
constexpr size_t kLongestLock = 1024;   // the most bytes of one lock's lines
constexpr size_t kOverlap = 768;        // how far before the last window's end the next begins
constexpr size_t kFarthestBack = 24576; // ... and the farthest, where lines moved back
constexpr size_t kAnchorLines = 6;      // the last lines of a window looked for in the next
constexpr int kMostWindows = 100000;
constexpr int kMostBeginnings = 100;

// A line of the table without its number, which is its place and moves.
std::string without_number(const std::string& line) {
  const size_t colon = line.find(": ");
  return colon == std::string::npos ? line : line.substr(colon + 2);
}

struct Window {
  std::vector<std::string> lines;  // whole lines of one instant, a waiter's left out
  size_t end = 0;                  // the byte after its last whole line, as the read counted
  bool at_end = false;             // the read met the table's end
};

// The window of `table` read at byte `at`: from a byte past 0, its first line
// (begun before `at`, or made at the instant of the look for the place) is
// left out, and so is a line the read cut.
bool read_window(int table, size_t at, Window* w) {
  char buf[kWindow];
  const ssize_t n = ::pread(table, buf, sizeof buf, static_cast<off_t>(at));
  if (n < 0) return false;
  w->lines.clear();
  // Short by more than a lock's lines: the read stopped at the table's end,
  // not at the end of its page.
  w->at_end = static_cast<size_t>(n) + kLongestLock <= sizeof buf;
  w->end = at;
  size_t from = 0;
  if (at > 0) {
    const void* nl = std::memchr(buf, '\n', static_cast<size_t>(n));
    from = nl ? static_cast<size_t>(static_cast<const char*>(nl) - buf) + 1 : static_cast<size_t>(n);
    w->end = at + from;
  }
  bool after_first = at > 0;
  while (from < static_cast<size_t>(n)) {
    const void* nl = std::memchr(buf + from, '\n', static_cast<size_t>(n) - from);
    if (!nl) break;
    const size_t to = static_cast<size_t>(static_cast<const char*>(nl) - buf);
    std::string line(buf + from, to - from);
    from = to + 1;
    w->end = at + from;
    const bool waiter = line.find("->") != std::string::npos;
    // The waiters of the first line's lock belong to the instant before.
    if (waiter && after_first) continue;
    after_first = false;
    if (!waiter) w->lines.push_back(without_number(line));
  }
  return true;
}

// Whether the lines `anchor` stand together in `lines`.
bool found_again(const std::vector<std::string>& lines, const std::vector<std::string>& anchor) {
  return std::search(lines.begin(), lines.end(), anchor.begin(), anchor.end()) != lines.end();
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

namespace {

// The table's word "free" is not the truth: its reading, a window at a
// time while other locks come and go, may pass a line over (a window may
// take the lines of locks let go and taken again elsewhere in the table for
// the ones the window before ended with), and it shows no lock of a process
// outside this one's PID namespace.  So the system itself is asked, which
// cannot pass a holder over: a shared flock tried (LOCK_NB) on an open file
// of the look's own and let go at once, which fails, taking nothing, while
// an open file holds the file locked for itself.  Never through `fd`, whose
// open file may be the holder's (a flock through it would turn the
// holder's lock into the look's): through the file reopened by
// /proc/self/fd, whose close lets go of nothing but what the look took,
// for a file this process holds by flock and OFD locks alone (both are
// their open file's), as a lock file.
//
// Where no program holds the file, the look holds it shared for that
// instant: a start that tries to lock it then finds it locked
// (RootLock::take waits it out).
Flocked flock_tried(int fd) {
  struct stat asked, opened;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const int own = ::open(self.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (own < 0) return Flocked::kCannotTell;
  Flocked tried = Flocked::kCannotTell;
  if (::fstat(fd, &asked) == 0 && ::fstat(own, &opened) == 0 && asked.st_dev == opened.st_dev &&
      asked.st_ino == opened.st_ino) {
    if (::flock(own, LOCK_SH | LOCK_NB) == 0) {
      (void)::flock(own, LOCK_UN);
      tried = Flocked::kFree;
    } else if (errno == EWOULDBLOCK) {
      tried = Flocked::kHeld;
    }
  }
  ::close(own);
  return tried;
}

}  // namespace

Flocked flock_held(int fd, long* pid) {
  *pid = 0;
  // The system's own word first: the table could only add a pid that no
  // caller needs, and each window of it stalls every lock of the machine
  // while it is read.
  if (const Flocked tried = flock_tried(fd); tried != Flocked::kCannotTell) return tried;
  struct stat st;
  if (::fstat(fd, &st) != 0) return Flocked::kCannotTell;
  const int table = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
  if (table < 0) return Flocked::kCannotTell;
  bool elsewhere = false;  // a lock of the inode on a device numbered otherwise
  // "FLOCK  ADVISORY  WRITE 1234 fe:00:10953348 0 EOF", the device's
  // numbers in hex: whether it is this file's flock, *pid its holder.
  auto held_here = [&](const std::string& line) {
    char kind[16] = {}, access[16] = {};
    long holder = 0;
    unsigned major_number = 0, minor_number = 0;
    unsigned long long inode = 0;
    if (std::sscanf(line.c_str(), "%15s %*s %15s %ld %x:%x:%llu", kind, access, &holder, &major_number,
                    &minor_number, &inode) != 6 ||
        std::strcmp(kind, "FLOCK") != 0 || std::strcmp(access, "WRITE") != 0 ||
        inode != static_cast<unsigned long long>(st.st_ino))
      return false;
    if (major_number == major(st.st_dev) && minor_number == minor(st.st_dev)) {
      *pid = holder > 0 ? holder : 0;
      return true;
    }
    elsewhere = true;
    return false;
  };
  // One reading of the table: kHeld, kFree or kCannotTell as it tells, or
  // false where a window did not find the last one's lines.
  auto read_through = [&](Flocked* seen) {
    Window w;
    if (!read_window(table, 0, &w)) return false;
    for (int windows = 0;;) {
      if (std::any_of(w.lines.begin(), w.lines.end(), held_here)) {
        *seen = Flocked::kHeld;  // shown, so held at that instant
        return true;
      }
      if (w.at_end) {
        *seen = elsewhere ? Flocked::kCannotTell : Flocked::kFree;
        return true;
      }
      if (w.lines.empty() || ++windows > kMostWindows) return false;
      const size_t keep = std::min(kAnchorLines, w.lines.size());
      const std::vector<std::string> anchor(w.lines.end() - static_cast<std::ptrdiff_t>(keep), w.lines.end());
      // Locks let go ahead move the lines back: farther back each time.
      bool found = false;
      for (size_t back = kOverlap; !found && back <= kFarthestBack; back *= 2) {
        Window next;
        if (!read_window(table, w.end > back ? w.end - back : 0, &next)) return false;
        if ((found = found_again(next.lines, anchor))) w = std::move(next);
      }
      if (!found) return false;
    }
  };
  Flocked seen = Flocked::kCannotTell;  // where no reading went through
  for (int beginning = 0; beginning < kMostBeginnings; ++beginning)
    if (read_through(&seen)) break;
  ::close(table);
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
