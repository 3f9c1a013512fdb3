// make demo, make serve and make clean lay and remove only what is the
// demo's: a folder that is not there or is empty, a demo root that make demo
// laid (its mark, .ips-demo-root), and at the checkout's own demo-root a data
// root that an earlier build laid, holding nothing else.  Anything else named
// as DEMO_ROOT (a folder of the user's with a file, a link however its name
// is spelt, a stopped data root that no make demo laid, a plain file, a demo
// root with a file system mounted below it, an empty name, a name with a
// newline) is refused in one line before the build, with nothing changed:
// a refused make clean removes neither the root nor the build folders.  A
// demo root that a host serves is refused by the host's hold of its store,
// also when another file was moved over its lock file.  Every name is taken
// as it was typed: a DEMO_ROOT with a space, quotes, a backquote or a
// leading "-", a BUILD with a space, a checkout in a folder whose name
// holds quotes.  Run by make on a checkout of the Makefile and
// scripts/local-root.sh; the build's own steps stand in for themselves
// (scripts/install-deps.sh and a cmake on the PATH that note they ran), and
// the build folder holds this build's ips-data and an ips-host that notes
// the command line it was given.  Every case compares a listing of every
// file around the root (its inode, mode and content) before and after.
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/files/store_file.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/shell_run_support.h"

namespace ips::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMark = ".ips-demo-root";

std::string q(const std::string& s) { return shell_word(s); }

void write_file(const std::string& path, const std::string& bytes, unsigned mode = 0644) {
  std::ofstream(path, std::ios::binary) << bytes;
  fs::permissions(path, fs::perms(mode));
}

// A file's content as a hash (FNV-1a, 64 bits), in hex.
std::string content_hash(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

// Every name below `folder` (not through a link) but those at or below
// `left_out`, each with its kind, inode and mode, and a file's content
// hash (a link's target).
std::map<std::string, std::string> listing(const std::string& folder, const std::string& left_out = "") {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    const std::string path = it->path().string();
    if (!left_out.empty() && path == left_out) {
      it.disable_recursion_pending();
      continue;
    }
    const std::string rel = path.substr(folder.size() + 1);
    struct stat st {};
    ::lstat(path.c_str(), &st);
    char id[64];
    std::snprintf(id, sizeof id, " inode %llu mode %o ", static_cast<unsigned long long>(st.st_ino),
                  static_cast<unsigned>(st.st_mode));
    if (it->is_symlink()) out[rel] = "link" + std::string(id) + fs::read_symlink(it->path()).string();
    else if (it->is_directory()) out[rel] = "folder" + std::string(id);
    else out[rel] = "file" + std::string(id) + content_hash(file_bytes(path));
  }
  return out;
}

std::string shown(const std::map<std::string, std::string>& l) {
  std::string out;
  for (const auto& [name, what] : l) out += name + " (" + what + ")\n";
  return out;
}

// A checkout of the Makefile and its script in a temp folder ("area",
// where the roots of the cases lie too), a build folder beside it, and the
// stand-ins of the build's steps.
class MakeDemoRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = make_temp_folder("ips-make-demo-root");
    area_ = dir_ + "/area";
    checkout_ = area_ + "/checkout";
    build_ = dir_ + "/build";
    notes_ = dir_ + "/notes";
    fs::create_directories(dir_ + "/bin");
    fs::create_directories(notes_);
    lay_checkout(checkout_);
    write_file(dir_ + "/bin/cmake", "#!/bin/sh\necho \"cmake $*\" >> " + q(notes_ + "/built") + "\n", 0755);
    user_ = ::getpwuid(::geteuid())->pw_name;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A checkout at `at`: the Makefile, its scripts and the stand-in of
  // scripts/install-deps.sh.
  void lay_checkout(const std::string& at) const {
    fs::create_directories(at + "/scripts");
    fs::copy_file(std::string(IPS_SOURCE_DIR) + "/Makefile", at + "/Makefile");
    for (const char* script : {"/scripts/local-root.sh", "/scripts/build-names.sh"})
      fs::copy_file(std::string(IPS_SOURCE_DIR) + script, at + script);
    write_file(at + "/scripts/install-deps.sh", "echo \"install-deps.sh $*\" >> " + q(notes_ + "/built") + "\n");
  }

  // The build folder afresh (make clean removes it), nothing noted yet.
  void make_build() {
    fs::remove_all(build_);
    fs::remove_all(notes_);
    fs::create_directories(build_);
    fs::create_directories(notes_);
    fs::create_symlink(data_program(), build_ + "/ips-data");
    write_file(build_ + "/ips-host", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " +
                                         q(notes_ + "/host-args") + "\n",
               0755);
  }

  // make GOAL in the checkout (`checkout`, the test's own when "") on this
  // build folder (`build`, likewise), DEMO_ROOT given as `demo_root` unless
  // it is null, without the jobs of a make that runs the tests.
  ToolRun make(const std::string& goal, const std::string* demo_root, const std::string& build = "",
               const std::string& checkout = "") const {
    return run_without_test_settings(make_command(goal, demo_root, build, checkout));
  }
  std::string make_command(const std::string& goal, const std::string* demo_root, const std::string& build = "",
                           const std::string& checkout = "") const {
    return "env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u DEMO_ROOT PATH=" + q(dir_ + "/bin") +
           ":\"$PATH\" make --no-print-directory -C " + q(checkout.empty() ? checkout_ : checkout) +
           " BUILD=" + q(build.empty() ? build_ : build) + " " + goal +
           (demo_root ? " DEMO_ROOT=" + q(*demo_root) : std::string());
  }

  // What a refused make said: its refusal, one line on its own before
  // make's own line, and that nothing was built or served.
  void expect_refused(const ToolRun& r, const std::string& refusal) const {
    EXPECT_EQ(r.code, 2) << r.out << r.err;
    const std::string said = r.err.substr(0, r.err.find('\n'));
    EXPECT_EQ(said, refusal) << r.err;
    EXPECT_EQ(occurrences(r.err, "\n"), 2u) << r.err;
    EXPECT_EQ(r.err.substr(std::min(r.err.size(), said.size() + 1)).rfind("make: *** [Makefile:", 0), 0u) << r.err;
    EXPECT_FALSE(built()) << file_bytes(notes_ + "/built");
    EXPECT_FALSE(fs::exists(notes_ + "/host-args"));
    EXPECT_TRUE(fs::exists(build_ + "/ips-host")) << "a refused make clean removes no build folder";
  }

  bool built() const { return fs::exists(notes_ + "/built"); }

  // A data root as an earlier build's make demo laid it, with no mark: the
  // demo laid by ips-data, then served by a host and stopped (laid once for
  // the suite, and copied).
  static void SetUpTestSuite() {
    Host host;
    ASSERT_EQ(host.stop(), 0);
    const ToolRun r = run_without_test_settings(q(data_program()) + " --root " + q(host.root()) + " demo");
    ASSERT_EQ(r.code, 0) << r.err;
    host.restart();
    ASSERT_EQ(host.stop(), 0) << host.log();
    data_root_ = new std::string(make_temp_folder("ips-make-demo-data-root"));
    fs::copy(host.root(), *data_root_ + "/root", fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    if (data_root_) fs::remove_all(*data_root_, ec);
    delete data_root_;
    data_root_ = nullptr;
  }
  static void lay_data_root(const std::string& root) {
    ASSERT_TRUE(data_root_);
    fs::copy(*data_root_ + "/root", root, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }

  static std::string* data_root_;
  std::string dir_, area_, checkout_, build_, notes_, user_;
};

std::string* MakeDemoRoot::data_root_ = nullptr;

// One case: what stands at the root before, and what make says.
struct Case {
  const char* what;
  // Makes what stands there; the root named (as DEMO_ROOT, or the default
  // when `named` is false) is `root` + `spelt`.
  std::function<void(const std::string& root)> plant;
  std::string name;  // below the area ("checkout/demo-root": the default place)
  std::string spelt = "";
  bool named = true;
  // The refusal, after the root's name (GOAL: the goal of the make); ""
  // where make lays or removes it.
  std::string refusal = "";
};

// The refusal of what is no demo root: what stands there, then how to name
// another DEMO_ROOT (GOAL: the goal of the make).
std::string not_demo(const std::string& holds) {
  return " holds " + holds + ", and is no demo root that make demo laid (no .ips-demo-root in it): make GOAL "
         "DEMO_ROOT=DIR names another (a folder not there, or an empty one), or remove it yourself";
}

TEST_F(MakeDemoRoot, LaysAndRemovesOnlyWhatIsTheDemosAndRefusesAnythingElseBeforeTheBuild) {
  const std::string elsewhere = area_ + "/elsewhere";
  const auto user_folder = [&](const std::string& root) {
    fs::create_directories(root);
    write_file(root + "/thesis.txt", "chapter one\n");
  };
  const auto a_link = [&](const std::string& root) {
    user_folder(elsewhere);
    fs::create_symlink(elsewhere, root);
  };
  const std::vector<Case> cases = {
      {"a folder not there, a space in its name", [](const std::string&) {}, "my demo"},
      {"an empty folder", [](const std::string& root) { fs::create_directories(root); }, "empty"},
      {"a demo root that make demo laid, a file saved in it since",
       [&](const std::string& root) {
         make_build();
         const ToolRun r = make("demo", &root);
         ASSERT_EQ(r.code, 0) << r.out << r.err;
         ASSERT_TRUE(fs::is_regular_file(root + "/" + kMark));
         write_file(root + "/saved.txt", "saved since\n");
       },
       "laid"},
      {"a stopped data root at the checkout's demo-root, which an earlier make demo laid",
       [&](const std::string& root) { lay_data_root(root); }, "checkout/demo-root", "", false},
      {"the same named as DEMO_ROOT, spelt otherwise", [&](const std::string& root) { lay_data_root(root); },
       "checkout/demo-root", "/./", true},
      {"a folder of the user's with a file", user_folder, "mine", "", true, not_demo("thesis.txt")},
      {"the same named with a trailing slash", user_folder, "mine", "/", true, not_demo("thesis.txt")},
      {"a stopped data root that no make demo laid, named as DEMO_ROOT",
       [&](const std::string& root) { lay_data_root(root); }, "clinic", "", true,
       not_demo("a data root (.ips-store)")},
      {"a stopped data root at the checkout's demo-root, a file of the user's in it besides",
       [&](const std::string& root) {
         lay_data_root(root);
         write_file(root + "/thesis.txt", "chapter one\n");
       },
       "checkout/demo-root", "", false, not_demo("a data root (.ips-store) and thesis.txt besides")},
      {"a plain file", [](const std::string& root) { write_file(root, "a file\n"); }, "file", "", true,
       " is not a folder (regular file): make GOAL DEMO_ROOT=DIR names another (a folder not there, or an empty "
       "one)"},
  };
  const std::string link_refusal = " is a link (to " + elsewhere + "), not a folder of " + user_ +
                                   "'s: remove it, or name another DEMO_ROOT";
  std::vector<Case> all = cases;
  for (const char* spelt : {"", "/", "/.", "/./", "//."})
    all.push_back({"a link to a folder of the user's", a_link, "link", spelt, true, link_refusal});

  for (const std::string goal : {"demo", "serve", "clean"}) {
    for (const Case& c : all) {
      SCOPED_TRACE(goal + ": " + c.what + " (" + c.name + c.spelt + ")");
      const std::string root = area_ + "/" + c.name, named = root + c.spelt;
      c.plant(root);
      make_build();
      const auto before = listing(area_, root);
      const auto below_link = fs::exists(elsewhere) ? listing(elsewhere) : decltype(listing(area_)){};
      const ToolRun r = make(goal, c.named ? &named : nullptr);
      const std::string said = r.err.substr(0, r.err.find('\n'));
      if (!c.refusal.empty()) {
        std::string refusal = c.refusal;
        if (const size_t at = refusal.find("GOAL"); at != std::string::npos) refusal.replace(at, 4, goal);
        EXPECT_EQ(r.code, 2) << r.out << r.err;
        EXPECT_EQ(said, root + refusal) << r.err;
        EXPECT_EQ(occurrences(r.err, "\n"), 2u) << r.err;
        EXPECT_EQ(r.err.substr(said.size() + 1).rfind("make: *** [Makefile:", 0), 0u) << r.err;
        EXPECT_FALSE(built()) << file_bytes(notes_ + "/built");
        EXPECT_FALSE(fs::exists(notes_ + "/host-args"));
        EXPECT_TRUE(fs::exists(root) || fs::is_symlink(root)) << root;
        if (fs::is_directory(root) && !fs::is_symlink(root)) {
          EXPECT_FALSE(fs::exists(root + "/" + kMark));
        }
        if (fs::exists(elsewhere)) {
          EXPECT_EQ(listing(elsewhere), below_link);
        }
        EXPECT_TRUE(fs::exists(build_ + "/ips-data")) << "a refused make clean removes no build folder";
      } else if (goal == "clean") {
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(fs::exists(root));
        EXPECT_FALSE(fs::exists(build_));
      } else {
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(built());
        EXPECT_TRUE(fs::is_regular_file(root + "/" + kMark)) << root;
        EXPECT_TRUE(fs::is_regular_file(root + "/" + files::store::kStoreFile)) << root;
        EXPECT_FALSE(fs::exists(root + "/saved.txt")) << "laid afresh";
        if (goal == "serve") {
          EXPECT_EQ(file_bytes(notes_ + "/host-args"), "--root\n" + (c.named ? named : root) +
                                                           "\n--listen\n127.0.0.1:8080\n--modules\n" + build_ +
                                                           "/modules\n--pages\n" + checkout_ + "/pages\n");
        }
      }
      // Nothing outside the root is changed, whatever the root was.
      EXPECT_EQ(listing(area_, root), before) << "was:\n" << shown(before) << "is:\n" << shown(listing(area_, root));
      fs::remove_all(root);
      fs::remove_all(elsewhere);
    }
  }
}

// The listings of `folders` as one, to compare before and after.
std::map<std::string, std::string> listings(const std::vector<std::string>& folders) {
  std::map<std::string, std::string> out;
  for (const std::string& f : folders)
    for (const auto& [name, what] : listing(f)) out[f + "/" + name] = what;
  return out;
}

// A demo root that make demo laid and a host serves, another file moved
// over its lock file (or the lock file removed): make demo, make serve and
// make clean ask the build's ips-data, which finds the host by its hold of
// the store, and refuse in one line with nothing changed, the root's files
// and the build folders alike; the host serves on.  A make clean whose
// build's ips-data is gone refuses a root that holds a store, saying how
// to ask.
TEST_F(MakeDemoRoot, ADemoRootAHostServesIsRefusedByTheHoldOfItsStoreWhateverStandsAtItsLockFile) {
  for (const bool moved_over : {true, false}) {
    SCOPED_TRACE(moved_over ? "another file moved over the lock file" : "the lock file removed");
    Host host;
    const std::string root = host.root();
    write_file(root + "/" + kMark, "laid\n");
    if (moved_over) {
      write_file(host.folder() + "/other", "not the host's lock file\n");
      ASSERT_EQ(::rename((host.folder() + "/other").c_str(), (root + "/.ips-lock").c_str()), 0);
    } else {
      ASSERT_EQ(::unlink((root + "/.ips-lock").c_str()), 0);
    }
    const std::string served =
        root + " is served by a host (pid " + std::to_string(host.pid()) + "): stop it first";
    for (const std::string goal : {"demo", "serve", "clean", "clean without ips-data"}) {
      SCOPED_TRACE(goal);
      make_build();
      const bool without = goal == "clean without ips-data";
      if (without) fs::remove(build_ + "/ips-data");
      // The host remakes a removed lock file in its own time: the root's
      // other files are compared.
      const auto files = [&] {
        auto l = listings({root, area_, build_});
        if (!moved_over) l.erase(root + "/.ips-lock");
        return l;
      };
      const auto before = files();
      const ToolRun r = make(without ? "clean" : goal, &root);
      expect_refused(r, without ? root + " holds a data root, and whether a host serves it is asked of the build's "
                                         "ips-data, which is not there (" + build_ + "/ips-data): make build, then "
                                         "make clean again; nothing was removed"
                                : served);
      EXPECT_EQ(files(), before) << "was:\n" << shown(before) << "is:\n" << shown(files());
      const Response answer = host.get("city-code-lookup", "");
      EXPECT_NE(answer.status, 0) << "the host serves on";
    }
    EXPECT_EQ(host.stop(), 0) << host.log();
  }
}

// A demo root that make demo laid, with a folder of the user's bind-mounted
// below it (of the same disk) or a file system of its own: make demo, make
// serve and make clean refuse it in one line, naming the mount point,
// before anything is removed; the folder's files are all there.  The mounts
// are made in a mount namespace of the make's own, gone with it.
TEST_F(MakeDemoRoot, ADemoRootWithAMountBelowItIsRefusedNamingTheMount) {
  const std::string probe = dir_ + "/probe";
  fs::create_directories(probe);
  if (run_without_test_settings("unshare -m sh -c " + q("mount -t tmpfs probe " + q(probe))).code != 0)
    GTEST_SKIP() << "no mount namespace with mounts of its own here (unshare -m, mount: root's rights)";
  const std::string root = area_ + "/laid", mine = area_ + "/mine";
  make_build();
  ASSERT_EQ(make("demo", &root).code, 0);
  fs::create_directories(mine);
  write_file(mine + "/thesis.txt", "chapter one\n");
  fs::create_directories(root + "/C/mnt");
  const std::string point = fs::canonical(root).string() + "/C/mnt";
  const struct {
    const char* what;
    std::string mount;
  } mounts[] = {
      {"a folder of the user's bound there", "mount --bind " + q(mine) + " " + q(point)},
      {"a file system of its own, a file in it", "mount -t tmpfs demo-tmp " + q(point) + " && echo kept > " +
                                                     q(point + "/kept")},
  };
  for (const auto& m : mounts) {
    for (const std::string goal : {"demo", "serve", "clean"}) {
      SCOPED_TRACE(std::string(m.what) + ": " + goal);
      make_build();
      const auto before = listings({area_, build_});
      const ToolRun r = run_without_test_settings(
          "unshare -m sh -c " + q(m.mount + " && { " + make_command(goal, &root) + "; rc=$?; test -f " +
                                  q(point + "/thesis.txt") + " -o -f " + q(point + "/kept") +
                                  " && echo still-there; exit $rc; }"));
      expect_refused(r, root + " has a file system mounted below it, at " + point + ": unmount it, then make " +
                            goal + " again, or name another DEMO_ROOT; nothing was removed");
      EXPECT_NE(r.out.find("still-there"), std::string::npos) << r.out;
      EXPECT_EQ(listings({area_, build_}), before);
      EXPECT_EQ(file_bytes(mine + "/thesis.txt"), "chapter one\n");
    }
  }
}

// Every name as it was typed, through the Makefile to the script and the
// programs: a DEMO_ROOT with quotes and a command, with a backquote, or
// with a leading "-", is laid, served and removed as that very name, and
// no shell runs what it holds; an empty DEMO_ROOT, and one with a newline,
// is refused in one line before the build; a BUILD with a space is
// removed whole, its first word left alone; a checkout in a folder whose
// name holds quotes lays its demo root inside itself.
TEST_F(MakeDemoRoot, EveryNameIsTakenAsItWasTyped) {
  const auto nothing_made = [&] {
    for (const auto& e : fs::recursive_directory_iterator(dir_))
      EXPECT_NE(e.path().filename().string(), "MADE") << "the shell ran what a name holds: " << e.path();
  };
  const struct {
    const char* what;
    std::string named;  // as typed (relative: to the checkout)
    std::string root;   // the folder it names
  } laid[] = {
      {"quotes and a command", area_ + "/x\";touch MADE;\"y", area_ + "/x\";touch MADE;\"y"},
      {"a backquote", area_ + "/x`touch MADE`y 'z'", area_ + "/x`touch MADE`y 'z'"},
      {"a leading -", "-lead", checkout_ + "/-lead"},
  };
  for (const auto& c : laid) {
    SCOPED_TRACE(c.what);
    const auto before = listing(area_, c.root);
    make_build();
    ToolRun r = make("demo", &c.named);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::is_regular_file(c.root + "/" + kMark)) << c.root;
    EXPECT_TRUE(fs::is_regular_file(c.root + "/" + files::store::kStoreFile)) << c.root;
    make_build();
    r = make("serve", &c.named);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(file_bytes(notes_ + "/host-args"), "--root\n" + c.named + "\n--listen\n127.0.0.1:8080\n--modules\n" +
                                                     build_ + "/modules\n--pages\n" + checkout_ + "/pages\n");
    r = make("clean", &c.named);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(fs::exists(c.root));
    EXPECT_FALSE(fs::exists(build_));
    EXPECT_EQ(listing(area_, c.root), before) << "was:\n" << shown(before) << "is:\n" << shown(listing(area_, c.root));
    nothing_made();
  }

  const struct {
    const char* what;
    std::string named, refusal;
  } refused[] = {
      {"an empty DEMO_ROOT", "",
       "DEMO_ROOT is empty: make GOAL DEMO_ROOT=DIR names the folder of the demo root, or leave DEMO_ROOT out for "
       "the default"},
      {"a DEMO_ROOT with a newline", area_ + "/a\nb",
       "DEMO_ROOT holds a newline (" + area_ + "/a?b): make GOAL DEMO_ROOT=DIR names a folder whose name holds none"},
  };
  for (const auto& c : refused) {
    for (const std::string goal : {"demo", "serve", "clean"}) {
      SCOPED_TRACE(std::string(c.what) + ": " + goal);
      make_build();
      const auto before = listings({area_, build_});
      std::string refusal = c.refusal;
      refusal.replace(refusal.find("GOAL"), 4, goal);
      expect_refused(make(goal, &c.named), refusal);
      EXPECT_EQ(listings({area_, build_}), before);
    }
  }

  {
    SCOPED_TRACE("a BUILD with a space, beside a folder of the user's named as its first word");
    fs::create_directories(checkout_ + "/A/my");
    write_file(checkout_ + "/A/my/thesis.txt", "chapter one\n");
    const std::string build = checkout_ + "/A/my build";
    fs::create_directories(build + "/modules");
    fs::create_symlink(data_program(), build + "/ips-data");
    const std::string root = area_ + "/none";
    const auto before = listing(area_, build);
    const ToolRun r = make("clean", &root, "A/my build");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(fs::exists(build));
    EXPECT_EQ(listing(area_, build), before) << "was:\n" << shown(before) << "is:\n" << shown(listing(area_, build));
    fs::remove_all(checkout_ + "/A");
  }

  {
    SCOPED_TRACE("a checkout in a folder whose name holds a space and an apostrophe");
    const std::string checkout = area_ + "/John's ips (co) & `x`", root = checkout + "/demo-root";
    lay_checkout(checkout);
    const auto before = listing(area_, root);
    make_build();
    ToolRun r = make("demo", nullptr, "", checkout);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(fs::is_regular_file(root + "/" + kMark)) << r.out << r.err;
    make_build();
    r = make("serve", nullptr, "", checkout);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(file_bytes(notes_ + "/host-args"), "--root\n" + root + "\n--listen\n127.0.0.1:8080\n--modules\n" +
                                                     build_ + "/modules\n--pages\n" + checkout + "/pages\n");
    r = make("clean", nullptr, "", checkout);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_FALSE(fs::exists(root));
    EXPECT_EQ(listing(area_, root), before) << "was:\n" << shown(before) << "is:\n" << shown(listing(area_, root));
    nothing_made();
  }

  // A checkout whose folder's name the build's tools cannot take: refused
  // in one line, naming the character, before anything is installed or
  // built; nothing is made in it or beside it.  make clean still removes
  // the build folder.  (The demo root is named: the default one, in the
  // checkout, holds what the checkout's name holds, and a newline there is
  // refused first, as any DEMO_ROOT's.)
  const std::string demo_root = area_ + "/named-demo-root";
  const struct {
    const char* what;
    std::string name, holds;
  } untaken[] = {
      {"a double quote", "John's \"ips\"", "a double quote (\"): CMake's compile checks fail on it"},
      {"a newline", "ips\nco", "a newline: Ninja's files are made of lines"},
      {"a dollar sign", "ips$(touch MADE)", "a dollar sign ($): CMake and Ninja read it as the start of a variable"},
      {"a semicolon", "ips;co", "a semicolon (;): CMake reads it as the end of a list's item"},
  };
  for (const auto& c : untaken) {
    const std::string checkout = area_ + "/" + c.name;
    lay_checkout(checkout);
    for (const std::string goal : {"build", "test", "serve", "bench"}) {
      SCOPED_TRACE(std::string(c.what) + ": make " + goal);
      make_build();
      const auto before = listings({area_, build_});
      const ToolRun r = make(goal, &demo_root, "", checkout);
      EXPECT_EQ(r.code, 2) << r.out << r.err;
      std::string path = checkout;
      if (const size_t nl = path.find('\n'); nl != std::string::npos) path.replace(nl, 1, "\\n");
      EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
                "the checkout's folder " + path + " cannot be built in: its path holds " + c.holds +
                    "; clone or move the checkout to a folder whose path holds none of \" $ ; \\ # : , | < > nor a "
                    "newline")
          << r.err;
      EXPECT_FALSE(built()) << file_bytes(notes_ + "/built");
      EXPECT_FALSE(fs::exists(notes_ + "/host-args"));
      EXPECT_EQ(listings({area_, build_}), before);
    }
    make_build();
    const ToolRun r = make("clean", &demo_root, "", checkout);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_FALSE(fs::exists(build_));
    fs::remove_all(checkout);
    nothing_made();
  }
}

}  // namespace
}  // namespace ips::test
