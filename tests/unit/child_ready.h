// A child that the test forks says it is ready by one byte on a pipe.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ips::testing {

// In the parent, after the fork of `pid` with the pipe `ready`: the pid once
// the child has written its byte; -1, the child killed and reaped, when it
// ended (or the fork failed) before.
inline pid_t once_ready(pid_t pid, int ready[2]) {
  ::close(ready[1]);
  char c = 0;
  const bool said = pid > 0 && ::read(ready[0], &c, 1) == 1;
  ::close(ready[0]);
  if (!said && pid > 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
  }
  return said ? pid : -1;
}

}  // namespace ips::testing
