// The host's epoll_wait, in place of the C library's for the whole process
// (the web server's calls bind to the program's own definition first).
//
// Why: the web server's event loop (libmicrohttpd 0.9.75, MHD_epoll) takes
// the ready connections in batches of 128 events, and when a batch comes
// full it asks again for more, with the same wait as the first call, before
// it serves any of them.  When exactly 128 were ready, nothing is left for
// that second call: it sleeps, the 128 connections taken with it unserved,
// until some other event comes to the same thread (a new connection, a
// resumed one) or the wait ends (the next idle-timeout, or never).  Under a
// storm of new connections a worker thread that has 128 ready at once left
// them all unanswered so.
//
// The mend: a call right after one that filled its whole array does not
// wait.  It returns what is ready then, if anything, at once; the caller's
// next call after that one waits as asked.  For the web server's loop that
// is the drain it means to do; a caller that meant to sleep after a full
// batch gets 0 events at once and calls again, as after its wait's end.
#include <sys/epoll.h>

extern "C" int epoll_wait(int epfd, struct epoll_event* events, int maxevents, int timeout) {
  // Per thread: each of the web server's threads runs a loop of its own.
  static thread_local bool last_was_full = false;
  if (last_was_full) timeout = 0;
  // epoll_pwait with no signal mask is epoll_wait (epoll_wait(2)).
  const int n = epoll_pwait(epfd, events, maxevents, timeout, nullptr);
  last_was_full = maxevents > 0 && n == maxevents;
  return n;
}
