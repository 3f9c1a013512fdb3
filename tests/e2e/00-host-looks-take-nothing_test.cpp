// The looks at a root take nothing that a start takes for a host.  `served`,
// `list` and `dump` are held at every close of their descriptors of the
// root's lock file (tests/e2e/look-holds), the last instant at which what
// they took of it is still held, while a host starts after a kill -9, on
// the tests' temp folder and on an ext4 of its own: every start is served (a shared flock of the look made it refuse with 3,
// naming the dead host, and the unit would not restart it).  A holder of an
// earlier build, which holds the lock file by flock alone, is still seen,
// without being taken, on the tests' temp folder and on an ext4 of its own
// (the system's table of locks numbers devices as each file system does).
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/loop_disk_support.h"
#include "tests/e2e/shell_run_support.h"

namespace ips::test {
namespace {

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

const std::string kCityFile = "'\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT'";
const std::string kBogota = "00|BOGOTA              |S";

std::string city(Host& h) {
  return h.post("city-code-lookup", {{"datosh", datosh({kSession, kCompany, "01", "11001", "0000"})}}).body;
}

ToolRun tool(const std::string& root, const std::string& args) { return data_tool(root, args); }

// `args` of ips-data on `root`, run in the background with every close of
// its descriptors of the lock file held at `prefix`.N until the test
// removes that file; what it writes goes to `out`.  Its pid.
pid_t held_look(const std::string& root, const std::string& args, const std::string& prefix, const std::string& out) {
  std::string sanitizer = "verify_asan_link_order=0";  // a sanitized tool's runtime is not loaded first
  if (const char* a = std::getenv("ASAN_OPTIONS"); a && *a) sanitizer = std::string(a) + ":" + sanitizer;
  // The program by a shell of its own under env, which would take a path
  // that holds an `=` for a variable (run_without_test_settings).
  const std::string command = "exec " + env_without_test_settings() + "LD_PRELOAD=" + shell_word(preload_entry(IPS_LOOK_HOLDS)) +
                              " LOOK_HOLDS_AT=" + shell_word(prefix) + " ASAN_OPTIONS=" + shell_word(sanitizer) +
                              " sh -c " + shell_word("exec " + shell_word(data_program()) + " --root " +
                                                     shell_word(root) + " " + args) +
                              " > " + shell_word(out) + " 2>&1";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// Each look, held at each of its closes of the lock file, the host killed
// before it: at every hold a host starts (and is killed again before the
// look goes on, so that every step of the look finds no holder); on the
// tests' temp folder and on an ext4 of its own.
TEST(LooksTakeNothing, AStartAfterAKillIsServedAtEveryInstantOfALook) {
  for (const std::string type : {"", "ext4"}) {
    SCOPED_TRACE(disk_name(type));
    FolderOnDisk folder("ips-looks", type);
    if (!folder.usable()) continue;
    const std::string& dir = folder.dir;
    const std::string root = dir + "/root";
    copy_demo(root);
    Host host({.args = {"--root", root}});
    ASSERT_EQ(city(host), kBogota);
    const struct {
      std::string args;
      int runs;
    } looks[] = {{"served", 3}, {"list", 1}, {"dump " + kCityFile + " ARCHIVO-CIUDAD", 1}};
    for (const auto& look : looks) {
      int starts = 0, served = 0;
      for (int run = 1; run <= look.runs; ++run) {
        SCOPED_TRACE(look.args + ", run " + std::to_string(run));
        if (host.running()) host.kill();
        const std::string prefix = dir + "/held", out = dir + "/out";
        const pid_t pid = held_look(root, look.args, prefix, out);
        ASSERT_GT(pid, 0);
        int holds = 0, code = -1;
        for (;;) {
          const std::string at = prefix + "." + std::to_string(holds + 1);
          const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
          bool ended = false;
          while (!fs::exists(at)) {
            int st = 0;
            if (::waitpid(pid, &st, WNOHANG) == pid) {
              ended = true;
              code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
              break;
            }
            if (std::chrono::steady_clock::now() > until) {
              ::kill(pid, SIGKILL);
              ::waitpid(pid, nullptr, 0);
              FAIL() << "the look neither closed the lock file nor ended within a minute: " << file_bytes(out);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          if (ended) break;
          ++holds;
          ++starts;
          try {
            host.restart();
            const std::string answer = city(host);
            if (answer == kBogota) ++served;
            else ADD_FAILURE() << "at hold " << holds << ": " << answer << "\n" << host.log();
          } catch (const std::exception& e) {
            ADD_FAILURE() << "at hold " << holds << " the start was refused: " << e.what();
          }
          if (host.running()) host.kill();
          fs::remove(at);
        }
        EXPECT_GE(holds, 1) << "the look never closed the lock file";
        EXPECT_EQ(code, 0) << file_bytes(out);
      }
      std::printf("%s: %d of %d starts at its holds served\n", look.args.c_str(), served, starts);
      EXPECT_GE(starts, 3) << look.args;
      EXPECT_EQ(served, starts) << look.args;
    }
    host.restart();
    EXPECT_EQ(city(host), kBogota);
    EXPECT_EQ(host.stop(), 0);
  }
}

// A holder of an earlier build (the lock file held by flock alone, its pid
// on the first line): `served` names it and a start is refused with 3,
// naming it; once it has ended, `served` says nobody holds the root and a
// start serves it.
TEST(LooksTakeNothing, AHolderOfAnEarlierBuildIsSeenWithoutBeingTaken) {
  for (const std::string disk : {"", "ext4"}) {
    SCOPED_TRACE(disk_name(disk));
    const std::string dir = make_temp_folder("ips-earlier-holder");
    const std::string root = dir + "/root";
    copy_demo(root);
    auto loop = std::make_unique<RootOnLoopDisk>(root);
    if (!on_disk(*loop, disk)) {
      loop.reset();
      fs::remove_all(dir);
      continue;
    }
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t earlier = ::fork();
    if (earlier == 0) {
      const int lock = ::open((root + "/.ips-lock").c_str(), O_RDWR | O_CREAT, 0644);
      const std::string text = std::to_string(::getpid()) + " ips-host\n";
      if (lock < 0 || ::flock(lock, LOCK_EX) != 0 || ::ftruncate(lock, 0) != 0 ||
          ::pwrite(lock, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()) ||
          ::write(ready[1], "r", 1) != 1)
        ::_exit(1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the stand-in holds the root";
    ::close(ready[0]);
    const std::string holder = "ips-host, pid " + std::to_string(earlier);
    ToolRun r = tool(root, "served");
    EXPECT_EQ(r.code, 3) << r.err;
    EXPECT_EQ(r.out, holder + "\n");
    const std::string refused = failed_start({.args = {"--root", root}});
    EXPECT_TRUE(has(refused, "exited with 3")) << refused;
    EXPECT_TRUE(has(refused, "the data root " + root + " is in use by " + holder)) << refused;
    ::kill(earlier, SIGKILL);
    ::waitpid(earlier, nullptr, 0);
    r = tool(root, "served");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    {
      Host host({.args = {"--root", root}});
      EXPECT_EQ(city(host), kBogota);
      EXPECT_EQ(host.stop(), 0);
    }
    loop.reset();
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace ips::test
