// Beside a live host whose lock file records no journal beside its store
// (a host of an earlier build during an upgrade, or one whose record was
// cut), a program cannot tell a store put in place that the host has not
// taken from the one it serves.  So the writers (load, create, remove,
// rename) and backup refuse, exit 1, in one line, saying to restart the
// host, and change nothing; dump reads where the host's shared index is
// not open for another store, and refuses so, in one line, where it is: a
// backup's store moved in while the host is frozen (SIGSTOP).  Once the
// host has taken that store, its record is written again and the tools
// work beside it.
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

// Each of the commands `args` refused in one line, saying to restart the
// host, and the backup's DEST not made.
void expect_refused(const std::string& root, const std::string& dir, const std::string& pid,
                    const std::vector<std::string>& commands) {
  const std::string said = "the data root " + root + " is served by ips-host, pid " + pid +
                           ", of another build or with its record cut: its lock file " + root +
                           "/.ips-lock records no store whose journal stands beside it";
  for (const std::string& args : commands) {
    SCOPED_TRACE(args);
    const ToolRun r = tool(root, args, "08002   SOLEDAD\n");
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_TRUE(has(r.err, said)) << r.err;
    EXPECT_TRUE(has(r.err, "restart it (systemctl restart ips-host)")) << r.err;
    EXPECT_EQ(occurrences(r.err, "\n"), 1u) << r.err;
  }
  EXPECT_FALSE(fs::exists(dir + "/copy"));
}

// The root and the backup in one folder, on the tests' temp folder and on
// an ext4 of its own (whose inode numbers a file made anew gets back).
TEST(BesideAHostThatRecordsNoJournal, WritersAndBackupRefuseSayingToRestartTheHost) {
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
    const std::string before = tool(root, "dump " + kCities + " ARCHIVO-CIUDAD").out;
    ASSERT_TRUE(has(before, "08001   BARRANQUILLA"));

    // The record cut: nothing is changed or copied, the store is read.
    const std::string load = "load " + kCities + " ARCHIVO-CIUDAD", remove = "remove " + kCities,
                      rename = "rename " + kCities + " " + kNewCities, backup = "backup '" + dir + "/copy'";
    cut_record(root + "/.ips-lock");
    expect_refused(root, dir, pid, {load, "create " + kNewCities + " ARCHIVO-CIUDAD", remove, rename, backup});
    r = tool(root, "dump " + kCities + " ARCHIVO-CIUDAD");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, before);

    // The host frozen and the backup's store moved in: the dump refuses too,
    // the host's shared index being open for the store it serves.
    ASSERT_EQ(::kill(host.pid(), SIGSTOP), 0);
    fs::rename(dir + "/backup/.ips-store", root + "/.ips-store");
    expect_refused(root, dir, pid, {load, remove, rename, backup});
    r = tool(root, "dump " + kCities + " ARCHIVO-CIUDAD");
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_TRUE(has(r.err, "is open in it for another store than " + root + "/.ips-store")) << r.err;
    EXPECT_TRUE(has(r.err, "restart it (systemctl restart ips-host)")) << r.err;
    EXPECT_EQ(occurrences(r.err, "\n"), 1u) << r.err;
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(::kill(host.pid(), SIGCONT), 0);

    // The host takes the store put in place (within a tenth of a second, by
    // its own look) and records it: what the backup held is served, nothing
    // of the refused writes.
    EXPECT_TRUE(host.wait_for_log("the store " + root + "/.ips-store was replaced by another, which is served from now on"))
        << host.log();
    EXPECT_EQ(city(host, "11001"), "00|BOGOTA              |S");
    EXPECT_NE(city(host, "08001").substr(0, 16), "00|BARRANQUILLA ");
    EXPECT_NE(city(host, "08002").substr(0, 11), "00|SOLEDAD ");
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!has(file_bytes(root + "/.ips-lock"), "journal ") && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    r = tool(root, "load " + kCities + " ARCHIVO-CIUDAD", "08002   SOLEDAD\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(city(host, "08002").substr(0, 11), "00|SOLEDAD ") << host.log();
    EXPECT_EQ(host.stop(), 0) << host.log();
  }
}

}  // namespace
}  // namespace ips::test
