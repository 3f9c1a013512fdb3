// ips-data and ips-host run by root (an operator's sudo) on a root another
// user owns, as the service's root is its host's user's, while that user
// (or whoever has that user's rights) puts names in the root that lead out
// of it: a link as the lock file to a file of root's elsewhere, a link in
// the root that a backup meets, a folder swapped for a link while create
// makes it, a file swapped for a second name of root's file while it is
// given back.  None of them leads root's programs to change, give or copy
// anything outside the root (and the backup's DEST): the files outside keep
// their bytes, owner and mode.  Each race is made at a pause point of the
// command (test-pause-fifo), never by timing.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/common/settings.h"
#include "platform/files/root_lock.h"
#include "platform/files/root_store.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/other_user_support.h"
#include "tests/e2e/root_owner_support.h"

namespace ips::test {
namespace {

namespace fs = std::filesystem;

const std::string kCities = "'\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT'";

std::string q(const std::string& s) { return shell_word(s); }

// A file or folder as the tests compare it: owner, group, mode, links and
// bytes (a folder: the names in it).
struct Seen {
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  nlink_t links = 0;
  std::string bytes;
  bool operator==(const Seen&) const = default;
};
Seen seen(const std::string& path) {
  Seen s;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return s;
  s = Seen{st.st_uid, st.st_gid, st.st_mode, st.st_nlink, ""};
  if (S_ISDIR(st.st_mode)) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(path)) names.insert(e.path().filename().string());
    for (const std::string& n : names) s.bytes += n + "\n";
  } else if (S_ISREG(st.st_mode)) {
    s.bytes = file_bytes(path);
  }
  return s;
}

// fs.protected_hardlinks set to 0 for as long as it lives, so that a user
// may make a second name of a file of root's, and put back after.
class HardLinksAllowed {
 public:
  HardLinksAllowed() {
    was_ = file_bytes(kPath);
    if (was_.empty()) return;
    std::ofstream(kPath) << "0\n";
    set_ = file_bytes(kPath) == "0\n";
  }
  ~HardLinksAllowed() {
    if (!was_.empty()) std::ofstream(kPath) << was_;
  }
  bool set() const { return set_; }

 private:
  static constexpr const char* kPath = "/proc/sys/fs/protected_hardlinks";
  std::string was_;
  bool set_ = false;
};

// The demo root given to another user, in a folder every user may enter,
// beside a file and a folder of root's that only root may read.
class AsRootBesideTheOwnersNames : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    user_ = other_user(&why);
    if (!user_) GTEST_SKIP() << why;
    programs_ = programs_for_user(user_->uid, user_->gid, {}, &why);
    if (!programs_) GTEST_SKIP() << why;
    base_ = make_temp_folder("ips-as-root-links");
    fs::permissions(base_, fs::perms(0755));
    work_ = base_ + "/work";  // the held command's FIFO and what it wrote
    fs::create_directory(work_);
    fs::permissions(work_, fs::perms(0755));
    root_ = base_ + "/root";
    copy_demo(root_);
    fs::remove(root_ + "/" + files::RootLock::kFileName);
    give_tree(root_, user_->uid, user_->gid);
    secret_ = base_ + "/roots-secret";
    std::ofstream(secret_) << "root:only root reads this\n";
    ASSERT_EQ(::chmod(secret_.c_str(), 0600), 0);
    secret_folder_ = base_ + "/roots-folder";
    fs::create_directory(secret_folder_);
    std::ofstream(secret_folder_ + "/inside") << "root's\n";
    ASSERT_EQ(::chmod(secret_folder_.c_str(), 0700), 0);
    outside_ = outside_now();
  }
  void TearDown() override {
    if (held_pid_ > 0) {
      ::kill(held_pid_, SIGKILL);
      ::waitpid(held_pid_, nullptr, 0);
    }
    if (held_fd_ >= 0) ::close(held_fd_);
    std::error_code ec;
    if (!base_.empty()) fs::remove_all(base_, ec);
  }

  // Everything outside the root that root's programs must leave as it is.
  std::vector<Seen> outside_now() {
    return {seen(secret_), seen(secret_folder_), seen(secret_folder_ + "/inside")};
  }
  void expect_outside_untouched() {
    const std::vector<Seen> now = outside_now();
    const char* names[] = {"the file of root's", "the folder of root's", "the file in it"};
    for (size_t i = 0; i < now.size(); ++i) {
      EXPECT_EQ(now[i].uid, outside_[i].uid) << names[i];
      EXPECT_EQ(now[i].gid, outside_[i].gid) << names[i];
      EXPECT_EQ(now[i].mode, outside_[i].mode) << names[i];
      EXPECT_EQ(now[i].bytes, outside_[i].bytes) << names[i];
    }
  }

  // A shell command run as the root's owner (its names in the root).
  void owner_does(const std::string& command) {
    const ToolRun r = run_as_user(user_->uid, user_->gid, {}, command);
    ASSERT_EQ(r.code, 0) << command << ": " << r.err;
  }
  ToolRun as_root(const std::string& args, const std::string& env = "") {
    return run_as_user(0, 0, {}, env + shell_word(data_program()) + " --root " + q(root_) + " " + args);
  }
  static std::string demo_clock() {
    return std::string(settings::kTestSwitch) + "=1 " + settings::env_name_of("test-clock") + "=" + kDemoClock + " ";
  }

  // ips-data run by root with `args`, returned once it waits at its first
  // pause (false when it ended before: its run is in held_end_).  The
  // pause's FIFO is one that root and the owner may open, outside the root.
  bool hold(const std::string& args) {
    const std::string fifo = work_ + "/pause";
    ::unlink(fifo.c_str());
    if (::mkfifo(fifo.c_str(), 0666) != 0 || ::chmod(fifo.c_str(), 0666) != 0) return false;
    const std::string line = "export " + std::string(settings::kTestSwitch) + "=1 " +
                             settings::env_name_of("test-pause-fifo") + "=" + q(fifo) + "; exec " +
                             shell_word(data_program()) + " --root " + q(root_) + " " + args + " < /dev/null > " +
                             q(work_ + "/held.out") + " 2> " + q(work_ + "/held.err");
    held_pid_ = ::fork();
    if (held_pid_ == 0) {
      ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (held_pid_ < 0) return false;
    // The command opens the FIFO for reading at its pause: an open for
    // writing that finds no reader yet is refused at once (ENXIO).
    while (held_fd_ < 0) {
      held_fd_ = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (held_fd_ >= 0) break;
      if (errno != ENXIO) return false;
      int st = 0;
      if (::waitpid(held_pid_, &st, WNOHANG) == held_pid_) {
        held_pid_ = -1;
        held_end_ = ended(st);
        return false;
      }
      ::usleep(1000);
    }
    ::unlink(fifo.c_str());  // a later pause of the run waits on nothing
    return true;
  }
  ToolRun release() {
    if (held_fd_ >= 0) ::close(held_fd_);
    held_fd_ = -1;
    if (held_pid_ <= 0) return held_end_;
    int st = 0;
    ::waitpid(held_pid_, &st, 0);
    held_pid_ = -1;
    return ended(st);
  }
  ToolRun ended(int st) {
    return ToolRun{WIFEXITED(st) ? WEXITSTATUS(st) : -1, file_bytes(work_ + "/held.out"),
                   file_bytes(work_ + "/held.err")};
  }

  std::optional<OtherUser> user_;
  std::optional<ProgramsForUser> programs_;
  std::string base_, work_, root_, secret_, secret_folder_;
  std::vector<Seen> outside_;
  pid_t held_pid_ = -1;
  int held_fd_ = -1;
  ToolRun held_end_;
};

// The owner makes the lock file a symbolic link, or a second name (where
// the system lets a user link another's file), of a file only root may
// read, outside the root.  Every command that takes the root, run by root,
// acts as the owner: it may not write that file and says so, exit 1, and
// the host run by root refuses the root before it opens anything in it,
// exit 5.  The file keeps its bytes, owner and mode, and no link in the
// root is given back to the owner.
TEST_F(AsRootBesideTheOwnersNames, ALinkAsTheLockFileLeadsNoProgramOutOfTheRoot) {
  const std::string lock = root_ + "/" + files::RootLock::kFileName;
  const struct Program {
    const char* what;
    std::string line;
    int code;
  } programs[] = {
      {"demo --replace", demo_clock() + shell_word(data_program()) + " --root " + q(root_) + " demo --replace", 1},
      {"create --replace",
       shell_word(data_program()) + " --root " + q(root_) + " create " + kCities + " ARCHIVO-CIUDAD --replace", 1},
      {"convert", shell_word(data_program()) + " --root " + q(root_) + " convert", 1},
      {"the host", "timeout -s KILL 60 " + shell_word(host_program()) + " --root " + q(root_) + " --listen 127.0.0.1:0",
       5},
  };
  HardLinksAllowed allowed;
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "a second name" : "a symbolic link");
    if (hard && !allowed.set()) {
      std::printf("[ skipped ] a second name: fs.protected_hardlinks cannot be set to 0 here\n");
      continue;
    }
    fs::remove(lock);
    owner_does(std::string(hard ? "ln " : "ln -s ") + q(secret_) + " " + q(lock));
    if (HasFatalFailure()) return;
    const Seen link = seen(lock);
    for (const Program& p : programs) {
      SCOPED_TRACE(p.what);
      const ToolRun r = run_as_user(0, 0, {}, p.line);
      EXPECT_EQ(r.code, p.code) << r.out << r.err;
      if (p.code == 1) {
        EXPECT_NE(r.err.find("this process runs as " + user_->name), std::string::npos) << r.err;
      }
      expect_outside_untouched();
      EXPECT_EQ(seen(lock), link) << "the link in the root changed";
    }
  }
}

// A backup of the owner's root that holds symbolic links out of it (to a
// file and a folder of root's, by an absolute and a relative name), run by
// root and by the owner: each link is copied as the link it is, with its
// target's text, the owner's; nothing is read or made through it, and
// nothing outside DEST is made or changed.
TEST_F(AsRootBesideTheOwnersNames, ABackupCopiesALinkOutOfTheRootAsTheLinkItIs) {
  const struct Link {
    std::string below, target;
  } links[] = {
      {"DEMO/DATOS/SECRETO.TXT", secret_},
      {"DEMO/DATOS/PROG/RELATIVO.TXT", "../../../../roots-secret"},
      {"DEMO/FUERA", secret_folder_},
  };
  for (const Link& l : links) owner_does("ln -s " + q(l.target) + " " + q(root_ + "/" + l.below));
  if (HasFatalFailure()) return;
  // A folder of the owner's to back up into, for the owner's own run.
  const std::string owners = base_ + "/owners";
  fs::create_directory(owners);
  ASSERT_EQ(::chown(owners.c_str(), user_->uid, user_->gid), 0);
  std::set<std::string> around = [&] {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(base_)) names.insert(e.path().filename().string());
    return names;
  }();
  for (const bool by_root : {true, false}) {
    SCOPED_TRACE(by_root ? "run by root" : "run by the owner");
    const std::string dest = by_root ? base_ + "/copy" : owners + "/copy";
    const std::string line =
        shell_word(by_root ? data_program() : programs_->data) + " --root " + q(root_) + " backup " + q(dest);
    const ToolRun r = run_as_user(by_root ? 0 : user_->uid, by_root ? 0 : user_->gid, {}, line);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.err.find("(3 symbolic links copied as the links they are, not followed)"), std::string::npos)
        << r.err;
    for (const Link& l : links) {
      SCOPED_TRACE(l.below);
      const std::string copy = dest + "/" + l.below;
      struct stat st;
      ASSERT_EQ(::lstat(copy.c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode));
      EXPECT_EQ(fs::read_symlink(copy).string(), l.target);
      EXPECT_EQ(st.st_uid, user_->uid);
    }
    EXPECT_EQ(not_owned_by(dest, user_->uid, user_->gid), std::vector<std::string>{});
    expect_outside_untouched();
    std::set<std::string> now;
    for (const auto& e : fs::directory_iterator(base_)) now.insert(e.path().filename().string());
    if (by_root) around.insert("copy");
    EXPECT_EQ(now, around) << "made beside the copy";
    EXPECT_EQ(seen(owners).bytes, by_root ? "" : "copy\n");
  }
}

// create makes the folders of a new file's name; the owner swaps the first
// one it made for a symbolic link to a folder of root's, held between its
// making and its giving.  The folder of root's keeps its owner, mode and
// names, and create fails, exit 1.
TEST_F(AsRootBesideTheOwnersNames, AFolderSwappedWhileCreateMakesItChangesNoFolderOutside) {
  const std::string made = root_ + "/DEMO/NUEVA";
  ASSERT_TRUE(hold("create '\\\\DEMO\\NUEVA\\X\\KQ-OTRA.DAT' ARCHIVO-CIUDAD")) << held_end_.err;
  ASSERT_TRUE(fs::is_directory(made));
  owner_does("mv " + q(made) + " " + q(made + ".made") + " && ln -s " + q(secret_folder_) + " " + q(made));
  const ToolRun r = release();
  if (HasFatalFailure()) return;
  EXPECT_EQ(r.code, 1) << r.out << r.err;
  expect_outside_untouched();
  EXPECT_EQ(not_owned_by(root_, user_->uid, user_->gid), std::vector<std::string>{});
}

// A store left root's (an older build run as root) is given back to the
// owner by root's next command; the owner swaps its name for a second name
// of a file of root's, held between the look at the store and its giving.
// The file of root's stays root's, mode 0600, its bytes as they were; what
// was given is the store that was looked at.
TEST_F(AsRootBesideTheOwnersNames, AGiveBackSwappedGivesNoFileOutside) {
  HardLinksAllowed allowed;
  if (!allowed.set()) GTEST_SKIP() << "fs.protected_hardlinks cannot be set to 0 here";
  const std::string store = root_ + "/" + files::store::kStoreFile;
  ASSERT_EQ(::lchown(store.c_str(), 0, 0), 0);
  ASSERT_TRUE(hold("list")) << held_end_.err;
  owner_does("mv " + q(store) + " " + q(store + ".looked-at") + " && ln " + q(secret_) + " " + q(store));
  const ToolRun r = release();
  if (HasFatalFailure()) return;
  expect_outside_untouched();
  struct stat st;
  ASSERT_EQ(::stat((store + ".looked-at").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, user_->uid) << r.err;
  EXPECT_NE(r.err.find(store + " was left root's: given back to " + user_->name), std::string::npos) << r.err;
}

// A root not there yet, in a folder of the owner's, laid by root's demo:
// made as that folder's owner, every file and folder of it the owner's.
TEST_F(AsRootBesideTheOwnersNames, ARootMadeInAFolderOfTheOwnersIsTheOwners) {
  const std::string owners = base_ + "/owners";
  fs::create_directory(owners);
  ASSERT_EQ(::chown(owners.c_str(), user_->uid, user_->gid), 0);
  const std::string root = owners + "/new/root";
  const ToolRun r = run_as_user(0, 0, {}, demo_clock() + shell_word(data_program()) + " --root " + q(root) + " demo");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  ASSERT_TRUE(fs::exists(root + "/" + files::store::kStoreFile));
  EXPECT_EQ(not_owned_by(owners, user_->uid, user_->gid), std::vector<std::string>{});
  expect_outside_untouched();
}

}  // namespace
}  // namespace ips::test
