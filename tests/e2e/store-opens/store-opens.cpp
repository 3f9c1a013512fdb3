// The fortified open of the system headers would stand in for these.
#undef _FORTIFY_SOURCE
// Preloaded into a host by the tests of a root or a store put in place
// (LD_PRELOAD), two watches of what the host does with the store's files:
// - STORE_OPENS_HOLD=FILE: while FILE is there, once two connections of
//   SQLite have opened a store (`.ips-store`: their reads of its header),
//   the first look at the name of a store's journal (`.ips-store-wal`, by
//   stat or lstat) waits until FILE is removed; FILE.reached is made as it
//   begins to wait, holding the inode of the journal under that name.  A
//   program that takes a store's own files by a look at their names after
//   its open (its first connection, then the one it holds the store with)
//   is so held between its look at the store's name and its look at the
//   journal's, and the test puts another root in place in between.  Let
//   go once FILE is removed, the hold takes FILE.reached off again: a test
//   lays its next hold only once that mark is gone, so that a holder that
//   slept through the removal of one hold is never kept by the next.
// - STORE_OPENS_REMOVALS=FILE: a name of a store's journal or shared index
//   (`.ips-store-wal`, `.ips-store-shm`) that this process takes off
//   (unlink, unlinkat, remove, a rename from it or over it) while it leads
//   to a file this process never opened is written to FILE, one line each:
//   the host removed another program's, or another store's, journal.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

namespace {

const char* base_name(const char* path) {
  const char* slash = path ? strrchr(path, '/') : nullptr;
  return slash ? slash + 1 : path;
}

bool is_store(const char* path) { return path && strcmp(base_name(path), ".ips-store") == 0; }

bool is_journal(const char* path) {
  if (!path) return false;
  const char* b = base_name(path);
  return strcmp(b, ".ips-store-wal") == 0 || strcmp(b, ".ips-store-shm") == 0;
}

// The journals and shared indexes this process has opened, by identity.
struct Identity {
  dev_t dev;
  ino_t ino;
};
constexpr int kKept = 1 << 14;
Identity g_opened[kKept];
int g_count = 0;
pthread_mutex_t g_m = PTHREAD_MUTEX_INITIALIZER;
std::atomic<bool> g_holding{false};

void note_opened(int fd) {
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) return;
  pthread_mutex_lock(&g_m);
  bool known = false;
  for (int i = 0; i < g_count && !known; ++i) known = g_opened[i].dev == st.st_dev && g_opened[i].ino == st.st_ino;
  if (!known && g_count < kKept) g_opened[g_count++] = {st.st_dev, st.st_ino};
  pthread_mutex_unlock(&g_m);
}

bool opened(const struct stat& st) {
  pthread_mutex_lock(&g_m);
  bool known = false;
  for (int i = 0; i < g_count && !known; ++i) known = g_opened[i].dev == st.st_dev && g_opened[i].ino == st.st_ino;
  pthread_mutex_unlock(&g_m);
  return known;
}

void after_open(int fd, const char* path) {
  if (fd >= 0 && is_journal(path)) note_opened(fd);
}

std::atomic<int> g_reads{0};  // of a store's header, while the hold's file is there

const char* hold_file() {
  const char* hold = getenv("STORE_OPENS_HOLD");
  return hold && *hold && ::access(hold, F_OK) == 0 ? hold : nullptr;
}

// A read of a store's header, which SQLite makes once it has opened the
// store: counted while the hold's file is there.
void before_read(int fd, size_t count, off_t offset) {
  if (offset != 0 || count != 100) return;
  if (!hold_file()) {
    g_reads.store(0);
    return;
  }
  char link[64], target[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n <= 0) return;
  target[n] = 0;
  if (is_store(target)) g_reads.fetch_add(1);
}

// A look at the name of a store's journal: held once two connections read
// a store's header.
void before_look(const char* path) {
  if (!path || strcmp(base_name(path), ".ips-store-wal") != 0 || g_reads.load() < 2) return;
  const char* hold = hold_file();
  if (!hold) return;
  bool no = false;
  if (!g_holding.compare_exchange_strong(no, true)) return;
  char reached[4096];
  snprintf(reached, sizeof reached, "%s.reached", hold);
  const int r = ::creat(reached, 0644);
  if (r >= 0) ::close(r);
  while (::access(hold, F_OK) == 0) {
    timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
  }
  ::unlink(reached);  // before another hold may make it again
  g_reads.store(0);
  g_holding.store(false);
}

// Whether the name leads to a journal this process never opened: then
// its removal is written down, once made.
bool foreign(int dirfd, const char* path, struct stat* st) {
  return is_journal(path) && ::fstatat(dirfd, path, st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st->st_mode) &&
         !opened(*st);
}

void say_removed(const char* path, const struct stat& st, const char* how) {
  const char* to = getenv("STORE_OPENS_REMOVALS");
  if (!to || !*to) return;
  char line[4600];
  const int n = snprintf(line, sizeof line, "%s %s (device %lu, inode %lu), a file this process (pid %d) never opened\n",
                         how, path, static_cast<unsigned long>(st.st_dev), static_cast<unsigned long>(st.st_ino),
                         static_cast<int>(getpid()));
  const int fd = ::open(to, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (n > 0 && ::write(fd, line, static_cast<size_t>(n)) < 0) {
  }
  ::close(fd);
}

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

// The mode an open that makes a file is given, its argument after the
// flags (there only then), read inside the open that takes it.
#define MODE_OF(flags)                  \
  ({                                    \
    mode_t given = 0;                   \
    if ((flags) & (O_CREAT | O_TMPFILE)) { \
      va_list a;                        \
      va_start(a, flags);               \
      given = va_arg(a, mode_t);        \
      va_end(a);                        \
    }                                   \
    given;                              \
  })

extern "C" {

int open(const char* path, int flags, ...) {
  static auto f = real<int (*)(const char*, int, ...)>("open");
  const mode_t mode = MODE_OF(flags);
  const int fd = f(path, flags, mode);
  after_open(fd, path);
  return fd;
}

int open64(const char* path, int flags, ...) {
  static auto f = real<int (*)(const char*, int, ...)>("open64");
  const mode_t mode = MODE_OF(flags);
  const int fd = f(path, flags, mode);
  after_open(fd, path);
  return fd;
}

int openat(int dirfd, const char* path, int flags, ...) {
  static auto f = real<int (*)(int, const char*, int, ...)>("openat");
  const mode_t mode = MODE_OF(flags);
  const int fd = f(dirfd, path, flags, mode);
  after_open(fd, path);
  return fd;
}

int openat64(int dirfd, const char* path, int flags, ...) {
  static auto f = real<int (*)(int, const char*, int, ...)>("openat64");
  const mode_t mode = MODE_OF(flags);
  const int fd = f(dirfd, path, flags, mode);
  after_open(fd, path);
  return fd;
}

int __open_2(const char* path, int flags) {
  static auto f = real<int (*)(const char*, int)>("__open_2");
  const int fd = f(path, flags);
  after_open(fd, path);
  return fd;
}

int __open64_2(const char* path, int flags) {
  static auto f = real<int (*)(const char*, int)>("__open64_2");
  const int fd = f(path, flags);
  after_open(fd, path);
  return fd;
}

int __openat_2(int dirfd, const char* path, int flags) {
  static auto f = real<int (*)(int, const char*, int)>("__openat_2");
  const int fd = f(dirfd, path, flags);
  after_open(fd, path);
  return fd;
}

int __openat64_2(int dirfd, const char* path, int flags) {
  static auto f = real<int (*)(int, const char*, int)>("__openat64_2");
  const int fd = f(dirfd, path, flags);
  after_open(fd, path);
  return fd;
}

ssize_t pread(int fd, void* buf, size_t count, off_t offset) {
  static auto f = real<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  before_read(fd, count, offset);
  return f(fd, buf, count, offset);
}

ssize_t pread64(int fd, void* buf, size_t count, off64_t offset) {
  static auto f = real<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
  before_read(fd, count, offset);
  return f(fd, buf, count, offset);
}

int stat(const char* path, struct stat* st) {
  static auto f = real<int (*)(const char*, struct stat*)>("stat");
  before_look(path);
  return f(path, st);
}

int lstat(const char* path, struct stat* st) {
  static auto f = real<int (*)(const char*, struct stat*)>("lstat");
  before_look(path);
  return f(path, st);
}

int stat64(const char* path, struct stat64* st) {
  static auto f = real<int (*)(const char*, struct stat64*)>("stat64");
  before_look(path);
  return f(path, st);
}

int lstat64(const char* path, struct stat64* st) {
  static auto f = real<int (*)(const char*, struct stat64*)>("lstat64");
  before_look(path);
  return f(path, st);
}

int unlink(const char* path) {
  static auto f = real<int (*)(const char*)>("unlink");
  struct stat st;
  const bool watch = foreign(AT_FDCWD, path, &st);
  const int r = f(path);
  if (r == 0 && watch) say_removed(path, st, "unlink");
  return r;
}

int unlinkat(int dirfd, const char* path, int flags) {
  static auto f = real<int (*)(int, const char*, int)>("unlinkat");
  struct stat st;
  const bool watch = !(flags & AT_REMOVEDIR) && foreign(dirfd, path, &st);
  const int r = f(dirfd, path, flags);
  if (r == 0 && watch) say_removed(path, st, "unlinkat");
  return r;
}

int remove(const char* path) {
  static auto f = real<int (*)(const char*)>("remove");
  struct stat st;
  const bool watch = foreign(AT_FDCWD, path, &st);
  const int r = f(path);
  if (r == 0 && watch) say_removed(path, st, "remove");
  return r;
}

int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags) {
  static auto f = real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
  struct stat from, over;
  const bool watch_from = foreign(olddirfd, oldpath, &from), watch_over = foreign(newdirfd, newpath, &over);
  const int r = f(olddirfd, oldpath, newdirfd, newpath, flags);
  if (r == 0 && watch_from) say_removed(oldpath, from, "rename from");
  if (r == 0 && watch_over) say_removed(newpath, over, "rename over");
  return r;
}

int renameat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath) {
  static auto f = real<int (*)(int, const char*, int, const char*)>("renameat");
  struct stat from, over;
  const bool watch_from = foreign(olddirfd, oldpath, &from), watch_over = foreign(newdirfd, newpath, &over);
  const int r = f(olddirfd, oldpath, newdirfd, newpath);
  if (r == 0 && watch_from) say_removed(oldpath, from, "rename from");
  if (r == 0 && watch_over) say_removed(newpath, over, "rename over");
  return r;
}

int rename(const char* oldpath, const char* newpath) {
  static auto f = real<int (*)(const char*, const char*)>("rename");
  struct stat from, over;
  const bool watch_from = foreign(AT_FDCWD, oldpath, &from), watch_over = foreign(AT_FDCWD, newpath, &over);
  const int r = f(oldpath, newpath);
  if (r == 0 && watch_from) say_removed(oldpath, from, "rename from");
  if (r == 0 && watch_over) say_removed(newpath, over, "rename over");
  return r;
}

}  // extern "C"
