// A hard-link copy of a root (cp -al ROOT SNAP) gives the copy's names the
// original's very files.  A start on the copy is refused (5), and every
// ips-data command on it (1), naming the file of more than one link and
// its link count, also once the copy's lock file is removed (a start would
// make one afresh); a copy whose lock file alone is a link of the
// original's is refused by the start and every take of the root: nothing
// of the original changes, byte or inode.  The original is refused so too
// while the copy stands, and serves every save answered done once it is
// gone.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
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

const std::string kLoaded = "'\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-CARGADAS.DAT'";

ToolRun tool(const std::string& root, const std::string& args, const std::string& input = "") {
  return data_tool(root, args, input);
}

// Every file below `root`: its inode and its bytes, by its path there.
std::map<std::string, std::pair<uint64_t, std::string>> files_of(const std::string& root) {
  std::map<std::string, std::pair<uint64_t, std::string>> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    struct stat st;
    if (e.is_regular_file() && ::stat(e.path().c_str(), &st) == 0)
      files[fs::relative(e.path(), root).string()] = {st.st_ino, file_bytes(e.path().string())};
  }
  return files;
}

std::string loaded_lines(int count) {
  std::string in;
  for (int n = 0; n < count; ++n) in += std::to_string(10000 + n) + "   CARGADA\n";
  return in;
}

// What a start and the tools `commands` on `root` say of its file `name`
// of 2 links: refused, nothing made.
void expect_refused(const std::string& root, const std::string& name, const std::string& dir,
                    const std::vector<std::string>& commands) {
  const std::string said = root + "/" + name + " has 2 links: another name leads to this very file";
  const std::string why = failed_start({.args = {"--root", root}});
  EXPECT_TRUE(has(why, "exited with 5")) << why;
  EXPECT_TRUE(has(why, said)) << why;
  for (const std::string& args : commands) {
    SCOPED_TRACE(args);
    const ToolRun r = tool(root, args, "20000   NUEVA\n");
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_TRUE(has(r.err, said)) << r.err;
  }
  EXPECT_FALSE(fs::exists(dir + "/copy"));
}

// The root and its copies in one folder, on the tests' temp folder and on
// an ext4 of its own (whose inode numbers a file made anew gets back).
TEST(HardLinkCopy, AStartOnItIsRefusedAndTheOriginalIsLeftAsItWas) {
  for (const std::string type : {"", "ext4"}) {
    SCOPED_TRACE(disk_name(type));
    FolderOnDisk folder("ips-hard-links", type);
    if (!folder.usable()) continue;
    const std::string& dir = folder.dir;
    const std::string root = dir + "/root";
    copy_demo(root);
    Host host({.args = {"--root", root}});
    // Saves answered done, then a kill before any fold: the journal holds them.
    const ToolRun loaded = tool(root, "load " + kLoaded + " ARCHIVO-CIUDAD", loaded_lines(1000));
    ASSERT_EQ(loaded.code, 0) << loaded.err;
    host.kill();
    ASSERT_GT(fs::file_size(root + "/.ips-store-wal"), 0u);
    ASSERT_TRUE(fs::exists(root + "/.ips-store-shm"));

    const std::string snap = dir + "/snap";
    ASSERT_EQ(run_without_test_settings("cp -al " + shell_word(root) + " " + shell_word(snap)).code, 0);
    const auto before = files_of(root);
    ASSERT_TRUE(before.count(".ips-lock") && before.count(".ips-store-wal"));

    const std::vector<std::string> every = {"list", "dump " + kLoaded + " ARCHIVO-CIUDAD",
                                            "load " + kLoaded + " ARCHIVO-CIUDAD", "backup '" + dir + "/copy'",
                                            "demo --replace"};
    {
      SCOPED_TRACE("the copy");
      expect_refused(snap, ".ips-store", dir, every);
      EXPECT_EQ(files_of(root), before);
    }
    // Removed, the lock file would be made afresh: the start looks first.
    {
      SCOPED_TRACE("the copy, its lock file removed");
      fs::remove(snap + "/.ips-lock");
      expect_refused(snap, ".ips-store", dir, every);
      EXPECT_FALSE(fs::exists(snap + "/.ips-lock")) << "nothing made in the copy";
      EXPECT_EQ(files_of(root), before);
    }
    // A copy of files of its own but the lock file, a link of the
    // original's: refused by every take of the root, which would rewrite it;
    // a command beside no owner only reads it.
    {
      SCOPED_TRACE("a copy whose lock file alone is the original's");
      const std::string other = dir + "/other";
      ASSERT_EQ(run_without_test_settings("cp -a " + shell_word(root) + " " + shell_word(other)).code, 0);
      fs::remove(other + "/.ips-lock");
      ASSERT_EQ(::link((root + "/.ips-lock").c_str(), (other + "/.ips-lock").c_str()), 0);
      expect_refused(other, ".ips-lock", dir,
                     {"demo --replace", "convert", "create --replace " + kLoaded + " ARCHIVO-CIUDAD"});
      const ToolRun listed = tool(other, "list");
      EXPECT_EQ(listed.code, 0) << listed.err;
      fs::remove_all(other);
      EXPECT_EQ(files_of(root), before);
    }
    // The original, while the copy's names lead to its store.
    {
      SCOPED_TRACE("the original");
      expect_refused(root, ".ips-store", dir, every);
      EXPECT_EQ(files_of(root), before);
    }
    fs::remove_all(snap);
    host.restart();
    const ToolRun dumped = tool(root, "dump " + kLoaded + " ARCHIVO-CIUDAD");
    EXPECT_EQ(dumped.code, 0) << dumped.err;
    EXPECT_EQ(occurrences(dumped.out, "CARGADA"), 1000u);
    EXPECT_EQ(host.stop(), 0) << host.log();
  }
}

}  // namespace
}  // namespace ips::test
