// A part of a test run in a child process under a file-size limit: writes
// past the limit fail (EFBIG; SIGXFSZ is ignored) as they would on a full
// disk, and the parent reads back what the child reported.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

// What the child acknowledged (one fill a record) and what it found wrong
// ("" when nothing); `ran` is false when the child did not report.
struct ChildReport {
  bool ran = false;
  std::string fills;
  std::string found;
};

// Runs `body` in a child under a file-size limit of `limit` bytes; `body`
// sets the fills it acknowledged and returns what it found wrong.
inline void run_under_file_limit(rlim_t limit, const std::function<std::string(std::string* fills)>& body,
                                 ChildReport* out) {
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(report[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = {limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(3);
    std::string fills;
    std::string found = body(&fills);
    std::string msg = fills + "\n" + found;
    if (::write(report[1], msg.data(), msg.size()) != static_cast<ssize_t>(msg.size())) _exit(2);
    _exit(0);
  }
  close(report[1]);
  std::string msg;
  char buf[512];
  for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;) msg.append(buf, static_cast<size_t>(n));
  close(report[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  ASSERT_TRUE(WIFEXITED(wstatus)) << "the child died of signal " << WTERMSIG(wstatus);
  ASSERT_EQ(WEXITSTATUS(wstatus), 0);
  size_t nl = msg.find('\n');
  ASSERT_NE(nl, std::string::npos) << msg;
  out->fills = msg.substr(0, nl);
  out->found = msg.substr(nl + 1);
  out->ran = true;
}
