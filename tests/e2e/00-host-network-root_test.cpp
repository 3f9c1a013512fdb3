// A data root on a FUSE file system (a bindfs mount of a temp folder, as
// sshfs or a FUSE client of a share would give it): the host refuses it,
// exit 5, and so does every command of ips-data on a root, exit 1, each
// naming the root, the file system and what to do, and none of them makes
// or writes anything in the folder below the mount.  A backup onto the mount
// is made.  And a root whose file system goes away under a running host
// (the mount's daemon killed: every look by path fails, ENOTCONN) stops with
// exit 1, naming why the store's journal was not folded in; given its disk
// back, the host serves what was saved.  A view of another root, or of an
// empty folder, mounted over a served root's folder gets nothing written
// through it, and the requests meanwhile are answered "30".
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/root_store.h"
#include "platform/files/file_stamps.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/shell_run_support.h"
#include "tests/e2e/host_fixture.h"

extern char** environ;

namespace ips::test {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kFuseMagic = 0x65735546;  // FUSE_SUPER_MAGIC
const std::string kCities = "'\\\\SRV\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT'";

// `command` run by the shell without the tests' own IPS_ variables, `input`
// on its standard input: its exit code and what it wrote.
ToolRun run(const std::string& command, const std::string& input = "") {
  return run_without_test_settings(command, input);
}

std::string q(const std::string& s) { return "'" + s + "'"; }

ToolRun tool(const std::string& root, const std::string& args, const std::string& input = "") {
  return run(data_program() + " --root " + q(root) + " " + args, input);
}

// Whether a program of that name is on the PATH.
bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t from = 0; from <= dirs.size();) {
    const size_t colon = std::min(dirs.find(':', from), dirs.size());
    if (::access((dirs.substr(from, colon - from) + "/" + program).c_str(), X_OK) == 0) return true;
    from = colon + 1;
  }
  return false;
}

// A bindfs mount of `source` at `mountpoint` (they may be one folder: the
// mount then covers it), unmounted at its end, lazily when it is busy or
// its daemon is gone.
class FuseMount {
 public:
  FuseMount(std::string source, std::string mountpoint)
      : source_(std::move(source)), mountpoint_(std::move(mountpoint)) {}
  ~FuseMount() { unmount(); }
  FuseMount(const FuseMount&) = delete;
  FuseMount& operator=(const FuseMount&) = delete;

  // False, with *why, when this machine does not let the test mount one.
  bool mount(std::string* why) {
    if (::geteuid() != 0) *why = "the tests do not run as root";
    else if (::access("/dev/fuse", R_OK | W_OK) != 0) *why = std::string("/dev/fuse: ") + std::strerror(errno);
    else if (!on_path("bindfs")) *why = "bindfs is not installed (scripts/install-deps.sh test)";
    if (!why->empty()) return false;
    // bindfs returns once the mount stands, its daemon left serving it.
    // A FUSE of the older version mounts over a folder that holds files
    // only when told so.
    ToolRun r = run("bindfs " + q(source_) + " " + q(mountpoint_));
    if (r.code != 0 && r.err.find("nonempty") != std::string::npos)
      r = run("bindfs -o nonempty " + q(source_) + " " + q(mountpoint_));
    if (r.code != 0) {
      *why = "bindfs: exit " + std::to_string(r.code) + ": " + r.err;
      return false;
    }
    mounted_ = true;
    struct statfs sf {};
    if (::statfs(mountpoint_.c_str(), &sf) != 0 || static_cast<uint32_t>(sf.f_type) != kFuseMagic) {
      *why = "bindfs made no FUSE mount at " + mountpoint_;
      return false;
    }
    return true;
  }

  // The mount's daemon killed, and waited for: from then on every look
  // through the mount by path fails (ENOTCONN), as when a share's server
  // goes away.  False when it is not found or does not end.
  bool kill_daemon() {
    const pid_t pid = daemon_pid();
    if (pid <= 0) return false;
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) return false;
    bool ended = ::kill(pid, SIGKILL) == 0;
    pollfd p{pidfd, POLLIN, 0};
    ended = ended && ::poll(&p, 1, 60000) == 1;
    ::close(pidfd);
    // The kernel lets go of the mount's connection once the daemon's last
    // hold on it is put, which may come a moment after its end: looked at
    // until a look through the mount fails, a minute at most.
    struct stat sb;
    for (int look = 0; ended && look < 6000 && ::stat(mountpoint_.c_str(), &sb) == 0; ++look)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ended;
  }

  void unmount() {
    if (!mounted_) return;
    if (::umount2(mountpoint_.c_str(), 0) != 0) ::umount2(mountpoint_.c_str(), MNT_DETACH);
    mounted_ = false;
  }

 private:
  // The bindfs process whose last word is this mount point.
  pid_t daemon_pid() const {
    for (const auto& e : fs::directory_iterator("/proc")) {
      const std::string name = e.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::string line;
      try {
        line = file_bytes(e.path().string() + "/cmdline");
      } catch (const std::exception&) {
        continue;  // a process that ended while it was read
      }
      std::vector<std::string> words;
      for (size_t from = 0; from < line.size();) {
        const size_t nul = std::min(line.find('\0', from), line.size());
        words.push_back(line.substr(from, nul - from));
        from = nul + 1;
      }
      if (words.size() < 3 || fs::path(words[0]).filename() != "bindfs" || words.back() != mountpoint_) continue;
      return static_cast<pid_t>(std::stol(name));
    }
    return -1;
  }

  std::string source_, mountpoint_;
  bool mounted_ = false;
};

// Every name below `folder` (not through a link), each with its kind and
// a file's bytes: what a program made or wrote there shows as a change.
std::map<std::string, std::string> listing(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string rel = e.path().string().substr(folder.size() + 1);
    if (e.is_symlink()) out[rel] = "link " + fs::read_symlink(e.path()).string();
    else if (e.is_directory()) out[rel] = "folder";
    else out[rel] = "file " + file_bytes(e.path().string());
  }
  return out;
}

std::string shown(const std::map<std::string, std::string>& l) {
  std::string out;
  for (const auto& [name, what] : l) out += name + " (" + what.substr(0, what.find(' ')) + ")\n";
  return out;
}

// A temp folder with a root of this build laid in it (`below`: a file of
// cities in its store), and a bindfs mount of that folder at `mount`, so
// that `mount` + "/root" is the same root on a FUSE file system.
class FuseRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = make_temp_folder("ips-network-root");
    below_ = dir_ + "/below";
    mount_ = dir_ + "/mount";
    fs::create_directories(mount_);
    const ToolRun r = tool(below_ + "/root", "load " + kCities + " ARCHIVO-CIUDAD", "11001   BOGOTA\n76001   CALI\n");
    ASSERT_EQ(r.code, 0) << r.err;
    fuse_ = std::make_unique<FuseMount>(below_, mount_);
    std::string why;
    if (!fuse_->mount(&why)) GTEST_SKIP() << "no FUSE mount here: " << why;
  }
  void TearDown() override {
    fuse_.reset();  // unmounted before the folder goes
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string dir_, below_, mount_;
  std::unique_ptr<FuseMount> fuse_;
};

// What a refusal says: the root, its file system and what to do.
void expect_refusal(const std::string& err, const std::string& root, bool made) {
  const std::string said = made ? "the data root " + root + " is on a FUSE file system"
                                : "the data root " + root + " (not made yet) would be on a FUSE file system";
  EXPECT_NE(err.find(said), std::string::npos) << err;
  EXPECT_NE(err.find("serve the root from the machine that holds its disk"), std::string::npos) << err;
  EXPECT_NE(err.find("over HTTP"), std::string::npos) << err;
}

TEST_F(FuseRoot, IsRefusedByTheHostAndEveryCommandOnTheRootWithNothingWrittenThere) {
  const std::string root = mount_ + "/root";
  const std::string unmade = mount_ + "/new/root";
  const std::string local_copy = dir_ + "/copy";
  const struct Program {
    const char* what;
    std::string root, args, input;
    bool host = false;
  } programs[] = {
      {"the host", root, "", "", true},
      {"create", root, "create '\\\\SRV\\DATOS\\PROG\\KQ-NUEVO.DAT' ARCHIVO-CIUDAD", ""},
      {"create --replace", root, "create " + kCities + " ARCHIVO-CIUDAD --replace", ""},
      {"create in a root not made yet", unmade, "create " + kCities + " ARCHIVO-CIUDAD", ""},
      {"load", root, "load " + kCities + " ARCHIVO-CIUDAD", "08001   BARRANQUILLA\n"},
      {"load into a root not made yet", unmade, "load " + kCities + " ARCHIVO-CIUDAD", "08001   BARRANQUILLA\n"},
      {"dump", root, "dump " + kCities, ""},
      {"list", root, "list", ""},
      {"remove", root, "remove " + kCities, ""},
      {"rename", root, "rename " + kCities + " '\\\\SRV\\DATOS\\OTRO.DAT'", ""},
      {"backup of the root", root, "backup " + q(local_copy), ""},
      {"demo", unmade, "demo", ""},
      {"demo --replace", root, "demo --replace", ""},
      {"convert", root, "convert", ""},
  };
  const auto laid = listing(below_);
  ASSERT_TRUE(laid.count("root/" + std::string(files::store::kStoreFile))) << shown(laid);
  for (const Program& p : programs) {
    SCOPED_TRACE(p.what);
    // A host that served it would not end by itself: it is ended after a
    // while, which the exit code tells.
    const ToolRun r = p.host ? run("timeout -s KILL 60 " + host_program() + " --root " + q(p.root) +
                                   " --listen 127.0.0.1:0")
                             : tool(p.root, p.args, p.input);
    EXPECT_EQ(r.code, p.host ? 5 : 1) << r.out << r.err;
    expect_refusal(r.err, p.root, p.root == root);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(listing(below_), laid) << "was:\n" << shown(laid) << "is:\n" << shown(listing(below_));
    EXPECT_FALSE(fs::exists(local_copy));
  }
  // The same root through its own folder is served and read as before.
  const ToolRun r = tool(below_ + "/root", "dump " + kCities);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(occurrences(r.out, "\n"), 2u) << r.out;
}

// A root of the local disk whose own files are links into the mount (the
// store, the lock file) has them on the FUSE file system all the same:
// refused by the host and the tools, the store behind the link untouched
// (its journal neither folded in nor removed).
TEST_F(FuseRoot, ARootWhoseFilesLeadIntoTheMountIsRefused) {
  for (const std::string& name : {std::string(files::store::kStoreFile), std::string(".ips-lock")}) {
    SCOPED_TRACE(name);
    const std::string root = dir_ + "/linked-" + name;
    fs::create_directories(root);
    fs::create_symlink(mount_ + "/root/" + name, root + "/" + name);
    const auto laid = listing(below_);
    const struct {
      const char* what;
      bool host;
      std::string args;
    } programs[] = {{"the host", true, ""}, {"list", false, "list"}, {"dump", false, "dump " + kCities}};
    for (const auto& p : programs) {
      SCOPED_TRACE(p.what);
      const ToolRun r = p.host ? run("timeout -s KILL 60 " + host_program() + " --root " + q(root) +
                                     " --listen 127.0.0.1:0")
                               : tool(root, p.args);
      EXPECT_EQ(r.code, p.host ? 5 : 1) << r.out << r.err;
      EXPECT_NE(r.err.find("the data root " + root + " has its file " + root + "/" + name +
                           " on a FUSE file system (where a link there leads)"),
                std::string::npos)
          << r.err;
      EXPECT_EQ(listing(below_), laid) << "was:\n" << shown(laid) << "is:\n" << shown(listing(below_));
    }
  }
}

// A backup is plain files written by one program: DEST on the FUSE mount
// is made, whole.
TEST_F(FuseRoot, ABackupOntoTheMountIsMade) {
  const std::string local_root = dir_ + "/local";
  ToolRun r = tool(local_root, "load " + kCities + " ARCHIVO-CIUDAD", "08001   BARRANQUILLA\n13001   CARTAGENA\n");
  ASSERT_EQ(r.code, 0) << r.err;
  r = tool(local_root, "backup " + q(mount_ + "/copy"));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("copied into " + mount_ + "/copy"), std::string::npos) << r.err;
  // Read where its disk is.
  r = tool(below_ + "/copy", "dump " + kCities);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, 18), "08001   BARRANQUIL") << r.out;
  EXPECT_EQ(occurrences(r.out, "\n"), 2u) << r.out;
}

// A root whose file system goes away under the running host: its start
// found the root on the local file system, then a FUSE mount comes over
// the root's folder and its daemon is killed, so that every look at the
// root by path fails.  The host keeps the store it has open, whether its
// look between requests comes before the stop (made so: the host told of
// files changed outside, and its line of the failed look waited for) or
// not; the stop cannot tell the journal folded in: exit 1, naming the store
// and why.  Given the folder back, the host serves what was saved before,
// and stops cleanly.
TEST(RootGoneUnderTheHost, TheStopExitsOneNamingWhyTheJournalWasNotFoldedIn) {
  for (const bool looked : {false, true}) {
    SCOPED_TRACE(looked ? "the host looked at its store before the stop" : "the stop at once");
    Host host;
    const std::string root = host.root();
    ToolRun r = tool(root, "load " + kCities + " ARCHIVO-CIUDAD", "11001   BOGOTA\n76001   CALI\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string store = root + "/" + files::store::kStoreFile;
    ASSERT_TRUE(fs::exists(store + "-wal"));
    FuseMount fuse(root, root);
    std::string why;
    if (!fuse.mount(&why)) GTEST_SKIP() << "no FUSE mount here: " << why;
    ASSERT_TRUE(fuse.kill_daemon());
    struct stat sb;
    ASSERT_NE(::stat((store + "-wal").c_str(), &sb), 0);
    ASSERT_EQ(errno, ENOTCONN);
    if (looked) {
      files::note_files_changed_outside();
      ASSERT_TRUE(host.wait_for_log("cannot look at the store " + store + " (" + std::strerror(ENOTCONN) + ")"))
          << host.log();
    }

    const size_t log_from = host.log().size();
    EXPECT_EQ(host.stop(), 1) << host.log();
    const std::string stop_log = host.log().substr(log_from);
    EXPECT_NE(stop_log.find("ips-host: " + store + " keeps its journal (the store could not be looked at: " +
                            std::strerror(ENOTCONN) + ": its journal is left as it is, not folded in)"),
              std::string::npos)
        << stop_log;
    EXPECT_NE(stop_log.find("ips-host: stopped, not cleanly"), std::string::npos) << stop_log;
    EXPECT_EQ(stop_log.find("ips-host: stopped\n"), std::string::npos) << stop_log;

    fuse.unmount();
    host.restart();
    r = tool(root, "dump " + kCities);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(occurrences(r.out, "\n"), 2u) << r.out;
    EXPECT_EQ(host.stop(), 0) << host.log();
  }
}

// Every name below `folder` as listing() gives it, each with its time of
// change to the nanosecond: a file written with the same bytes shows too.
std::map<std::string, std::string> listing_with_times(const std::string& folder) {
  std::map<std::string, std::string> out = listing(folder);
  for (auto& [name, what] : out) {
    struct stat sb;
    if (::lstat((folder + "/" + name).c_str(), &sb) == 0)
      what += " mtime " + std::to_string(sb.st_mtim.tv_sec) + "." + std::to_string(sb.st_mtim.tv_nsec);
  }
  return out;
}

// A FUSE view mounted over the served root's folder, of another root or
// of an empty folder, the host told of files changed outside (as a program
// that puts a root in place tells it): the store under the name is not the
// one served, and is of a share (or there is none), so every request is
// answered "30", and nothing is written through the view, neither a store
// made behind it nor the other root's shared index rewritten.  Then the
// view is unmounted (the store is seen again and served: the stop folds
// its journal in, exit 0), or its daemon killed (every look fails: the
// stop exits 1, naming why), or left (the stop exits 1, naming the other
// file under the name, and folds in nothing through the view).  What was
// saved before the view is served after a restart.
TEST(ViewOverTheServedRoot, NothingIsWrittenThroughItAndRequestsAnswerAFailure) {
  enum Then { kUnmounted, kKilled, kLeft };
  const struct {
    const char* what;
    bool of_root;
    Then then;
  } cases[] = {
      {"another root, then unmounted", true, kUnmounted},
      {"another root, its daemon then killed", true, kKilled},
      {"another root, left at the stop", true, kLeft},
      {"an empty folder, then unmounted", false, kUnmounted},
      {"an empty folder, its daemon then killed", false, kKilled},
      {"an empty folder, left at the stop", false, kLeft},
  };
  const std::string kGroups = "service-group-save";
  const std::string saved_group = datosh({kSession, kCompany, "01", "7", "V1", "GRUPO VISTA", "1", "001", "1"});
  const std::string lookup = datosh({kSession, kCompany, "01", "11001", "0000"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Host host;
    copy_demo(host.root());
    const std::string store = host.root() + "/" + files::store::kStoreFile;
    ASSERT_EQ(host.post("city-code-lookup", {{"datosh", lookup}}).body, "00|BOGOTA              |S");
    ASSERT_EQ(error_page(host.post(kGroups, {{"datosh", saved_group}}).body).statuscode, "00");

    const std::string other = make_temp_folder("ips-view");
    const std::string source = other + (c.of_root ? "/root" : "/empty");
    if (c.of_root) copy_demo(source);
    else fs::create_directories(source);
    const auto laid = listing_with_times(source);
    {
      FuseMount view(source, host.root());
      std::string why;
      if (!view.mount(&why)) {
        fs::remove_all(other);
        GTEST_SKIP() << "no FUSE mount here: " << why;
      }
      files::note_files_changed_outside();
      const std::string said =
          c.of_root ? "another file is under the name of the store " + store + ", and is not served: "
                    : "the store " + store + " is gone from the data root";
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(error_page(host.post("city-code-lookup", {{"datosh", lookup}}).body).statuscode, "30");
        EXPECT_EQ(error_page(host.post(kGroups, {{"datosh", saved_group}}).body).statuscode, "30");
      }
      EXPECT_TRUE(host.wait_for_log(said)) << host.log();
      EXPECT_EQ(listing_with_times(source), laid) << "was:\n" << shown(laid) << "is:\n" << shown(listing(source));

      const size_t log_from = host.log().size();
      if (c.then == kUnmounted) {
        view.unmount();
        files::note_files_changed_outside();
        EXPECT_EQ(host.post("city-code-lookup", {{"datosh", lookup}}).body, "00|BOGOTA              |S");
        EXPECT_EQ(host.stop(), 0) << host.log();
      } else {
        if (c.then == kKilled) {
          ASSERT_TRUE(view.kill_daemon());
          EXPECT_EQ(error_page(host.post("city-code-lookup", {{"datosh", lookup}}).body).statuscode, "30");
        }
        EXPECT_EQ(host.stop(), 1) << host.log();
        const std::string cause = c.then == kKilled ? "the store could not be looked at: " +
                                                          std::string(std::strerror(ENOTCONN))
                                  : c.of_root       ? "another file is under the store's name"
                                                    : "no file is under the store's name";
        const std::string stop_log = host.log().substr(log_from);
        EXPECT_NE(stop_log.find("ips-host: " + store + " keeps its journal (" + cause +
                                ": its journal is left as it is, not folded in)"),
                  std::string::npos)
            << stop_log;
        EXPECT_NE(stop_log.find("ips-host: stopped, not cleanly"), std::string::npos) << stop_log;
      }
    }
    // Nothing written through the view, its stop's included.
    EXPECT_EQ(listing_with_times(source), laid) << "was:\n" << shown(laid) << "is:\n" << shown(listing(source));
    // What was saved before the view, served after it.
    host.restart();
    // Stored: a second create of the group is refused.
    EXPECT_EQ(error_page(host.post(kGroups, {{"datosh", saved_group}}).body).statuscode, "KQ-1");
    EXPECT_EQ(host.stop(), 0) << host.log();
    std::error_code ec;
    fs::remove_all(other, ec);
  }
}

}  // namespace
}  // namespace ips::test
