// Opens that never wait on what stands at a name (plain_open.h).
#include "platform/files/plain_open.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ips::files {

const char* not_plain_kind(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a file";
}

std::string not_plain_message(const std::string& path, mode_t mode) {
  return path + " is " + not_plain_kind(mode) + ", not a plain file";
}

bool not_plain_at(const std::string& path, std::string* why) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return false;
  *why = not_plain_message(path, st.st_mode);
  return true;
}

namespace {

// The open of open_plain, by SQLite's signature too: -1 with errno EINVAL
// for anything but a plain file (`folders`: or a folder opened for reading).
// The descriptor keeps O_NONBLOCK (plain_open.h); `st` gets its fstat.
int open_no_wait(const char* path, int flags, mode_t mode, bool folders, mode_t* found, struct stat* st) {
  *found = 0;
  // O_NOCTTY: a terminal put at the name never becomes this process's.
  int fd;
  while ((fd = ::open(path, flags | O_NONBLOCK | O_NOCTTY, mode)) < 0 && errno == EINTR) {
  }
  if (fd < 0) {
    // A socket, or a FIFO opened for writing alone with no reader, is not
    // opened at all (ENXIO): said as what it is all the same.
    const int err = errno;
    struct stat st;
    if (::stat(path, &st) == 0 && !S_ISREG(st.st_mode) && !(folders && S_ISDIR(st.st_mode))) {
      *found = st.st_mode;
      errno = EINVAL;
      return -1;
    }
    errno = err;
    return -1;
  }
  if (::fstat(fd, st) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  const bool folder_read = folders && S_ISDIR(st->st_mode) && (flags & O_ACCMODE) == O_RDONLY;
  if (!S_ISREG(st->st_mode) && !folder_read) {
    ::close(fd);
    *found = st->st_mode;
    errno = EINVAL;
    return -1;
  }
  return fd;
}

thread_local SeenOpens* t_seen = nullptr;

// SQLite's open (the "open" system call of its unix file layer): its files
// are plain files; the folders it opens to sync them (read only), its
// source of randomness and the /dev/null it holds the lowest descriptors
// with (never a file's) are let through.
int sqlite_open(const char* path, int flags, int mode) {
  if (std::strcmp(path, "/dev/urandom") == 0 || std::strcmp(path, "/dev/null") == 0)
    return ::open(path, flags, static_cast<mode_t>(mode));
  mode_t found = 0;
  struct stat st;
  const int fd = open_no_wait(path, flags, static_cast<mode_t>(mode), /*folders=*/true, &found, &st);
  if (fd >= 0 && t_seen && S_ISREG(st.st_mode)) t_seen->opened(path, st);
  return fd;
}

// SQLite's fstat: the descriptor it looks at noted where a SeenOpens asks.
int sqlite_fstat(int fd, struct stat* st) {
  const int rc = ::fstat(fd, st);
  if (rc == 0 && t_seen && S_ISREG(st->st_mode)) t_seen->looked_at(*st);
  return rc;
}

}  // namespace

int open_plain(const std::string& path, int flags, mode_t mode, std::string* why, struct stat* st) {
  why->clear();
  mode_t found = 0;
  struct stat own;
  const int fd = open_no_wait(path.c_str(), flags, mode, /*folders=*/false, &found, st ? st : &own);
  if (fd < 0 && found != 0) *why = not_plain_message(path, found);
  return fd;
}

bool guard_sqlite_opens() {
  static const bool guarded = [] {
    sqlite3_vfs* unix_vfs = sqlite3_vfs_find("unix");
    return unix_vfs && unix_vfs->xSetSystemCall &&
           unix_vfs->xSetSystemCall(unix_vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(sqlite_open)) ==
               SQLITE_OK &&
           unix_vfs->xSetSystemCall(unix_vfs, "fstat", reinterpret_cast<sqlite3_syscall_ptr>(sqlite_fstat)) ==
               SQLITE_OK;
  }();
  return guarded;
}

SeenOpens::SeenOpens() : outer_(t_seen) { t_seen = this; }
SeenOpens::~SeenOpens() { t_seen = outer_; }

void SeenOpens::opened(const char* path, const struct stat& st) {
  Opened& o = opened_[next_];
  next_ = (next_ + 1) % kKept;
  const size_t n = std::strlen(path), keep = sizeof o.tail - 1;
  std::memset(o.tail, 0, sizeof o.tail);
  std::memcpy(o.tail, path + (n > keep ? n - keep : 0), n > keep ? keep : n);
  o.file = Seen{true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

void SeenOpens::looked_at(const struct stat& st) {
  looked_ = Seen{true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

bool SeenOpens::last_opened(const char* tail, uint64_t* device, uint64_t* inode) const {
  const size_t t = std::strlen(tail);
  for (int i = 1; i <= kKept; ++i) {
    const Opened& o = opened_[(next_ - i + kKept) % kKept];
    const size_t n = std::strlen(o.tail);
    if (!o.file.seen || n < t || std::strcmp(o.tail + n - t, tail) != 0) continue;
    *device = o.file.device;
    *inode = o.file.inode;
    return true;
  }
  return false;
}

bool SeenOpens::last_looked_at(uint64_t* device, uint64_t* inode) const {
  if (!looked_.seen) return false;
  *device = looked_.device;
  *inode = looked_.inode;
  return true;
}

}  // namespace ips::files
