// Preloaded into a host by the stop's tests (LD_PRELOAD): every removal of a
// descriptor from an epoll set that the host's first thread makes waits 2 ms
// before it is made, as a thread the system set aside at that instant.  The
// first thread is the one that takes the stop signal and stops the HTTP
// server; the server's own threads go on at their pace meanwhile, so
// whatever they do to the same sets lands inside the stop's removals.
#include <dlfcn.h>
#include <sys/epoll.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

extern "C" int epoll_ctl(int epfd, int op, int fd, struct epoll_event* event) {
  using Real = int (*)(int, int, int, struct epoll_event*);
  static Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "epoll_ctl"));
  if (op == EPOLL_CTL_DEL && ::syscall(SYS_gettid) == ::getpid()) {
    timespec pause = {0, 2000000};
    while (::nanosleep(&pause, &pause) != 0) {
    }
  }
  return real(epfd, op, fd, event);
}
