// Change stamps left half made: a program killed while it makes a root's
// store's change stamps leaves them under their name of making
// (.ips-stamps.making-PID-N, whole or not) in the root.  The root's owner
// (the host at its start, ips-data when it takes the root) removes each one
// whose maker is gone, and keeps those of a maker that lives: the maker
// holds its file locked from before its first byte until the name is gone,
// and an empty file is kept while a process of its pid lives.  The kill is
// made at the making itself: ips-data held there (test-stamps-fifo).
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/common/settings.h"
#include "platform/files/file_stamps.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/held_tool_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/shell_run_support.h"

namespace ips::test {
namespace {

namespace fs = std::filesystem;

const std::string kCities = "\\\\SRV\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT";

std::string making_name(pid_t pid, int n) {
  return std::string(files::kStampsFile) + ".making-" + std::to_string(pid) + "-" + std::to_string(n);
}

// A process that ended and was waited for: its pid, free.
pid_t ended_pid() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// A child that sleeps until it is killed; with `lock`, holding the file at
// that path locked as a maker does (flock), from before it says it is up.
class Sleeper {
 public:
  explicit Sleeper(const std::string& lock = "") {
    int up[2];
    if (::pipe(up) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(up[0]);
      if (!lock.empty()) {
        const int fd = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      }
      (void)!::write(up[1], "u", 1);
      for (;;) ::pause();
    }
    ::close(up[1]);
    char c = 0;
    up_ = ::read(up[0], &c, 1) == 1;
    ::close(up[0]);
  }
  ~Sleeper() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  Sleeper(const Sleeper&) = delete;
  Sleeper& operator=(const Sleeper&) = delete;
  pid_t pid() const { return pid_; }
  bool up() const { return up_; }

 private:
  pid_t pid_ = -1;
  bool up_ = false;
};

// ips-data run on `root` with `args` (the cities on its input), held where
// it has made the store's change stamps whole under their name of making
// (test-stamps-fifo): its pid is the one in that name.
struct HeldMaker : HeldTool {
  HeldMaker(const std::string& root, const std::string& args)
      : HeldTool(root, args, 1, "test-stamps-fifo", "11001   BOGOTA\n76001   CALI\n") {}
};

ToolRun tool(const std::string& root, const std::string& args) { return data_tool(root, args); }

// The host's root emptied while it is stopped, for a first start again.
void empty_root(Host& host) {
  EXPECT_EQ(host.stop(), 0) << host.log();
  fs::remove_all(host.root());
  fs::create_directories(host.root());
}

std::string removed_line(const std::string& path) {
  return "ips-host: removed " + path + ", change stamps half made by a program that ended";
}

// A first start's making of the stamps ended by a signal (SIGKILL, or
// SIGTERM, which ends a tool as it comes) leaves them whole under their
// name of making; the host's next start removes them, names them in its
// log, and serves the root with stamps of its own; what the killed load
// would have written is not there.
TEST(UnfinishedStamps, LeftByAProgramKilledAsItMadeThemAreRemovedAtTheHostsNextStart) {
  for (const int signal : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(signal);
    Host host;
    empty_root(host);
    const std::string root = host.root();
    std::string left;
    {
      HeldMaker maker(root, "load '" + kCities + "' ARCHIVO-CIUDAD");
      ASSERT_TRUE(maker.held()) << "ips-data came to the making of the stamps";
      left = root + "/" + making_name(maker.pid(), 0);
      ASSERT_TRUE(fs::is_regular_file(left));
      ASSERT_TRUE(maker.end_by(signal));
    }
    ASSERT_TRUE(fs::exists(left)) << "what the kill leaves";
    const uintmax_t bytes = fs::file_size(left);
    EXPECT_GT(bytes, 0u);

    const size_t log_from = host.log().size();
    host.restart();
    EXPECT_FALSE(fs::exists(left));
    EXPECT_NE(host.log().find(removed_line(left), log_from), std::string::npos) << host.log();
    const std::string stamps = root + "/" + files::kStampsFile;
    ASSERT_TRUE(fs::is_regular_file(stamps));
    EXPECT_EQ(fs::file_size(stamps), bytes) << "the host's own, of the size of the one left";
    for (const auto& e : fs::directory_iterator(root))
      EXPECT_EQ(e.path().filename().string().find(".making-"), std::string::npos) << e.path();
    EXPECT_EQ(host.stop(), 0) << host.log();
    const ToolRun r = tool(root, "dump '" + kCities + "'");
    EXPECT_NE(r.code, 0) << "the load was killed before its commit: " << r.out;
  }
}

// ips-data held in its making of the stamps, alive, when the host starts:
// its file is kept (it holds it locked), and once let go the load ends
// well, through the stamps the host made meanwhile, with nothing left
// under a name of making.
TEST(UnfinishedStamps, OfAMakerThatLivesAreKept) {
  Host host;
  empty_root(host);
  const std::string root = host.root();
  HeldMaker maker(root, "load '" + kCities + "' ARCHIVO-CIUDAD");
  ASSERT_TRUE(maker.held()) << "ips-data came to the making of the stamps";
  const std::string making = root + "/" + making_name(maker.pid(), 0);
  const size_t log_from = host.log().size();
  host.restart();
  EXPECT_TRUE(fs::exists(making)) << host.log();
  EXPECT_EQ(host.log().find("ips-host: removed", log_from), std::string::npos) << host.log();

  const ToolRun r = maker.release();
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(fs::exists(making));
  EXPECT_EQ(host.stop(), 0) << host.log();
  const ToolRun dumped = tool(root, "dump '" + kCities + "'");
  EXPECT_EQ(dumped.code, 0) << dumped.err;
  EXPECT_EQ(occurrences(dumped.out, "\n"), 2u) << dumped.out;
  for (const auto& e : fs::directory_iterator(root))
    EXPECT_EQ(e.path().filename().string().find(".making-"), std::string::npos) << e.path();
}

// Files under names of making laid in a served root while its host is
// stopped, each as a maker would leave it or hold it: at the next start
// those whose maker is gone are removed, the rest kept.  A pid of a live
// process in the name does not keep a file with bytes in it whose lock is
// free (that pid given again to another process after the maker ended),
// only an empty one (its maker may be between its open and its lock).
TEST(UnfinishedStamps, AreRemovedAtTheStartOnlyWhereTheirMakerIsGone) {
  Host host;
  EXPECT_EQ(host.stop(), 0) << host.log();
  const std::string root = host.root();
  const std::string outside = host.folder() + "/outside";
  std::ofstream(outside) << "not the root's";
  const pid_t ended = ended_pid();
  Sleeper alive;
  ASSERT_TRUE(alive.up());
  const std::string whole(4096, 'x');
  const std::string held_path = root + "/" + making_name(ended, 7);
  std::ofstream(held_path) << whole;
  Sleeper holder(held_path);  // a maker at work, whatever pid its name says
  ASSERT_TRUE(holder.up());

  const struct {
    const char* what;
    std::string name;
    std::string bytes;  // "link": a link to the file outside
    bool removed;
  } cases[] = {
      {"a maker that ended, whole", making_name(ended, 0), whole, true},
      {"a maker that ended, empty", making_name(ended, 1), "", true},
      {"a maker that ended, by an older build's name", std::string(files::kStampsFile) + ".making-" +
                                                           std::to_string(ended), whole, true},
      {"a live pid, the lock free, with bytes", making_name(alive.pid(), 0), whole, true},
      {"a live pid, the lock free, empty", making_name(alive.pid(), 1), "", false},
      {"a link under the name", making_name(ended, 2), "link", false},
      {"not a pid", std::string(files::kStampsFile) + ".making-12x-0", whole, false},
      {"no pid", std::string(files::kStampsFile) + ".making-", whole, false},
  };
  for (const auto& c : cases) {
    const std::string path = root + "/" + c.name;
    if (c.bytes == "link") fs::create_symlink(outside, path);
    else std::ofstream(path) << c.bytes;
  }
  host.restart();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = root + "/" + c.name;
    EXPECT_EQ(!fs::exists(fs::symlink_status(path)), c.removed);
    EXPECT_EQ(host.log().find(removed_line(path)) != std::string::npos, c.removed) << host.log();
  }
  EXPECT_TRUE(fs::exists(held_path)) << "held by its maker";
  EXPECT_EQ(file_bytes(outside), "not the root's");

  // Left while the host serves: ips-data beside it is not the root's owner
  // and removes nothing (convert is refused); with the host stopped, convert
  // takes the root, and removes it, saying so.
  const std::string left = root + "/" + making_name(ended_pid(), 0);
  std::ofstream(left) << whole;
  ToolRun r = tool(root, "convert");
  EXPECT_EQ(r.code, 3) << r.err;
  EXPECT_TRUE(fs::exists(left));
  EXPECT_EQ(host.stop(), 0) << host.log();
  r = tool(root, "convert");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(fs::exists(left));
  EXPECT_NE(r.err.find("ips-data: removed " + left + ", change stamps half made by a program that ended"),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace ips::test
