// One host per data root whatever is done to its lock file's name: a second
// host, and the commands of ips-data that need the root alone, are refused
// (status 3, naming the serving host's pid) by the host's hold of the
// store, after the lock file was removed, another file put in its place or
// a link of a chain at it pointed elsewhere; the serving host says in its
// log what it found there and makes a removed lock file again.  And a lock
// file behind more links than the system follows in one open, the links of
// folders on the way counted: status 5, naming the file.
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/shell_run_support.h"

namespace ips::test {
namespace {

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

ToolRun tool(const std::string& root, const std::string& args) { return data_tool(root, args); }

const std::string kCityFile = "'\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT'";

std::string city(Host& h) {
  return h.post("city-code-lookup", {{"datosh", datosh({kSession, kCompany, "01", "11001", "0000"})}}).body;
}

bool there(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

// Whatever was done to the name, the second host and each command that
// takes the root are refused while the first serves, nothing is made where
// the name leads, and the first serves on and says what it found.
TEST(HostLockFile, ASecondHostAndTheToolsThatTakeTheRootAreRefusedWhateverWasDoneToItsName) {
  const struct {
    const char* what;
    std::function<void(const std::string& root)> act;
    std::string logged;  // after "ips-host: the lock file ROOT/.ips-lock "
  } cases[] = {
      {"removed", [](const std::string& root) { ASSERT_TRUE(fs::remove(root + "/.ips-lock")); },
       "was removed: made again, naming this host (pid PID)"},
      {"another file put in its place",
       [](const std::string& root) {
         std::ofstream(root + "/other") << "4321 ips-host\n";
         fs::rename(root + "/other", root + "/.ips-lock");
       },
       "is not the one this host holds locked: another file stands at its name (put in its place, or a link there "
       "pointed elsewhere); left as it is"},
      {"the middle link of its chain pointed elsewhere",
       [](const std::string& root) {
         fs::create_symlink("elsewhere", root + "/locks/new-hop");
         fs::rename(root + "/locks/new-hop", root + "/locks/hop");
       },
       "is not the one this host holds locked: a link that leads to no file stands at its name; left as it is"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Host first;
    const std::string root = first.root();
    const std::string lock = root + "/.ips-lock";
    // The demo laid while no host serves, and the lock file behind a chain
    // of links: .ips-lock -> locks/hop -> held.
    ASSERT_EQ(first.stop(), 0);
    copy_demo(root);
    fs::create_directory(root + "/locks");
    fs::rename(lock, root + "/locks/held");
    fs::create_symlink("held", root + "/locks/hop");
    fs::create_symlink("locks/hop", lock);
    first.restart();
    ASSERT_EQ(city(first), "00|BOGOTA              |S");
    const std::string pid = std::to_string(first.pid());
    const std::string in_use = "the data root " + root + " is in use by ips-host, pid " + pid;

    c.act(root);
    if (::testing::Test::HasFatalFailure()) return;
    const std::string why = failed_start({.args = {"--root", root}});
    EXPECT_TRUE(has(why, "exited with 3")) << why;
    EXPECT_TRUE(has(why, in_use)) << why;
    EXPECT_TRUE(has(why, "one host serves a data root at a time")) << why;
    for (const std::string& args : {std::string("demo"), std::string("demo --replace"), std::string("convert"),
                                    "create --replace " + kCityFile + " ARCHIVO-CIUDAD"}) {
      SCOPED_TRACE(args);
      const ToolRun r = tool(root, args);
      EXPECT_EQ(r.code, 3) << r.err;
      EXPECT_TRUE(has(r.err, in_use)) << r.err;
      EXPECT_TRUE(has(r.err, "; stop it first")) << r.err;
    }
    EXPECT_FALSE(there(root + "/locks/elsewhere")) << "nothing made where the chain leads";
    EXPECT_EQ(city(first), "00|BOGOTA              |S");  // the first serves on, its files as they were

    std::string logged = "ips-host: the lock file " + lock + " " + c.logged;
    if (const size_t at = logged.find("PID"); at != std::string::npos) logged.replace(at, 3, pid);
    EXPECT_TRUE(first.wait_for_log(logged)) << first.log();
    if (std::string(c.what) == "removed") {
      EXPECT_EQ(file_bytes(lock).substr(0, pid.size() + 10), pid + " ips-host\n");
      // Held under its name again: refused by it as before.
      EXPECT_EQ(tool(root, "demo").code, 3);
    }
    EXPECT_EQ(city(first), "00|BOGOTA              |S");
    EXPECT_EQ(first.stop(), 0) << first.log();
    // Let go with it: the root is served again.
    Host next({.args = {"--root", root}});
    EXPECT_EQ(city(next), "00|BOGOTA              |S");
  }
}

// .ips-lock -> hops/f1/f2/f3/1 (f1, f2 and f3 links of folders, each to
// hops) -> 2 -> ... -> made: as many links in all as the kernel counts in
// the open.  Forty are served; at forty-one the host does not start
// (status 5) and the tools are refused (status 1), naming the file, and
// nothing is made where the chain leads.
TEST(HostLockFile, ALockFileBehindMoreLinksThanTheSystemFollowsIsRefusedNamingIt) {
  const struct {
    int links;  // as the kernel counts them
    bool served;
  } cases[] = {{40, true}, {41, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.links);
    const std::string dir = make_temp_folder("ips-lock-links");
    const std::string root = dir + "/root";
    copy_demo(root);
    fs::remove(root + "/.ips-lock");
    fs::create_directory(root + "/hops");
    std::string hops = root + "/hops";
    for (const char* f : {"f1", "f2", "f3"}) {
      fs::create_symlink(".", root + "/hops/" + f);
      hops += std::string("/") + f;
    }
    const int chain = c.links - 3;  // the lock file's own link among them
    fs::create_symlink(hops + "/1", root + "/.ips-lock");
    for (int n = 1; n < chain; ++n)
      fs::create_symlink(n == chain - 1 ? "made" : std::to_string(n + 1), root + "/hops/" + std::to_string(n));
    const std::string said = "the data root " + root + " has its file " + root + "/.ips-lock behind more than 40 links";
    if (c.served) {
      Host host({.args = {"--root", root}});
      EXPECT_EQ(city(host), "00|BOGOTA              |S");
      EXPECT_TRUE(fs::is_regular_file(root + "/hops/made"));
      EXPECT_EQ(host.stop(), 0);
    } else {
      const std::string why = failed_start({.args = {"--root", root}});
      EXPECT_TRUE(has(why, "exited with 5")) << why;
      EXPECT_TRUE(has(why, said)) << why;
      const ToolRun demo = tool(root, "demo --replace");
      EXPECT_EQ(demo.code, 1) << demo.err;
      EXPECT_TRUE(has(demo.err, said)) << demo.err;
      EXPECT_FALSE(there(root + "/hops/made"));
    }
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace ips::test
