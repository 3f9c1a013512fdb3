// ips-data run by root (an operator's sudo) on a root another user owns, as
// the service's root is its host's user's: every file and folder it makes
// there is that user's, with the root's group, so that the owner's host and
// the owner's ips-data write them afterwards:
// - the folders that rename, create and load make for a file's new name;
// - a demo laid into an empty folder of the owner's, served then by the
//   owner's host;
// - a backup's copy, which the owner's host serves where it lies;
// and what the owner's ips-data is refused by: a shared index left root's
// is named with its owner and mode, as the host names it.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/common/settings.h"
#include "platform/files/file_stamps.h"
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

std::string q(const std::string& s) { return "'" + s + "'"; }

// A root laid as the demo and given to another user, in a folder every
// user may enter; skipped where there is no other user, or where that user
// cannot reach the programs.
class AsRootOnTheOwnersRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    user_ = other_user(&why);
    if (!user_) GTEST_SKIP() << why;
    programs_ = programs_for_user(user_->uid, user_->gid, {}, &why);
    if (!programs_) GTEST_SKIP() << why;
    base_ = make_temp_folder("ips-as-root");
    fs::permissions(base_, fs::perms(0755));
    root_ = base_ + "/root";
    copy_demo(root_);
    give_tree(root_, user_->uid, user_->gid);
  }
  void TearDown() override {
    std::error_code ec;
    if (!base_.empty()) fs::remove_all(base_, ec);
  }

  // ips-data on `root` run by root, and by the root's owner.
  ToolRun as_root(const std::string& root, const std::string& args, const std::string& input = "") {
    return run_as_user(0, 0, {}, data_program() + " --root " + q(root) + " " + args, input);
  }
  ToolRun as_owner(const std::string& root, const std::string& args, const std::string& input = "") {
    return run_as_user(user_->uid, user_->gid, {}, programs_->data + " --root " + q(root) + " " + args, input);
  }
  std::vector<std::string> not_the_owners(const std::string& root) {
    return not_owned_by(root, user_->uid, user_->gid);
  }
  // The host's folder open to every user, its root emptied and given to
  // the owner, the host stopped.
  void empty_root_of(Host& host) {
    ASSERT_EQ(host.stop(), 0) << host.log();
    fs::remove_all(host.root());
    fs::create_directory(host.root());
    ASSERT_EQ(::chown(host.root().c_str(), user_->uid, user_->gid), 0);
    fs::permissions(host.folder(), fs::perms(0755));
  }
  // A save of the owner's host on its demo root: "00" when it was stored.
  static std::string saved(Host& host) {
    return error_page(host.post("service-group-save", {{"datosh", datosh({kSession, kCompany, "01", "7", "81",
                                                                            "AMBULANCIA", "80", "200", "28150501"})}})
                          .body)
        .statuscode;
  }

  std::optional<OtherUser> user_;
  std::optional<ProgramsForUser> programs_;
  std::string base_, root_;
};

// Each command that makes the folders of a file's new name, run by root:
// the folders (and the file, where it is one of the disk) are the owner's,
// and the owner makes a plain file in them afterwards.
TEST_F(AsRootOnTheOwnersRoot, TheFoldersRenameCreateAndLoadMakeAreTheOwners) {
  const struct Case {
    const char* what;
    std::string args, input;
    std::string folder;  // the new folder, as a Windows name ending in "\"
  } cases[] = {
      {"rename", "rename " + kCities + " '\\\\DEMO\\NUEVA\\A\\KQ-ARCHCIUD.DAT'", "", "\\\\DEMO\\NUEVA\\A\\"},
      {"create", "create '\\\\DEMO\\NUEVA\\B\\KQ-OTRA.DAT' ARCHIVO-CIUDAD", "", "\\\\DEMO\\NUEVA\\B\\"},
      {"load", "load '\\\\DEMO\\NUEVA\\C\\PLANO.TXT' ARCHIVO-PLANO-PACIEN", "PRIMERA LINEA\n", "\\\\DEMO\\NUEVA\\C\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolRun r = as_root(root_, c.args, c.input);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(not_the_owners(root_), std::vector<std::string>{});
    const ToolRun mine = as_owner(root_, "load '" + c.folder + "PROPIO.TXT' ARCHIVO-PLANO-PACIEN", "DEL DUENO\n");
    EXPECT_EQ(mine.code, 0) << mine.out << mine.err;
  }
  // The plain file root loaded, loaded into again by its owner.
  const ToolRun more = as_owner(root_, "load '\\\\DEMO\\NUEVA\\C\\PLANO.TXT' ARCHIVO-PLANO-PACIEN", "SEGUNDA LINEA\n");
  EXPECT_EQ(more.code, 0) << more.out << more.err;
  EXPECT_EQ(file_bytes(root_ + "/DEMO/NUEVA/C/PLANO.TXT"), "PRIMERA LINEA\r\nSEGUNDA LINEA\r\n");
}

// The demo laid by root into an empty folder the owner made: every file and
// folder of it is the owner's; the owner's ips-data writes it and the
// owner's host serves it and saves.
TEST_F(AsRootOnTheOwnersRoot, ADemoLaidIntoTheOwnersEmptyFolderIsTheOwners) {
  Host host;
  empty_root_of(host);
  if (::testing::Test::HasFatalFailure()) return;
  const ToolRun laid =
      run_as_user(0, 0, {},
                  std::string(settings::kTestSwitch) + "=1 " + settings::env_name_of("test-clock") + "=" + kDemoClock +
                      " " + data_program() + " --root " + q(host.root()) + " demo");
  ASSERT_EQ(laid.code, 0) << laid.out << laid.err;
  ASSERT_TRUE(fs::exists(host.root() + "/" + files::store::kStoreFile));
  EXPECT_EQ(not_the_owners(host.root()), std::vector<std::string>{});
  const ToolRun mine = as_owner(host.root(), "load " + kCities + " ARCHIVO-CIUDAD", "08001   BARRANQUILLA\n");
  EXPECT_EQ(mine.code, 0) << mine.out << mine.err;
  host.set_user(user_->uid, user_->gid);
  host.restart();
  EXPECT_EQ(saved(host), "00") << host.log();
  EXPECT_EQ(host.stop(), 0) << host.log();
  EXPECT_EQ(not_the_owners(host.root()), std::vector<std::string>{});
}

// A backup taken by root of the owner's root, into a new folder and into
// an empty folder of root's: the copy is the owner's, whose host serves it
// where it lies (a restore is a move).
TEST_F(AsRootOnTheOwnersRoot, ABackupTakenByRootIsTheRootsOwnersAndServedByItsHost) {
  for (bool empty_folder : {false, true}) {
    SCOPED_TRACE(empty_folder ? "into an empty folder" : "into a new folder");
    Host host;
    ASSERT_EQ(host.stop(), 0) << host.log();
    fs::remove_all(host.root());
    if (empty_folder) fs::create_directory(host.root());
    fs::permissions(host.folder(), fs::perms(0755));
    const ToolRun r = as_root(root_, "backup " + q(host.root()));
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(not_the_owners(host.root()), std::vector<std::string>{});
    host.set_user(user_->uid, user_->gid);
    host.restart();
    EXPECT_EQ(saved(host), "00") << host.log();
    EXPECT_EQ(host.stop(), 0) << host.log();
    EXPECT_EQ(not_the_owners(host.root()), std::vector<std::string>{});
  }
}

// A shared index of the store left root's (a command run by root killed
// while no host served the root): the owner's ips-data refuses to write,
// naming the file, its owner and mode and the user it runs as, as the host
// does, and changes nothing.
TEST_F(AsRootOnTheOwnersRoot, AJournalOrSharedIndexLeftRootsIsNamedByTheOwnersTool) {
  const std::string store = root_ + "/" + files::store::kStoreFile;
  for (const char* tail : {"-shm", "-wal"}) {
    SCOPED_TRACE(tail);
    const std::string left = store + tail;
    std::ofstream(left, std::ios::binary).flush();
    ASSERT_EQ(::chmod(left.c_str(), 0644), 0);
    const std::vector<std::pair<std::string, std::string>> changes = {
        {"load " + kCities + " ARCHIVO-CIUDAD", "08001   BARRANQUILLA\n"},
        {"create '\\\\DEMO\\DATOS\\KQ-NUEVA.DAT' ARCHIVO-CIUDAD", ""},
        {"remove " + kCities, ""},
    };
    for (const auto& [args, input] : changes) {
      SCOPED_TRACE(args);
      const ToolRun r = as_owner(root_, args, input);
      EXPECT_EQ(r.code, 1) << r.out << r.err;
      EXPECT_NE(r.err.find(left + " (owned by root:root, mode 0644) cannot be written: this process runs as " +
                           user_->name),
                std::string::npos)
          << r.err;
    }
    ASSERT_EQ(::unlink(left.c_str()), 0);
    const ToolRun listed = as_owner(root_, "dump " + kCities);
    EXPECT_EQ(listed.code, 0) << listed.err;
    EXPECT_EQ(listed.out.find("BARRANQUILLA"), std::string::npos) << "nothing loaded";
  }
}

// What a command run by root and killed leaves root's (the store, its
// journal and shared index, the change stamps, the lock file: made by
// SQLite and the tool before it could give them), which the owner's host
// refuses: the next command run by root to its end, whichever it is, gives
// them back to the owner, whose host then serves the root.  Only root's
// files of the root's own are given, never through a link: a symbolic link
// or a second link to a file of root's elsewhere, and a file of a third
// user, are left as they are.
TEST_F(AsRootOnTheOwnersRoot, WhatAKilledCommandLeftRootsIsGivenBackByTheNextOne) {
  Host host;
  ASSERT_EQ(host.stop(), 0) << host.log();
  fs::remove_all(host.root());
  fs::rename(root_, host.root());
  fs::permissions(host.folder(), fs::perms(0755));
  host.set_user(user_->uid, user_->gid);
  const std::string root = host.root();
  const std::string store = root + "/" + files::store::kStoreFile;
  const std::vector<std::string> left = {store, store + "-wal", store + "-shm", root + "/" + files::kStampsFile,
                                         root + "/" + files::RootLock::kFileName};
  // A save of the owner's host, of a group of its own each time.
  int saves = 0;
  auto saves_one = [&] {
    const std::string code = "6" + std::to_string(saves++);
    EXPECT_EQ(error_page(host.post("service-group-save",
                                   {{"datosh", datosh({kSession, kCompany, "01", "7", code, "AMBULANCIA", "80", "200",
                                                       "28150501"})}})
                             .body)
                  .statuscode,
              "00")
        << host.log();
  };
  // The owner's host killed: its journal and shared index stay beside.
  auto killed_owners_host = [&] {
    host.restart();
    saves_one();
    host.kill();
    for (const std::string& f : left) ASSERT_TRUE(fs::exists(f)) << f;
  };
  auto left_roots = [&] {
    for (const std::string& f : left) ASSERT_EQ(::lchown(f.c_str(), 0, 0), 0) << f;
  };
  killed_owners_host();
  if (HasFatalFailure()) return;
  left_roots();
  if (HasFatalFailure()) return;
  const ToolRun refused =
      run_as_user(user_->uid, user_->gid, {},
                  "timeout -s KILL 60 " + programs_->host + " --root " + q(root) + " --listen 127.0.0.1:0 --modules " +
                      q(programs_->modules) + " --pages " + q(programs_->pages));
  EXPECT_EQ(refused.code, 5) << refused.err;
  EXPECT_NE(refused.err.find("(owned by root:root"), std::string::npos) << refused.err;

  const std::string clock = std::string(settings::kTestSwitch) + "=1 " + settings::env_name_of("test-clock") + "=" +
                            kDemoClock + " ";
  const struct Command {
    const char* what;
    std::string line, input;
  } commands[] = {
      {"list", data_program() + " --root " + q(root) + " list", ""},
      {"dump", data_program() + " --root " + q(root) + " dump " + kCities, ""},
      {"load", data_program() + " --root " + q(root) + " load " + kCities + " ARCHIVO-CIUDAD", "08001   BARRANQUILLA\n"},
      {"demo --replace", clock + data_program() + " --root " + q(root) + " demo --replace", ""},
      {"backup", data_program() + " --root " + q(root) + " backup " + q(base_ + "/copy"), ""},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.what);
    if (c.what != std::string("list")) {
      killed_owners_host();
      if (HasFatalFailure()) return;
      left_roots();
      if (HasFatalFailure()) return;
    }
    const ToolRun r = run_as_user(0, 0, {}, c.line, c.input);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.err.find(store + " was left root's: given back to " + user_->name), std::string::npos) << r.err;
    EXPECT_EQ(not_the_owners(root), std::vector<std::string>{});
    host.restart();
    saves_one();
    EXPECT_EQ(host.stop(), 0) << host.log();
  }

  // Given only where the name is the root's own file and root's: a link to
  // a file of root's elsewhere (symbolic, or a second name of it) and a
  // file of a third user are left as they are.
  const std::string linked = base_ + "/roots-linked", named = base_ + "/roots-named";
  for (const std::string& f : {linked, named}) {
    std::ofstream(f) << "root's own file";
    ASSERT_EQ(::chmod(f.c_str(), 0600), 0);
  }
  const std::string lock = root + "/" + files::RootLock::kFileName;
  const std::string stamps = root + "/" + files::kStampsFile;
  for (const std::string& f : {lock, stamps}) fs::remove(f);
  fs::create_symlink(linked, lock);
  fs::create_hard_link(named, stamps);
  ASSERT_EQ(::lchown(store.c_str(), 4242, 4242), 0);
  const ToolRun r = as_root(root, "list");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.err.find("given back"), std::string::npos) << r.err;
  struct stat st;
  for (const std::string& f : {linked, named}) {
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u) << f << " given through a link";
    EXPECT_EQ(file_bytes(f), "root's own file");
  }
  ASSERT_EQ(::lstat(lock.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(st.st_uid, 0u);
  ASSERT_EQ(::stat(store.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4242u);
}

}  // namespace
}  // namespace ips::test
