// ips-data run by root (an operator's sudo) on a root another user owns, as
// the service's root is its host's user's: every file and folder it makes
// there is that user's, with the root's group, so that the owner's host and
// the owner's ips-data write them afterwards:
// - the folders that rename, create and load make for a file's new name;
// - a demo laid into an empty folder of the owner's, served then by the
//   owner's host;
// - a backup's copy, which the owner's host serves where it lies;
// and what the owner's ips-data is refused by: a shared index left root's
// is named with its owner and mode, as the host names it.  And what root's
// ips-data refuses, naming the folder it is about, changing nothing: a
// root below a folder its owner may not pass through, and a backup whose
// DEST is reached through a folder another user may change.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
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

std::string q(const std::string& s) { return shell_word(s); }

// Every file, folder and link below `top` ("." for `top` itself): its owner,
// group, mode and bytes (a link: its target's text), as a test compares a
// tree before and after a command that must change nothing.
std::map<std::string, std::string> tree_of(const std::string& top) {
  std::map<std::string, std::string> out;
  auto add = [&](const fs::path& p, const std::string& rel) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) return;
    std::string what = std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " +
                       std::to_string(st.st_mode) + " ";
    if (S_ISREG(st.st_mode)) what += file_bytes(p.string());
    if (S_ISLNK(st.st_mode)) what += fs::read_symlink(p).string();
    out[rel] = what;
  };
  add(top, ".");
  for (const auto& e : fs::recursive_directory_iterator(top))
    add(e.path(), e.path().lexically_relative(top).string());
  return out;
}

// " (owned by USER:GROUP, mode 0755)" of `path`, as the tools name it.
std::string owned(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return "";
  const passwd* pw = ::getpwuid(st.st_uid);
  const group* gr = ::getgrgid(st.st_gid);
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
  return " (owned by " + (pw ? std::string(pw->pw_name) : "uid " + std::to_string(st.st_uid)) + ":" +
         (gr ? std::string(gr->gr_name) : "gid " + std::to_string(st.st_gid)) + ", mode " + mode + ")";
}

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
    return run_as_user(0, 0, {}, shell_word(data_program()) + " --root " + q(root) + " " + args, input);
  }
  ToolRun as_owner(const std::string& root, const std::string& args, const std::string& input = "") {
    return run_as_user(user_->uid, user_->gid, {}, shell_word(programs_->data) + " --root " + q(root) + " " + args,
                       input);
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
                      " " + shell_word(data_program()) + " --root " + q(host.root()) + " demo");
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
                  "timeout -s KILL 60 " + shell_word(programs_->host) + " --root " + q(root) +
                      " --listen 127.0.0.1:0 --modules " + q(programs_->modules) + " --pages " + q(programs_->pages));
  EXPECT_EQ(refused.code, 5) << refused.err;
  EXPECT_NE(refused.err.find("(owned by root:root"), std::string::npos) << refused.err;

  const std::string clock = std::string(settings::kTestSwitch) + "=1 " + settings::env_name_of("test-clock") + "=" +
                            kDemoClock + " ";
  const struct Command {
    const char* what;
    std::string line, input;
  } commands[] = {
      {"list", shell_word(data_program()) + " --root " + q(root) + " list", ""},
      {"dump", shell_word(data_program()) + " --root " + q(root) + " dump " + kCities, ""},
      {"load", shell_word(data_program()) + " --root " + q(root) + " load " + kCities + " ARCHIVO-CIUDAD",
       "08001   BARRANQUILLA\n"},
      {"demo --replace", clock + shell_word(data_program()) + " --root " + q(root) + " demo --replace", ""},
      {"backup", shell_word(data_program()) + " --root " + q(root) + " backup " + q(base_ + "/copy"), ""},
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

// The owner's root below a folder of root's that the owner may not pass
// through (mode 0700): root's commands act as the owner, who cannot reach
// the root.  Each names that folder, its owner and
// mode and the user it acts as, exit 1, and changes nothing; none of them
// takes the root for one that holds no store, nor a file for one not there.
TEST_F(AsRootOnTheOwnersRoot, ARootBelowAFolderItsOwnerCannotPassIsNamedSo) {
  const std::string locked = base_ + "/locked";
  fs::create_directory(locked);
  ASSERT_EQ(::chmod(locked.c_str(), 0700), 0);
  const std::string root = locked + "/root";
  fs::rename(root_, root);
  const struct Case {
    const char* what;
    std::string args;
  } cases[] = {
      {"list", "list"},
      {"list FOLDER", "list '\\\\DEMO\\DATOS\\'"},
      {"dump", "dump " + kCities},
      {"remove", "remove " + kCities},
      {"rename", "rename " + kCities + " '\\\\DEMO\\DATOS\\KQ-OTRA.DAT'"},
      {"create", "create '\\\\DEMO\\DATOS\\KQ-NUEVO.DAT' ARCHIVO-CIUDAD"},
      {"load", "load " + kCities + " ARCHIVO-CIUDAD < /dev/null"},
      {"demo", "demo --replace"},
      {"convert", "convert"},
  };
  const std::map<std::string, std::string> before = tree_of(base_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolRun r = as_root(root, c.args);
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("the data root " + root + " cannot be reached: the folder " + locked + owned(locked) +
                         " on the way to it cannot be passed: this process runs as " + user_->name +
                         " and may not pass through it (Permission denied); nothing was changed"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("holds no store"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("no such file"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(tree_of(base_), before);
  }
}

// root's backup of the owner's root into a DEST reached through a folder
// that another user may change (a folder of the owner's, where the owner
// may put a link or a folder of its own; one its group or every user may
// write, sticky or not), or through a link that is not root's: refused,
// exit 1, naming that folder (or link), its owner and mode and why, and
// nothing is made, neither there nor where a link leads.  A DEST reached
// through root's own folders and links, writable by root alone, is copied
// as before, and the folders made above it are root's, mode 0755.
TEST_F(AsRootOnTheOwnersRoot, ABackupIsBuiltOnlyThroughFoldersOfRootsAlone) {
  const std::string owners = base_ + "/owners", owners_own = owners + "/own", roots = base_ + "/roots";
  for (const std::string& f : {owners, owners_own, roots}) fs::create_directory(f);
  for (const std::string& f : {owners, owners_own}) ASSERT_EQ(::chown(f.c_str(), user_->uid, user_->gid), 0);
  ASSERT_EQ(::chmod(roots.c_str(), 0755), 0);
  // Links the owner puts in its folder, to a folder of its own and to one of root's.
  fs::create_directory_symlink(owners_own, owners + "/to-own");
  fs::create_directory_symlink(roots, owners + "/to-roots");
  ASSERT_EQ(::lchown((owners + "/to-own").c_str(), user_->uid, user_->gid), 0);
  ASSERT_EQ(::lchown((owners + "/to-roots").c_str(), user_->uid, user_->gid), 0);
  // Folders of root's that others may write.
  const std::string group_writable = base_ + "/group", world = base_ + "/world", sticky = base_ + "/sticky";
  for (const std::string& f : {group_writable, world, sticky}) fs::create_directory(f);
  ASSERT_EQ(::chown(group_writable.c_str(), 0, user_->gid), 0);
  ASSERT_EQ(::chmod(group_writable.c_str(), 0775), 0);
  ASSERT_EQ(::chmod(world.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
  // A link in a folder of root's that is the owner's, and one that is root's.
  const std::string way = base_ + "/way";
  fs::create_directory(way);
  ASSERT_EQ(::chmod(way.c_str(), 0755), 0);
  fs::create_directory_symlink(roots, way + "/owners-link");
  ASSERT_EQ(::lchown((way + "/owners-link").c_str(), user_->uid, user_->gid), 0);
  fs::create_directory_symlink(roots, way + "/roots-link");

  const std::string folder_said = " on the way to it may be changed by a user other than root (";
  const std::string folder_rule = ": run as root, a backup is built only through folders that root alone may change";
  const std::string link_rule = " on the way to it is not root's: run as root, a backup follows only root's links";
  // Each refusal ends in the two ways out: a folder of root's alone, or the
  // backup run as the root's owner, named, with the command that does it,
  // DEST by where it leads now.  Which ips-data that command runs follows
  // whether the owner can run the one root ran, by the path it was run as:
  // that one where it can; where it cannot (a build in a folder of root's
  // alone, as a checkout below /root is), the installed one, saying why.
  // Root runs each refusal both ways, by a link to the programs: one in a
  // folder every user may enter, to a program the owner can run; one in a
  // folder of root's, mode 0700.
  const std::string open_way = base_ + "/open", closed_way = base_ + "/closed";
  fs::create_directory(open_way);
  fs::create_directory(closed_way);
  ASSERT_EQ(::chmod(open_way.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(closed_way.c_str(), 0700), 0);
  fs::create_symlink(programs_->data, open_way + "/ips-data");
  fs::create_symlink(data_program(), closed_way + "/ips-data");
  const std::string offer =
      "; back up into a folder of root's alone, such as /var/backups/ips, or run the backup as the "
      "root's owner, " +
      user_->name;
  const struct Program {
    const char* what;
    std::string program;                                               // as root runs it
    std::function<void(const std::string&, const std::string&)> says;  // of the ways out, to DEST's end
  } programs[] = {
      {"a program the owner can run: that one", open_way + "/ips-data",
       [&](const std::string& ways, const std::string& dest) {
         EXPECT_EQ(ways, offer + " (`sudo -u " + user_->name + " " + open_way + "/ips-data --root " + root_ +
                             " backup " + dest + "`), into any folder " + user_->name + " may write");
       }},
      {"a program the owner cannot run: the installed one", closed_way + "/ips-data",
       [&](const std::string& ways, const std::string& dest) {
         EXPECT_TRUE(ways.starts_with(offer + ", ")) << ways;
         EXPECT_NE(ways.find(user_->name + " cannot run " + closed_way + "/ips-data (the folder " + closed_way +
                             " on the way to it is not open to " + user_->name + ")"),
                   std::string::npos)
             << ways;
         EXPECT_NE(
             ways.find("`sudo -u " + user_->name + " /opt/ips/ips-data --root " + root_ + " backup " + dest + "`"),
             std::string::npos)
             << ways;
       }},
  };
  const struct Refused {
    const char* what;
    std::string dest;
    std::string why;  // the folder or link named, and why, up to the ways out
    bool at_dest;     // "nothing was made at DEST", or "nothing was made" where the way was not followed to its end
    std::string led_to = "";  // where DEST leads, through links, as the command names it ("": DEST itself)
  } refused[] = {
      {"DEST's folder a link of the owner's to a folder of its own", owners + "/to-own/copia",
       "the folder " + owners + owned(owners) + folder_said + "it is " + user_->name + "'s)" + folder_rule, false,
       owners_own + "/copia"},
      {"DEST's folder a link of the owner's to a folder of root's", owners + "/to-roots/copia",
       "the folder " + owners + owned(owners) + folder_said + "it is " + user_->name + "'s)" + folder_rule, false,
       roots + "/copia"},
      {"DEST in a folder of the owner's", owners + "/copia",
       "the folder " + owners + owned(owners) + folder_said + "it is " + user_->name + "'s)" + folder_rule, true},
      {"DEST below a folder still to be made in a folder of the owner's", owners + "/nueva/copia",
       "the folder " + owners + owned(owners) + folder_said + "it is " + user_->name + "'s)" + folder_rule, true},
      {"DEST in a folder its group, the owner's, may write", group_writable + "/copia",
       "the folder " + group_writable + owned(group_writable) + folder_said + "its group may write it)" + folder_rule,
       true},
      {"DEST in a folder every user may write", world + "/copia",
       "the folder " + world + owned(world) + folder_said + "every user may write it)" + folder_rule, true},
      {"DEST in a sticky folder every user may write", sticky + "/copia",
       "the folder " + sticky + owned(sticky) + folder_said + "every user may make names in it)" + folder_rule, true},
      {"DEST's folder a link of the owner's in a folder of root's", way + "/owners-link/copia",
       "the symbolic link " + way + "/owners-link" + owned(way + "/owners-link") + link_rule, false,
       roots + "/copia"},
  };
  const std::map<std::string, std::string> before = tree_of(base_);
  for (const Program& p : programs) {
    SCOPED_TRACE(p.what);
    for (const Refused& c : refused) {
      SCOPED_TRACE(c.what);
      const ToolRun r = run_as_user(0, 0, {}, shell_word(p.program) + " --root " + q(root_) + " backup " + q(c.dest));
      EXPECT_EQ(r.code, 1) << r.out << r.err;
      const std::string said = "ips-data: backup: cannot back up into " + c.dest + ": " + c.why;
      const std::string made = c.at_dest ? "; nothing was made at " + c.dest + "\n" : "; nothing was made\n";
      ASSERT_TRUE(r.err.starts_with(said) && r.err.ends_with(made)) << r.err << "\nnot\n" << said << "...\n..." << made;
      p.says(r.err.substr(said.size(), r.err.size() - said.size() - made.size()), c.led_to.empty() ? c.dest : c.led_to);
      EXPECT_EQ(tree_of(base_), before) << "made or changed: " << r.err;
    }
  }
  // The second way out, as the message says it: the owner's backup into its
  // own folder.
  {
    const ToolRun r = as_owner(root_, "backup " + q(owners + "/copia"));
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(fs::exists(owners + "/copia/" + files::store::kStoreFile)) << r.err;
    fs::remove_all(owners + "/copia");
  }
  // A root of root's own has no other owner to run the backup as: the
  // folder of root's is the one way out said.
  {
    const std::string roots_root = base_ + "/roots-root";
    copy_demo(roots_root);
    const ToolRun r = as_root(roots_root, "backup " + q(owners + "/copia"));
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_EQ(r.err, "ips-data: backup: cannot back up into " + owners + "/copia: the folder " + owners +
                         owned(owners) + folder_said + "it is " + user_->name + "'s)" + folder_rule +
                         "; back up into a folder of root's alone, such as /var/backups/ips; nothing was made at " +
                         owners + "/copia\n");
    fs::remove_all(roots_root);
  }

  // Through root's own folders, and a link of root's in one of them.
  const struct Copied {
    const char* what;
    std::string dest, at;  // as given, and where the copy lies
  } copied[] = {
      {"DEST in a folder of root's", roots + "/copia", roots + "/copia"},
      {"DEST below folders it makes", roots + "/nueva/mas/copia", roots + "/nueva/mas/copia"},
      {"DEST's folder a link of root's", way + "/roots-link/enlazada", roots + "/enlazada"},
  };
  for (const Copied& c : copied) {
    SCOPED_TRACE(c.what);
    const ToolRun r = as_root(root_, "backup " + q(c.dest));
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(fs::exists(c.at + "/" + files::store::kStoreFile)) << r.err;
    EXPECT_EQ(not_the_owners(c.at), std::vector<std::string>{});
  }
  for (const std::string& made : {roots + "/nueva", roots + "/nueva/mas"}) {
    struct stat st;
    ASSERT_EQ(::lstat(made.c_str(), &st), 0) << made;
    EXPECT_EQ(st.st_uid, 0u) << made;
    EXPECT_EQ(st.st_mode & 022, 0u) << made;
  }
}

}  // namespace
}  // namespace ips::test
