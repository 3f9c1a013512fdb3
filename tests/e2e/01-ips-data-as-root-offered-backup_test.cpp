// The command that root's refused backup offers for the backup run as the
// root's owner, pasted as printed: ips-data, installed as `make install`
// lays it (on no PATH), run by root on a root another user owns into a
// DEST in a folder of the owner's, which root refuses; its message's
// command, taken from between its backquotes, run by bash as root, through
// the real sudo with its default policy (secure_path, env_reset), makes the
// whole backup as the owner.  Cases: the program named relative to the
// folder it was run in, or found on PATH; an owner without a name; a ROOT
// and a DEST typed relative to a folder the owner may not enter; a DEST
// typed after `--` that starts with '-'; a DEST, a ROOT and the program's
// path holding a newline, a tab, a space, quotes and a $ (the refusal one
// line, nothing run by the shell of what they hold).  And run from a build
// the owner cannot reach (in a folder of root's, mode 0700), the refusal
// names the installed ips-data instead, or says that neither can be run.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/root_image_support.h"
#include "tests/e2e/root_owner_support.h"
#include "tests/e2e/shell_run_support.h"

namespace ips::test {
namespace {

namespace fs = std::filesystem;

// `s` in single quotes, for the shell.
std::string q(const std::string& s) { return shell_word(s); }

// The build installed once for this process as `make install` lays it, by
// `cmake --install` into a DESTDIR in the tests' temp folder at the prefix
// /opt/ips: its ips-data finds its libraries beside itself, whichever user
// sudo runs it as and without the tests' LD_LIBRARY_PATH, which sudo drops.
// Removed at the process's end.
struct Installed {
  std::string folder, prefix, why;  // prefix: DESTDIR/opt/ips, "" with why
  Installed() {
    folder = make_temp_folder("ips-offered-install");
    fs::permissions(folder, fs::perms(0755));
    const std::string build = fs::canonical(fs::path(data_program()).parent_path()).string();
    const ToolRun r = run_without_test_settings("cmake --install " + q(build) + " --prefix /opt/ips", "",
                                                "DESTDIR=" + q(folder));
    if (r.code != 0 || !fs::exists(folder + "/opt/ips/ips-data"))
      why = "cannot install the build into " + folder + " (exit " + std::to_string(r.code) + "): " + r.out + r.err;
    else
      prefix = folder + "/opt/ips";
  }
  ~Installed() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};
const Installed& installed() {
  static const Installed once;
  return once;
}

// The service's user (a name of the system's), and the operator's uid of
// the suite's other tests, which the system names not.
constexpr uid_t kNamed = 65534;
constexpr uid_t kNameless = 64999;

class OfferedBackup : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!other_user(&why)) GTEST_SKIP() << why;
    if (run_without_test_settings("sh -c 'command -v sudo'").code != 0)
      GTEST_SKIP() << "no sudo (scripts/install-deps.sh test installs it): the offered command runs through it";
    if (!installed().why.empty()) FAIL() << installed().why;
    base_ = make_temp_folder("ips-offered");
    fs::permissions(base_, fs::perms(0755));
  }
  void TearDown() override {
    std::error_code ec;
    if (!base_.empty()) fs::remove_all(base_, ec);
  }
  std::string base_;
};

// The command between the backquotes of the refusal, or "".
std::string offered(const std::string& err) {
  const size_t from = err.find("(`");
  const size_t to = err.rfind("`), into any folder ");
  return from == std::string::npos || to == std::string::npos || to < from ? "" : err.substr(from + 2, to - from - 2);
}

TEST_F(OfferedBackup, PastedAsPrintedByRootItMakesTheWholeBackupAsTheOwner) {
  const std::string prefix = installed().prefix;
  const std::string name = ::getpwuid(kNamed) ? ::getpwuid(kNamed)->pw_name : "";
  if (name.empty()) GTEST_SKIP() << "uid " << kNamed << " has no name here: no named owner to run the backup as";
  if (::getpwuid(kNameless)) GTEST_SKIP() << "uid " << kNameless << " has a name here: no owner without one";
  const std::string as_named = "sudo -u " + name + " ";
  const std::string as_nameless = "sudo setpriv --reuid=64999 --regid=64999 --clear-groups ";

  // Each case in a folder of its own (every user may enter it): the root
  // ("root", or `root_at`), a folder of the owner's where DEST goes, and
  // `cwd`, the folder root runs the backup in: "private" is root's, mode
  // 0700, "tools" holds a link to the installed ips-data (`link`).
  const struct Case {
    const char* what;
    uid_t owner;
    std::string cwd, program, root, dest;  // as typed: cwd and root below the case's folder, "" for its own
    std::string root_at, link;             // the root's and the link's names, below the case's folder
    std::string expected;                  // the offered command, "@" for the case's folder, "%" for the prefix
    std::string copy_at;                   // where the copy lies, below the case's folder
  } cases[] = {
      {"the program named relative to the folder it was run in", kNamed, "%/..", "ips/ips-data", "@/root",
       "@/owners/copia", "root", "", as_named + "%/ips-data --root @/root backup @/owners/copia", "owners/copia"},
      {"the program run as ./ips-data", kNamed, "%", "./ips-data", "@/root", "@/owners/copia", "root", "",
       as_named + "%/ips-data --root @/root backup @/owners/copia", "owners/copia"},
      {"the program found on PATH", kNamed, "", "PATH=%:$PATH ips-data", "@/root", "@/owners/copia", "root", "",
       as_named + "%/ips-data --root @/root backup @/owners/copia", "owners/copia"},
      {"a root of an owner without a name", kNameless, "", "%/ips-data", "@/root", "@/owners/copia", "root", "",
       as_nameless + "%/ips-data --root @/root backup @/owners/copia", "owners/copia"},
      {"a ROOT and a DEST typed relative to a folder the owner may not enter", kNamed, "@/private", "%/ips-data",
       "../root", "../owners/nueva/copia", "root", "", as_named + "%/ips-data --root @/root backup @/owners/nueva/copia",
       "owners/nueva/copia"},
      {"a DEST typed after -- that starts with -", kNamed, "@/owners", "%/ips-data", "../root", "-- -copia", "root", "",
       as_named + "%/ips-data --root @/root backup @/owners/-copia", "owners/-copia"},
      {"a DEST holding a newline, a space, quotes and a $", kNamed, "@", "%/ips-data", "root",
       "owners/copia\n$(touch MADE) 'y\"z", "root", "",
       as_named + "%/ips-data --root @/root backup $'@/owners/copia\\n$(touch MADE) \\'y\"z'",
       "owners/copia\n$(touch MADE) 'y\"z"},
      {"a ROOT holding a tab and a quote, the program's path a newline and a space, by a link", kNameless, "@",
       "'@/tools/ips\n data'", "'@/raiz\tuno'\\''s'", "owners/copia", "raiz\tuno's", "tools/ips\n data",
       as_nameless + "$'@/tools/ips\\n data' --root $'@/raiz\\tuno\\'s' backup @/owners/copia", "owners/copia"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string at = base_ + "/" + std::to_string(&c - cases);
    auto in = [&](std::string s) {
      for (size_t i; (i = s.find('@')) != std::string::npos;) s.replace(i, 1, at);
      for (size_t i; (i = s.find('%')) != std::string::npos;) s.replace(i, 1, prefix);
      return s;
    };
    fs::create_directory(at);
    fs::permissions(at, fs::perms(0755));
    const std::string owners = at + "/owners", private_ = at + "/private", root = at + "/" + c.root_at;
    fs::create_directory(owners);
    ASSERT_EQ(::chown(owners.c_str(), c.owner, c.owner), 0);
    fs::create_directory(private_);
    fs::permissions(private_, fs::perms(0700));
    if (!c.link.empty()) {
      fs::create_directories(fs::path(at + "/" + c.link).parent_path());
      fs::create_symlink(prefix + "/ips-data", at + "/" + c.link);
    }
    copy_demo(root);
    give_tree(root, c.owner, c.owner);
    const std::string cwd = c.cwd.empty() ? at : in(c.cwd);
    const std::string dest_words = c.dest.rfind("-- ", 0) == 0 ? "-- " + q(c.dest.substr(3)) : q(in(c.dest));
    const std::string root_word = c.root.find('\'') == std::string::npos ? q(in(c.root)) : in(c.root);

    const ToolRun refused = run_without_test_settings("sh -c " + q("cd " + q(cwd) + " && " + in(c.program) +
                                                                   " --root " + root_word + " backup " + dest_words));
    EXPECT_EQ(refused.code, 1) << refused.out << refused.err;
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    const std::string command = offered(refused.err);
    ASSERT_EQ(command, in(c.expected)) << refused.err;
    EXPECT_FALSE(fs::exists(at + "/" + c.copy_at)) << refused.err;

    const ToolRun pasted = run_without_test_settings("sh -c " + q("cd " + q(cwd) + " && bash -c " + q(command)));
    ASSERT_EQ(pasted.code, 0) << command << "\n" << pasted.out << pasted.err;
    const std::string copy = at + "/" + c.copy_at;
    ASSERT_TRUE(fs::exists(copy + "/" + files::store::kStoreFile)) << pasted.err;
    EXPECT_EQ(not_owned_by(copy, c.owner, c.owner), std::vector<std::string>{});
    expect_same_root(root_image(root), root_image(copy), "the copy", "the root");
    for (const std::string& folder : {cwd, at, owners})
      EXPECT_FALSE(fs::exists(folder + "/MADE")) << "the shell ran what a name holds, in " << folder;
  }
}

// The install prefix the build was configured with (its ips-data names the
// installed one there), or "".
std::string configured_prefix() {
  std::ifstream cache(fs::path(data_program()).parent_path() / "CMakeCache.txt");
  const std::string key = "CMAKE_INSTALL_PREFIX:PATH=";
  for (std::string line; std::getline(cache, line);)
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  return "";
}

// Root's refused backup run from a copy of the installed tree in a folder
// of root's, mode 0700, which the root's owner cannot pass: the offered
// command names the installed ips-data of the build's install prefix,
// saying that the owner cannot run this one, where the owner can run that;
// where nothing is installed there, the refusal says so of both and names
// the command to run once it is.  Pasted as printed (once installed), it
// makes the whole backup as the owner.  The install is put at the prefix
// in a mount namespace of the test's own (the installed tree bound over
// the prefix's folder, or an empty folder there), so that nothing of the
// machine's is touched.
TEST_F(OfferedBackup, FromABuildTheOwnerCannotReachItNamesTheInstalledProgram) {
  const std::string prefix = configured_prefix();
  if (prefix != "/opt/ips") GTEST_SKIP() << "the build's install prefix is " << prefix << ", not the one the test lays";
  const std::string name = ::getpwuid(kNamed) ? ::getpwuid(kNamed)->pw_name : "";
  if (name.empty()) GTEST_SKIP() << "uid " << kNamed << " has no name here: no named owner to run the backup as";
  const std::string empty = base_ + "/empty";
  fs::create_directory(empty);
  fs::permissions(empty, fs::perms(0755));
  if (run_without_test_settings("unshare -m sh -c " + q("mount --bind " + q(empty) + " /opt")).code != 0)
    GTEST_SKIP() << "no mount namespace with mounts of its own here (unshare -m, mount: root's rights)";
  // In a mount namespace whose /opt is the installed tree's, or empty.
  const auto in_namespace = [&](bool installed_there, const std::string& command) {
    const std::string opt = installed_there ? installed().folder + "/opt" : empty;
    return run_without_test_settings("unshare -m sh -c " + q("mount --bind " + q(opt) + " /opt && " + command));
  };

  const std::string at = base_ + "/case", private_ = at + "/private", owners = at + "/owners", root = at + "/root";
  fs::create_directories(private_);
  fs::permissions(at, fs::perms(0755));
  fs::permissions(private_, fs::perms(0700));
  fs::create_directory(owners);
  ASSERT_EQ(::chown(owners.c_str(), kNamed, kNamed), 0);
  ASSERT_EQ(run_without_test_settings("cp -a " + q(installed().prefix) + " " + q(private_ + "/ips")).code, 0);
  copy_demo(root);
  give_tree(root, kNamed, kNamed);
  const std::string program = private_ + "/ips/ips-data";
  const std::string refuse = "cd " + q(at) + " && " + q(program) + " --root root backup owners/copia";
  const std::string command = "sudo -u " + name + " /opt/ips/ips-data --root " + root + " backup " + owners + "/copia";
  const std::string cannot = name + " cannot run " + program + " (the folder " + private_ +
                             " on the way to it is not open to " + name + ")";

  ToolRun r = in_namespace(false, refuse);
  EXPECT_EQ(r.code, 1) << r.out << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  const std::string neither = ", or run the backup as the root's owner, " + name + ", into any folder " + name +
                              " may write, with an ips-data " + name + " can run: " + cannot +
                              ", nor the installed /opt/ips/ips-data (it is not there); install the build (make "
                              "install) or let " + name + " reach /opt/ips/ips-data, then run `" + command + "`; nothing was made at owners/copia\n";
  EXPECT_TRUE(r.err.ends_with(neither)) << r.err << "\nnot ending in\n" << neither;

  r = in_namespace(true, refuse);
  EXPECT_EQ(r.code, 1) << r.out << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  const std::string installed_one = ", or run the backup as the root's owner, " + name +
                                    ", with the installed /opt/ips/ips-data, as " + cannot + " (`" + command +
                                    "`), into any folder " + name + " may write; nothing was made at owners/copia\n";
  EXPECT_TRUE(r.err.ends_with(installed_one)) << r.err << "\nnot ending in\n" << installed_one;
  ASSERT_EQ(offered(r.err), command) << r.err;
  EXPECT_FALSE(fs::exists(owners + "/copia"));

  const ToolRun pasted = in_namespace(true, "cd " + q(at) + " && bash -c " + q(command));
  ASSERT_EQ(pasted.code, 0) << command << "\n" << pasted.out << pasted.err;
  ASSERT_TRUE(fs::exists(owners + "/copia/" + files::store::kStoreFile)) << pasted.err;
  EXPECT_EQ(not_owned_by(owners + "/copia", kNamed, kNamed), std::vector<std::string>{});
  expect_same_root(root_image(root), root_image(owners + "/copia"), "the copy", "the root");
}

}  // namespace
}  // namespace ips::test
