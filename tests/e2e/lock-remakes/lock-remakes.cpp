// Preloaded into an ips-host by the tests of the lock file's name taken
// from it (LD_PRELOAD): while the file LOCK_REMAKES_HOLD names is there,
// the host's linkat of a lock file made again under its name (`.ips-lock`)
// waits, once it has made LOCK_REMAKES_HOLD.reached, so that the test runs
// its commands while the name is taken for sure, and no sleep to hope by;
// it takes LOCK_REMAKES_HOLD.reached off again as it lets go.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

namespace {

bool names_lock_file(const char* path) {
  const char* slash = path ? strrchr(path, '/') : nullptr;
  return slash && strcmp(slash + 1, ".ips-lock") == 0;
}

void hold() {
  const char* held = getenv("LOCK_REMAKES_HOLD");
  if (!held || !*held || ::access(held, F_OK) != 0) return;
  char reached[4096];
  snprintf(reached, sizeof reached, "%s.reached", held);
  const int made = ::creat(reached, 0644);
  if (made >= 0) ::close(made);
  while (::access(held, F_OK) == 0) {
    timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
  }
  ::unlink(reached);  // let go: the test lays its next hold once this is gone
}

}  // namespace

extern "C" int linkat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags) {
  static auto real = reinterpret_cast<int (*)(int, const char*, int, const char*, int)>(::dlsym(RTLD_NEXT, "linkat"));
  if (names_lock_file(newpath)) hold();
  return real(olddirfd, oldpath, newdirfd, newpath, flags);
}
