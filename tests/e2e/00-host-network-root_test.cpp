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
// through it, and the requests meanwhile are answered "30".  And the
// Makefile's demo root of a checkout on the mount is put on a disk of this
// machine, or refused at once, before the build, in one line, as is one
// that is a link or another user's.
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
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
#include <functional>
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

std::string q(const std::string& s) { return shell_word(s); }

ToolRun tool(const std::string& root, const std::string& args, const std::string& input = "") {
  return run(shell_word(data_program()) + " --root " + q(root) + " " + args, input);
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
// that `mount` + "/data" is the same root on a FUSE file system.
class FuseRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = make_temp_folder("ips-network-root");
    below_ = dir_ + "/below";
    mount_ = dir_ + "/mount";
    fs::create_directories(mount_);
    const ToolRun r = tool(below_ + "/data", "load " + kCities + " ARCHIVO-CIUDAD", "11001   BOGOTA\n76001   CALI\n");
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
  const std::string root = mount_ + "/data";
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
  ASSERT_TRUE(laid.count("data/" + std::string(files::store::kStoreFile))) << shown(laid);
  for (const Program& p : programs) {
    SCOPED_TRACE(p.what);
    // A host that served it would not end by itself: it is ended after a
    // while, which the exit code tells.
    const ToolRun r =
        p.host
            ? run("timeout -s KILL 60 " + shell_word(host_program()) + " --root " + q(p.root) + " --listen 127.0.0.1:0")
            : tool(p.root, p.args, p.input);
    EXPECT_EQ(r.code, p.host ? 5 : 1) << r.out << r.err;
    expect_refusal(r.err, p.root, p.root == root);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(listing(below_), laid) << "was:\n" << shown(laid) << "is:\n" << shown(listing(below_));
    EXPECT_FALSE(fs::exists(local_copy));
  }
  // The same root through its own folder is served and read as before.
  const ToolRun r = tool(below_ + "/data", "dump " + kCities);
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
    fs::create_symlink(mount_ + "/data/" + name, root + "/" + name);
    const auto laid = listing(below_);
    const struct {
      const char* what;
      bool host;
      std::string args;
    } programs[] = {{"the host", true, ""}, {"list", false, "list"}, {"dump", false, "dump " + kCities}};
    for (const auto& p : programs) {
      SCOPED_TRACE(p.what);
      const ToolRun r =
          p.host
              ? run("timeout -s KILL 60 " + shell_word(host_program()) + " --root " + q(root) + " --listen 127.0.0.1:0")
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

// A root of the local disk whose own file is a chain of links that ends in
// the mount, at a name not there yet (which a program opening it would make
// there, in the folder it names or the nearest one above it there): judged
// where the whole chain leads, each link's target read against the folder
// of that link, and refused by the host and the tools, nothing made on the
// share nor in the root.  A chain that goes round is refused as one that
// no program can open.
TEST_F(FuseRoot, ARootWhoseFileLeadsByAChainOfLinksIntoTheMountIsRefused) {
  const std::string lock = ".ips-lock";
  const std::string kinked = "behind more than 40 links (" + std::string(std::strerror(ELOOP)) + ")";
  const struct {
    const char* what;
    std::string name;  // the root's file
    // Each link by its name and its target, made in order (a name
    // relative to the chain's folder, dir_ + "/chain").
    std::vector<std::pair<std::string, std::string>> links;
    std::string said;  // after "the data root ROOT has its file ROOT/NAME "
  } cases[] = {
      {"the lock file through a local link", lock,
       {{"data/" + lock, "CHAIN/hop"}, {"hop", mount_ + "/data/lock-made"}},
       "on a FUSE file system (where a link there leads)"},
      {"the stamps through relative links", std::string(files::kStampsFile),
       {{"data/.ips-stamps", "hop"}, {"data/hop", "../../mount/data/stamps-made"}},
       "on a FUSE file system (where a link there leads)"},
      {"the store's journal into folders not made yet", std::string(files::store::kStoreFile) + "-journal",
       {{"data/.ips-store-journal", "CHAIN/hops/one"}, {"hops/one", "two"}, {"hops/two", mount_ + "/data/not/made/journal"}},
       "on a FUSE file system (where a link there leads)"},
      {"the lock file through links that go round", lock,
       {{"data/" + lock, "a"}, {"data/a", "b"}, {"data/b", "a"}},
       kinked},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string chain = dir_ + "/chain";
    const std::string root = chain + "/data";
    fs::remove_all(chain);
    fs::create_directories(root);
    fs::create_directories(chain + "/hops");
    for (const auto& [name, target] : c.links) {
      std::string to = target;
      if (to.starts_with("CHAIN/")) to = chain + to.substr(5);
      fs::create_symlink(to, chain + "/" + name);
    }
    const auto laid = listing(below_);
    const auto linked = listing(chain);
    const struct {
      const char* what;
      bool host;
      std::string args, input;
    } programs[] = {{"the host", true, "", ""},
                    {"list", false, "list", ""},
                    {"load", false, "load " + kCities + " ARCHIVO-CIUDAD", "08001   BARRANQUILLA\n"}};
    for (const auto& p : programs) {
      SCOPED_TRACE(p.what);
      const ToolRun r =
          p.host
              ? run("timeout -s KILL 60 " + shell_word(host_program()) + " --root " + q(root) + " --listen 127.0.0.1:0")
              : tool(root, p.args, p.input);
      EXPECT_EQ(r.code, p.host ? 5 : 1) << r.out << r.err;
      EXPECT_NE(r.err.find("the data root " + root + " has its file " + root + "/" + c.name + " " + c.said),
                std::string::npos)
          << r.err;
      EXPECT_EQ(listing(below_), laid) << "was:\n" << shown(laid) << "is:\n" << shown(listing(below_));
      EXPECT_EQ(listing(chain), linked) << "was:\n" << shown(linked) << "is:\n" << shown(listing(chain));
    }
  }
}

// A chain of links from the lock file that stays on the local disk, to a
// name not there yet: served, the lock file made where the chain ends.
TEST(LinksOfTheRootsFiles, AChainThatStaysOnTheLocalDiskIsServed) {
  Host host;
  ASSERT_EQ(host.stop(), 0) << host.log();
  const std::string lock = host.root() + "/.ips-lock";
  const std::string made = host.folder() + "/lock-made";
  fs::remove(lock);
  fs::create_directories(host.folder() + "/hops");
  fs::create_symlink(host.folder() + "/hops/one", lock);
  fs::create_symlink("two", host.folder() + "/hops/one");
  fs::create_symlink("../lock-made", host.folder() + "/hops/two");
  host.restart();
  ASSERT_TRUE(fs::is_regular_file(made)) << host.log();
  EXPECT_EQ(file_bytes(made).substr(0, file_bytes(made).find('\n')), std::to_string(host.pid()) + " ips-host");
  EXPECT_TRUE(fs::is_symlink(lock));
  EXPECT_EQ(host.stop(), 0) << host.log();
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

// The Makefile and its script, copied into a checkout, run by make
// without the jobs of a make that runs the tests.
ToolRun make_in(const std::string& checkout, const std::string& args) {
  return run("env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u DEMO_ROOT make --no-print-directory -C " + q(checkout) + " " +
             args);
}
void copy_checkout(const std::string& checkout) {
  fs::create_directories(checkout + "/scripts");
  fs::copy_file(std::string(IPS_SOURCE_DIR) + "/Makefile", checkout + "/Makefile");
  for (const char* script : {"/scripts/local-root.sh", "/scripts/build-names.sh"})
    fs::copy_file(std::string(IPS_SOURCE_DIR) + script, checkout + script);
}

// make serve of a checkout on the mount: without DEMO_ROOT the demo root is
// the user's own folder in /var/tmp; with a DEMO_ROOT on the mount the
// make stops at once, before the build (nothing made in the checkout), in
// one line naming the file system and the command that works.
TEST_F(FuseRoot, TheDemoRootOfACheckoutOnTheMountIsOnTheLocalDiskOrRefusedBeforeTheBuild) {
  const std::string user = ::getpwuid(::geteuid())->pw_name;
  const std::string checkout = mount_ + "/checkout", local_checkout = dir_ + "/local-checkout";
  copy_checkout(checkout);
  copy_checkout(local_checkout);
  const std::string print = "-s --eval 'print-demo: ; @echo $(DEMO_ROOT)' print-demo";
  ToolRun r = make_in(checkout, print);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "/var/tmp/ips-demo-" + user + "\n");
  r = make_in(local_checkout, print);
  EXPECT_EQ(r.out, local_checkout + "/demo-root\n") << r.err;

  const auto laid = listing(below_);
  for (const std::string goal : {"serve", "demo"}) {
    SCOPED_TRACE(goal);
    r = make_in(checkout, goal + " DEMO_ROOT=" + q(checkout + "/demo-root"));
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    const std::string line = r.err.substr(0, r.err.find('\n') + 1);
    EXPECT_EQ(line.rfind("The demo root " + checkout + "/demo-root (not made yet) would be on a FUSE file system, that of " +
                             checkout + ", where no data root may be: make " + goal + " DEMO_ROOT=",
                         0),
              0u)
        << r.err;
    EXPECT_EQ(r.err.substr(line.size()).rfind("make: *** [Makefile:", 0), 0u) << r.err;
    EXPECT_EQ(listing(below_), laid) << "was:\n" << shown(laid) << "is:\n" << shown(listing(below_));
  }
}

// The script's look before the build, the root looked at in turn on the
// mount, on the local disk, as a link or another user's folder in the
// local folder, served, and on the mount once its daemon is gone: what it
// says, and that lay and remove touch no such thing.
TEST_F(FuseRoot, TheDemoRootsScriptSaysWhereTheRootIsAndLeavesALinkOrAnotherUsersFolder) {
  const std::string user = ::getpwuid(::geteuid())->pw_name;
  const std::string script = "bash " + q(std::string(IPS_SOURCE_DIR) + "/scripts/local-root.sh");
  const std::string checkout = mount_ + "/checkout", local = dir_ + "/var-tmp", own = local + "/ips-demo-" + user;
  fs::create_directories(checkout);
  fs::create_directories(local);
  const auto check = [&](const std::string& root, const std::string& named, const std::string& local_folder) {
    return run(script + " check " + q(root) + " " + q(named) + " demo " + q(checkout) + " " + q(local_folder));
  };
  const auto lay = [&](const std::string& root) {
    return run(script + " lay " + q(data_program()) + " " + q(root) + " demo " + q(checkout) + " " + q(local));
  };
  const auto remove = [&](const std::string& root) {
    return run(script + " remove " + q(root) + " clean " + q(checkout) + " " + q(local) + " " + q(data_program()));
  };
  ToolRun r = run(script + " where " + q(checkout) + " " + q(local));
  EXPECT_EQ(r.out, own + "\n") << r.err;
  r = run(script + " where " + q(dir_) + " " + q(local));
  EXPECT_EQ(r.out, dir_ + "/demo-root\n") << r.err;

  const struct {
    const char* what;
    std::string root, named, local;
    int code;
    std::string out, err;
  } cases[] = {
      {"the user's own folder, for a checkout on the mount", own, "", local, 0,
       "The checkout is on a FUSE file system, where no data root may be: the demo root is " + own +
           ", on a disk of this machine (DEMO_ROOT=DIR names another)\n",
       ""},
      {"a root named on the local disk", dir_ + "/mine", "yes", local, 0, "", ""},
      {"a root named on the mount", checkout + "/demo-root", "yes", local, 1, "",
       "The demo root " + checkout + "/demo-root (not made yet) would be on a FUSE file system, that of " + checkout +
           ", where no data root may be: make demo DEMO_ROOT=" + own + " works (a disk of this machine)\n"},
      {"a root named on the mount, the local folder on it too", checkout, "yes", mount_, 1, "",
       "The demo root " + checkout + " is on a FUSE file system, where no data root may be: make demo DEMO_ROOT=DIR "
       "works, DIR a folder on a disk of this machine\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    r = check(c.root, c.named, c.local);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_FALSE(fs::exists(own));
  EXPECT_FALSE(fs::exists(below_ + "/checkout/demo-root"));

  // A link to a folder of the user's, a folder of another user's and a
  // folder of the user's that holds a file put where the user's own folder
  // goes: refused, each kept as it was, and no longer offered for a root
  // named on the mount, where what stands there is said.
  const std::string elsewhere = dir_ + "/elsewhere";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere + "/keep") << "kept";
  const struct Planted {
    const char* what;
    std::string said;
    std::function<void()> plant;
  } planted[] = {
      {"a link", own + " is a link (to " + elsewhere + "), not a folder of " + user + "'s: remove it, or name another "
       "DEMO_ROOT\n",
       [&] { fs::create_symlink(elsewhere, own); }},
      {"another user's folder", own + " is nobody's, not " + user + "'s: remove it as that user, or name another "
       "DEMO_ROOT\n",
       [&] {
         fs::create_directories(own);
         std::ofstream(own + "/keep") << "kept";
         ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
       }},
      {"a folder of the user's that holds a file", own + " holds keep, and is no demo root that make demo laid (no "
       ".ips-demo-root in it): make demo DEMO_ROOT=DIR names another (a folder not there, or an empty one), or "
       "remove it yourself\n",
       [&] {
         fs::create_directories(own);
         std::ofstream(own + "/keep") << "kept";
       }},
  };
  for (const Planted& p : planted) {
    SCOPED_TRACE(p.what);
    p.plant();
    const auto before = listing(local);
    for (const std::string command : {"check", "lay", "remove"}) {
      SCOPED_TRACE(command);
      r = command == "check" ? check(own, "", local) : command == "lay" ? lay(own) : remove(own);
      EXPECT_EQ(r.code, 1);
      EXPECT_EQ(r.out, "");
      std::string said = p.said;
      if (command == "remove" && said.find("make demo DEMO_ROOT") != std::string::npos)
        said.replace(said.find("make demo DEMO_ROOT"), 9, "make clean");
      EXPECT_EQ(r.err, said);
      EXPECT_EQ(listing(local), before);
      EXPECT_EQ(file_bytes(fs::is_symlink(own) ? elsewhere + "/keep" : own + "/keep"), "kept");
    }
    r = check(checkout + "/demo-root", "yes", local);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "The demo root " + checkout + "/demo-root (not made yet) would be on a FUSE file system, that of " +
                         checkout + ", where no data root may be: make demo DEMO_ROOT=DIR works, DIR a folder on a "
                         "disk of this machine (" + p.said.substr(0, p.said.find(": ")) + ")\n");
    fs::remove_all(own);
  }
  EXPECT_EQ(file_bytes(elsewhere + "/keep"), "kept");

  // The user's own folder is laid, marked as the demo's, laid afresh (what
  // was saved in it since is gone) and removed; its data root that no lay
  // laid, alone there, is laid afresh too.  One a host serves is neither,
  // exit 3.
  for (const bool marked : {true, false}) {
    SCOPED_TRACE(marked ? "a demo root laid" : "a data root alone");
    r = lay(own);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(own + "/.ips-demo-root"));
    if (marked) {
      std::ofstream(own + "/saved") << "x";
    } else {
      fs::remove(own + "/.ips-demo-root");
    }
    r = lay(own);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("demo root: " + own + "\n"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(own + "/saved"));
    EXPECT_TRUE(fs::exists(own + "/" + files::store::kStoreFile));
    EXPECT_TRUE(fs::is_regular_file(own + "/.ips-demo-root"));
    r = remove(own);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(fs::exists(own));
  }

  // A root a host serves, laid by make demo.
  Host host;
  std::ofstream(host.root() + "/.ips-demo-root") << "laid\n";
  const std::string served = "is served by a host (pid " + std::to_string(host.pid()) + "): stop it first\n";
  const auto names = [](const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& [name, what] : listing(folder)) out.push_back(name);
    return out;
  };
  const auto before = names(host.root());
  for (const std::string command : {"check", "lay", "remove"}) {
    SCOPED_TRACE(command);
    r = command == "check" ? check(host.root(), "yes", local) : command == "lay" ? lay(host.root()) : remove(host.root());
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err, host.root() + " " + served);
    EXPECT_EQ(names(host.root()), before);
  }

  // A share whose server is gone cannot be told, as the programs cannot
  // tell it: refused, and the checkout's own folder is where it would go.
  ASSERT_TRUE(fuse_->kill_daemon());
  r = check(checkout + "/demo-root", "yes", local);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Cannot tell the file system of the demo root " + checkout + "/demo-root (statfs of " + checkout +
                       "/demo-root: " + std::strerror(ENOTCONN) + "): make demo DEMO_ROOT=DIR names another\n");
  r = run(script + " where " + q(checkout) + " " + q(local));
  EXPECT_EQ(r.out, checkout + "/demo-root\n") << r.err;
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
// stop exits 1, naming why), or left (the stop names the other file under
// the name and folds the journal in through the host's own handles beneath
// the view, nothing through it, exit 0; no store in the view: exit 1,
// nothing folded in).  What was saved before the view is served after a
// restart.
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
    const std::string source = other + (c.of_root ? "/data" : "/empty");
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
        if (c.then == kLeft && c.of_root) {
          // Its journal folded in through the host's own handles of its
          // files, beneath the view: nothing through it.
          EXPECT_EQ(host.stop(), 0) << host.log();
          const std::string stop_log = host.log().substr(log_from);
          EXPECT_NE(stop_log.find("ips-host: " + store +
                                  " was let go: another file is under its name, which was not served; its journal "
                                  "is folded into it through its own files"),
                    std::string::npos)
              << stop_log;
        } else {
          EXPECT_EQ(host.stop(), 1) << host.log();
          const std::string cause = c.then == kKilled ? "the store could not be looked at: " +
                                                            std::string(std::strerror(ENOTCONN))
                                                      : "no file is under the store's name";
          const std::string stop_log = host.log().substr(log_from);
          EXPECT_NE(stop_log.find("ips-host: " + store + " keeps its journal (" + cause +
                                  ": its journal is left as it is, not folded in)"),
                    std::string::npos)
              << stop_log;
          EXPECT_NE(stop_log.find("ips-host: stopped, not cleanly"), std::string::npos) << stop_log;
        }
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
