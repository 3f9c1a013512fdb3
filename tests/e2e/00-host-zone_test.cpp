// The host's start line names the zone that dates the records where TZ is
// unset: the machine's zone file, as /etc/localtime leads to it, or UTC
// where there is none.  The host runs in a mount namespace of its own with
// an /etc of its own laid over the machine's (an overlay), so that the test
// chooses the zone file without touching the machine's.
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"

namespace ips::test {
namespace {

namespace fs = std::filesystem;

std::string sh_quoted(const std::string& s) { return shell_word(s); }

// The log of a host started with TZ unset over `etc_upper` laid on /etc,
// up to its line that it listens (it is stopped then), or to its end.
std::string first_lines_without_tz(const std::string& folder, const std::string& etc_upper) {
  const std::string root = folder + "/root", work = folder + "/etc-work", log = folder + "/host.log";
  fs::create_directories(root);
  fs::create_directories(work);
  lay_demo(root);
  // A clean environment without TZ (the sanitizer pass's options kept); the
  // host run by a shell under it, as env would take a path holding an `=`
  // for a variable.
  std::string env = "env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin";
  for (const char* v : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* s = std::getenv(v)) env += " " + sh_quoted(std::string(v) + "=" + s);
  const std::string script = "set -e\nmount -t overlay overlay -o lowerdir=/etc,upperdir=" + sh_quoted(etc_upper) +
                             ",workdir=" + sh_quoted(work) + " /etc\nexec " + env + " sh -c 'exec \"$0\" \"$@\"' " +
                             sh_quoted(host_program()) + " --root " + sh_quoted(root) +
                             " --listen 127.0.0.1:0 --modules " + sh_quoted(module_folder()) + "\n";
  const pid_t pid = ::fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    if (!std::freopen(log.c_str(), "w", stderr) || !std::freopen("/dev/null", "r", stdin)) _exit(127);
    ::dup2(2, 1);
    ::execlp("unshare", "unshare", "-m", "--propagation", "private", "sh", "-c", script.c_str(), nullptr);
    _exit(127);
  }
  int status = 0;
  for (auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
       std::chrono::steady_clock::now() < until;) {
    if (file_bytes(log).find("ips-host listening on") != std::string::npos) break;
    if (::waitpid(pid, &status, WNOHANG) == pid) return file_bytes(log);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGTERM);
  ::waitpid(pid, &status, 0);
  return file_bytes(log);
}

TEST(RecordsZoneAtTheStart, IsTheMachinesZoneFileWhereTzIsUnset) {
  if (::geteuid() != 0) GTEST_SKIP() << "a mount namespace needs root";
  if (!fs::exists("/usr/share/zoneinfo/America/Bogota")) GTEST_SKIP() << "no time-zone data (tzdata)";
  if (std::system("unshare -m sh -c 'mount -t tmpfs none /tmp && mkdir /tmp/u /tmp/w && mount -t overlay overlay "
                  "-o lowerdir=/etc,upperdir=/tmp/u,workdir=/tmp/w /etc' > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "no mount namespace with an overlay of /etc of its own here";
  struct Case {
    const char* what;
    const char* link;  // what /etc/localtime leads to; nullptr: no /etc/localtime
    const char* said;
  };
  const Case cases[] = {
      {"a link into the zone data", "/usr/share/zoneinfo/America/Bogota",
       "; records dated in America/Bogota (/etc/localtime, TZ unset), UTC-05:00 now\n"},
      {"a relative link, as timedatectl makes it", "../usr/share/zoneinfo/America/Bogota",
       "; records dated in America/Bogota (/etc/localtime, TZ unset), UTC-05:00 now\n"},
      {"no zone file", nullptr, "; records dated in UTC (TZ unset, no /etc/localtime), UTC+00:00 now\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = make_temp_folder("ips-zone");
    const std::string upper = folder + "/etc-upper";
    fs::create_directories(upper);
    if (c.link) {
      fs::create_symlink(c.link, upper + "/localtime");
    } else {
      // An overlay's whiteout: the machine's /etc/localtime is not there.
      ASSERT_EQ(::mknod((upper + "/localtime").c_str(), S_IFCHR | 0600, ::makedev(0, 0)), 0);
    }
    const std::string log = first_lines_without_tz(folder, upper);
    const size_t at = log.find(": data root "), end = log.find('\n', at);
    ASSERT_NE(end, std::string::npos) << log;
    const std::string start_line = log.substr(at, end + 1 - at);
    EXPECT_NE(start_line.find(c.said), std::string::npos) << log;
    EXPECT_NE(log.find("ips-host listening on"), std::string::npos) << log;
    fs::remove_all(folder);
  }
}

}  // namespace
}  // namespace ips::test
