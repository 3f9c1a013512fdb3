// Beside a live host of this build whose lock file's record of the store
// beside its journal was cut, the host's own hold of the very file under
// the store's name, marked as the one it serves, beside the shared index it
// has open, shows which store it serves: the writers (load, create,
// remove, rename) and backup go on, on that store, and the host's next
// lookup finds the load.  Where the store under the name is not the one it
// serves (a backup's store moved in while the host is frozen, SIGSTOP),
// every command, dump among them, is refused in one line, saying what was
// found and that nothing was done, never that the host is of another
// build; once the host has taken that store, the tools work beside it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/loop_disk_support.h"
#include "tests/e2e/shell_run_support.h"

namespace ips::test {
namespace {

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

const std::string kCities = "'\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT'";
const std::string kNewCities = "'\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-NUEVAS.DAT'";

ToolRun tool(const std::string& root, const std::string& args, const std::string& input = "") {
  return data_tool(root, args, input);
}

std::string city(Host& h, const std::string& code) {
  return h.post("city-code-lookup", {{"datosh", datosh({kSession, kCompany, "01", code, "0000"})}}).body;
}

// The lock file's text cut after its second line, in place (the host holds
// it): the record of the journal gone, as an earlier build writes it.
void cut_record(const std::string& lock) {
  const std::string text = file_bytes(lock);
  const size_t second = text.find('\n', text.find('\n') + 1);
  ASSERT_NE(second, std::string::npos) << text;
  ASSERT_TRUE(has(text.substr(second + 1), "journal ")) << text;
  const int fd = ::open(lock.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(second + 1)), 0);
  ::close(fd);
}

// Each of the commands `args` refused in one line, saying that the host
// has not taken the store put in place yet and what the lock file records,
// and the backup's DEST not made.
void expect_refused(const std::string& root, const std::string& dir, const std::string& pid,
                    const std::vector<std::string>& commands) {
  const std::string said = "the store " + root + "/.ips-store was put in the place of the one that ips-host, pid " +
                           pid + " serves, and it has not taken it yet (its lock file " + root +
                           "/.ips-lock records no store (its record cut)): nothing was done; try again in a moment";
  for (const std::string& args : commands) {
    SCOPED_TRACE(args);
    const ToolRun r = tool(root, args, "08002   SOLEDAD\n");
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_TRUE(has(r.err, said)) << r.err;
    EXPECT_FALSE(has(r.err, "of another build")) << r.err;
    EXPECT_FALSE(has(r.err, "restart")) << r.err;
    // A backup's refusal names the store not copied, then what it made.
    EXPECT_EQ(occurrences(r.err, "\n"), args.rfind("backup", 0) == 0 ? 2u : 1u) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(fs::exists(dir + "/copy"));
}

// The root and the backup in one folder, on the tests' temp folder and on
// an ext4 of its own (whose inode numbers a file made anew gets back).
TEST(BesideAHostThatRecordsNoJournal, ToolsWorkOnTheStoreItHoldsAndRefuseOneItHasNotTaken) {
  for (const std::string type : {"", "ext4"}) {
    SCOPED_TRACE(disk_name(type));
    FolderOnDisk folder("ips-no-record", type);
    if (!folder.usable()) continue;
    const std::string& dir = folder.dir;
    const std::string root = dir + "/root";
    copy_demo(root);
    Host host({.args = {"--root", root}});
    ASSERT_EQ(tool(root, "backup '" + dir + "/backup'").code, 0);
    ToolRun r = tool(root, "load " + kCities + " ARCHIVO-CIUDAD", "08001   BARRANQUILLA\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string pid = std::to_string(host.pid());

    // The record cut: each command works on the store the host serves.
    const std::string load = "load " + kCities + " ARCHIVO-CIUDAD", remove = "remove " + kCities,
                      rename = "rename " + kCities + " " + kNewCities, backup = "backup '" + dir + "/copy'";
    cut_record(root + "/.ips-lock");
    r = tool(root, load, "08003   MALAMBO\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(city(host, "08003").substr(0, 11), "00|MALAMBO ") << host.log();
    for (const std::string& args : {"create " + kNewCities + " ARCHIVO-CIUDAD", "remove " + kNewCities, backup}) {
      r = tool(root, args);
      EXPECT_EQ(r.code, 0) << args << ": " << r.err;
    }
    r = tool(dir + "/copy", "dump " + kCities + " ARCHIVO-CIUDAD");
    EXPECT_TRUE(has(r.out, "08003   MALAMBO")) << r.out << r.err;
    fs::remove_all(dir + "/copy");
    const std::string before = tool(root, "dump " + kCities + " ARCHIVO-CIUDAD").out;
    ASSERT_TRUE(has(before, "08001   BARRANQUILLA"));

    // The host frozen and the backup's store moved in: refused, the dump
    // too, the store under the name not the one the host holds.
    ASSERT_TRUE(stopped_whole(host.pid()));
    fs::rename(dir + "/backup/.ips-store", root + "/.ips-store");
    expect_refused(root, dir, pid, {load, remove, rename, backup, "dump " + kCities + " ARCHIVO-CIUDAD"});
    ASSERT_EQ(::kill(host.pid(), SIGCONT), 0);

    // The host takes the store put in place (within a tenth of a second, by
    // its own look) and records it: what the backup held is served, nothing
    // of the refused writes.
    EXPECT_TRUE(host.wait_for_log("the store " + root + "/.ips-store was replaced by another, which is served from now on"))
        << host.log();
    EXPECT_EQ(city(host, "11001"), "00|BOGOTA              |S");
    EXPECT_NE(city(host, "08001").substr(0, 16), "00|BARRANQUILLA ");
    EXPECT_NE(city(host, "08002").substr(0, 11), "00|SOLEDAD ");
    r = tool(root, "load " + kCities + " ARCHIVO-CIUDAD", "08002   SOLEDAD\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(city(host, "08002").substr(0, 11), "00|SOLEDAD ") << host.log();
    EXPECT_EQ(host.stop(), 0) << host.log();
  }
}

}  // namespace
}  // namespace ips::test
