// Preloaded by tests/fast-clock.sh in front of libfaketime: usleep and
// sleep pause for as long as they are asked, by the kernel's nanosleep,
// which libfaketime does not see.
//
// SQLite counts its patience in those pauses: a connection that keeps
// losing the race for a read lock of a journal (a host's checkpoint or
// commit coming in between, again and again) tries about a hundred times,
// pausing a little longer each time, some 10 s in all, then gives up with
// "locking protocol".  libfaketime makes every pause 600 times shorter, so
// on the fast clock SQLite gave up after some 17 ms, while the hosts beside
// it, their own pauses shortened too, came in between 600 times as often:
// a test's read beside a host failed where it never does.  The waits of the
// programs' own (on the monotonic clock) and the fast wall clock are left
// as libfaketime makes them.
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace {

void pause_for(unsigned long long us) {
  timespec left{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
  while (::syscall(SYS_nanosleep, &left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace

extern "C" int usleep(useconds_t us) {
  pause_for(us);
  return 0;
}

extern "C" unsigned int sleep(unsigned int seconds) {
  pause_for(static_cast<unsigned long long>(seconds) * 1000000);
  return 0;
}
