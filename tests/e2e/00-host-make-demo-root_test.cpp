// make demo, make serve and make clean lay and remove only what is the
// demo's: a folder that is not there or is empty, a demo root that make demo
// laid (its mark, .ips-demo-root), and at the checkout's own demo-root a data
// root that an earlier build laid, holding nothing else.  Anything else named
// as DEMO_ROOT (a folder of the user's with a file, a link however its name
// is spelt, a stopped data root that no make demo laid, a plain file) is
// refused in one line before the build, with nothing changed: make clean
// removes its build folders alone.  A DEMO_ROOT with a space in its name is
// laid, served and removed.  Run by make on a checkout of the Makefile and
// scripts/local-root.sh; the build's own steps stand in for themselves
// (scripts/install-deps.sh and a cmake on the PATH that note they ran), and
// the build folder holds this build's ips-data and an ips-host that notes
// the command line it was given.
#include <pwd.h>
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

std::string q(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

void write_file(const std::string& path, const std::string& bytes, unsigned mode = 0644) {
  std::ofstream(path, std::ios::binary) << bytes;
  fs::permissions(path, fs::perms(mode));
}

// Every name below `folder` (not through a link) but those at or below
// `left_out`, each with its kind and a file's bytes.
std::map<std::string, std::string> listing(const std::string& folder, const std::string& left_out = "") {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    const std::string path = it->path().string();
    if (!left_out.empty() && path == left_out) {
      it.disable_recursion_pending();
      continue;
    }
    const std::string rel = path.substr(folder.size() + 1);
    if (it->is_symlink()) out[rel] = "link " + fs::read_symlink(it->path()).string();
    else if (it->is_directory()) out[rel] = "folder";
    else out[rel] = "file " + file_bytes(path);
  }
  return out;
}

std::string shown(const std::map<std::string, std::string>& l) {
  std::string out;
  for (const auto& [name, what] : l) out += name + " (" + what.substr(0, what.find(' ')) + ")\n";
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
    fs::create_directories(checkout_ + "/scripts");
    fs::create_directories(dir_ + "/bin");
    fs::create_directories(notes_);
    fs::copy_file(std::string(IPS_SOURCE_DIR) + "/Makefile", checkout_ + "/Makefile");
    fs::copy_file(std::string(IPS_SOURCE_DIR) + "/scripts/local-root.sh", checkout_ + "/scripts/local-root.sh");
    write_file(checkout_ + "/scripts/install-deps.sh", "echo \"install-deps.sh $*\" >> " + q(notes_ + "/built") + "\n");
    write_file(dir_ + "/bin/cmake", "#!/bin/sh\necho \"cmake $*\" >> " + q(notes_ + "/built") + "\n", 0755);
    user_ = ::getpwuid(::geteuid())->pw_name;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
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

  // make GOAL in the checkout on this build folder, DEMO_ROOT given as
  // `demo_root` unless it is null, without the jobs of a make that runs the
  // tests.
  ToolRun make(const std::string& goal, const std::string* demo_root) const {
    return run_without_test_settings("env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u DEMO_ROOT PATH=" +
                                     q(dir_ + "/bin") + ":\"$PATH\" make --no-print-directory -C " + q(checkout_) +
                                     " BUILD=" + q(build_) + " " + goal +
                                     (demo_root ? " DEMO_ROOT=" + q(*demo_root) : std::string()));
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
        EXPECT_EQ(fs::exists(build_), goal != "clean") << "make clean removes its build folders all the same";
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

}  // namespace
}  // namespace ips::test
