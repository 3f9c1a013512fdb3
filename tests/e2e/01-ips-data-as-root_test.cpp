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

}  // namespace
}  // namespace ips::test
