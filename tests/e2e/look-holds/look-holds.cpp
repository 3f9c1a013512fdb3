// Preloaded into an ips-data by the tests of the looks at a root
// (LD_PRELOAD): LOOK_HOLDS_AT=PREFIX holds every close of a descriptor of a
// root's lock file (`.ips-lock`, by the file the descriptor leads to) in
// this process, the last instant at which whatever the look took of that
// file (a flock, a lock of a range) is still held: it makes PREFIX.N (N =
// 1, 2, ... in the order of the closes) and waits until the test removes
// it, then closes.  So the test has a start of a host made at each such
// instant of a look, for sure, and no sleep to hope by.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<int> g_closes{0};

int real_close(int fd) {
  static auto f = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "close"));
  return f(fd);
}

bool leads_to_lock_file(int fd) {
  char link[64], target[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = 0;
  const char* slash = strrchr(target, '/');
  return slash && strcmp(slash + 1, ".ips-lock") == 0;
}

void hold(int fd) {
  const char* prefix = getenv("LOOK_HOLDS_AT");
  if (!prefix || !*prefix || !leads_to_lock_file(fd)) return;
  char name[4096];
  snprintf(name, sizeof name, "%s.%d", prefix, ++g_closes);
  const int made = ::creat(name, 0644);
  if (made < 0) return;
  real_close(made);
  while (::access(name, F_OK) == 0) {
    timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace

extern "C" int close(int fd) {
  hold(fd);
  return real_close(fd);
}
