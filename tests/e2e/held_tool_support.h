// ips-data run from a test and held at one of its test-only pauses, each a
// FIFO it opens and reads to its end (the settings test-pause-fifo and
// test-stamps-fifo): the test does what it means to do beside it, then lets
// it go or ends it by a signal where it is held.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/common/settings.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"

namespace ips::test {

class HeldTool {
 public:
  // ips-data on `root` with `args` and `input` on its standard input, held
  // at the `at`-th pause of the FIFO setting `fifo_setting` (its pauses: the
  // FIFO's name, then NAME.2, NAME.3 ...), the pauses before it passed.
  HeldTool(const std::string& root, const std::string& args, int at, const char* fifo_setting = "test-pause-fifo",
           const std::string& input = "")
      : dir_(make_temp_folder("ips-held-tool")) {
    const std::string fifo = dir_ + "/pause";
    std::vector<std::string> fifos;
    for (int n = 1; n <= at; ++n) {
      fifos.push_back(fifo + (n == 1 ? "" : "." + std::to_string(n)));
      if (::mkfifo(fifos.back().c_str(), 0600) != 0) return;
    }
    std::ofstream(dir_ + "/in", std::ios::binary) << input;
    // Its settings exported by the shell: env would take a program's path
    // that holds an `=` for one more variable.
    const std::string line = "export IPS_TEST_SETTINGS=1 " + settings::env_name_of(fifo_setting) + "=" + fifo +
                             "; exec " + shell_word(data_program()) + " --root '" + root + "' " + args + " < " + dir_ +
                             "/in > " + dir_ + "/out 2> " + dir_ + "/err";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (const std::string& f : fifos) {
      if (fd_ >= 0) ::close(fd_);  // the pause before it passed
      fd_ = -1;
      // The command opens the FIFO at its pause: an open for writing that
      // finds no reader yet is refused at once (ENXIO).
      while (fd_ < 0 && pid_ > 0) {
        fd_ = ::open(f.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ >= 0 || errno != ENXIO) break;
        if (::waitpid(pid_, &status_, WNOHANG) == pid_) pid_ = -1;
        ::usleep(1000);
      }
    }
  }
  ~HeldTool() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) ::close(fd_);
    std::filesystem::remove_all(dir_);
  }
  HeldTool(const HeldTool&) = delete;
  HeldTool& operator=(const HeldTool&) = delete;

  bool held() const { return pid_ > 0 && fd_ >= 0; }
  pid_t pid() const { return pid_; }
  // Ended by `signal` where it is held: whether the signal ended it.
  bool end_by(int signal) {
    if (pid_ <= 0 || ::kill(pid_, signal) != 0 || ::waitpid(pid_, &status_, 0) != pid_) return false;
    pid_ = -1;
    return WIFSIGNALED(status_) && WTERMSIG(status_) == signal;
  }
  // Let go: its run, once it ended.
  ToolRun release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (pid_ > 0) ::waitpid(pid_, &status_, 0);
    pid_ = -1;
    return ToolRun{WIFEXITED(status_) ? WEXITSTATUS(status_) : -1, file_bytes(dir_ + "/out"), file_bytes(dir_ + "/err")};
  }

 private:
  std::string dir_;
  pid_t pid_ = -1;
  int fd_ = -1, status_ = 0;
};

}  // namespace ips::test
