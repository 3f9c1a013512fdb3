// A host started by fork and exec on a root a test laid, whose start the
// test watches by its log and ends by a signal or waits out: for starts
// that wait (on another program's lock of the store) or are refused, which
// the Host fixture, made to serve, does not show.  Every wait here has a
// guard of a minute, there only so that a lost event ends the test (the
// case fails): never a measure.
//
//   const Started h = start_host(root, folder, "held", "busy-wait-ms = 200\n");
//   ASSERT_TRUE(said(h, "the start waits for another program")) << file_bytes(h.log);
//   ::kill(h.pid, SIGTERM);
//   EXPECT_EQ(exit_within_guard(h.pid), 7) << file_bytes(h.log);
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"

extern char** environ;

namespace ips::test {

// A host run by fork and exec, its log in a file, its settings a file.
struct Started {
  pid_t pid = -1;
  std::string log;
};

// The test modules' host on `root`, listening on any free port, its log
// `folder`/`name`.log and its settings `settings` (a settings file's text,
// written to `folder`/`name`.conf), without the tests' own IPS_ variables.
inline Started start_host(const std::string& root, const std::string& folder, const std::string& name,
                          const std::string& settings) {
  Started s;
  // A log of this start's own, empty before the host runs: a line in it is
  // this host's.
  s.log = folder + "/" + name + ".log";
  std::ofstream(s.log, std::ios::trunc).close();
  const std::string settings_file = folder + "/" + name + ".conf";
  std::ofstream(settings_file) << settings;
  const std::string host = host_program(), modules = test_module_folder();
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "IPS_", 4) != 0) env.push_back(*e);
  s.pid = ::fork();
  if (s.pid == 0) {
    const int fd = ::open(s.log.c_str(), O_WRONLY | O_APPEND);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const char* argv[] = {host.c_str(), "--root", root.c_str(), "--listen", "127.0.0.1:0", "--modules",
                          modules.c_str(), "--settings", settings_file.c_str(), nullptr};
    ::execve(host.c_str(), const_cast<char* const*>(argv), envp.data());
    ::_exit(127);
  }
  return s;
}

// The seconds of the monotonic clock, for the guards.
inline double now_s() {
  timespec t;
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// The exit status of `pid`, or -1 (and the process killed) when it has not
// ended in a minute.
inline int exit_within_guard(pid_t pid) {
  for (const double until = now_s() + 60; now_s() < until;) {
    int st = 0;
    if (::waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    ::usleep(10000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

// Whether the host's log holds `what` (a whole line's part), waited for
// while the host runs, a minute at most: false at once where the host
// ended without saying it (it stays a zombie for exit_within_guard).
inline bool said(const Started& h, const std::string& what) {
  for (const double until = now_s() + 60; now_s() < until; ::usleep(10000)) {
    if (file_bytes(h.log).find(what) != std::string::npos) return true;
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(h.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == h.pid)
      return file_bytes(h.log).find(what) != std::string::npos;
  }
  return false;
}

// The port the host says it listens on, 0 where its log does not say so.
inline uint16_t listening_port(const Started& h) {
  const std::string marker = "ips-host listening on 127.0.0.1:";
  const std::string text = file_bytes(h.log);
  const size_t at = text.find(marker);
  if (at == std::string::npos) return 0;
  return static_cast<uint16_t>(std::strtoul(text.c_str() + at + marker.size(), nullptr, 10));
}

}  // namespace ips::test
