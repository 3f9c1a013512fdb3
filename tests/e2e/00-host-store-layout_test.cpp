// A root whose store (.ips-store) this build does not know: one of layout
// 99 (what a later build's store says after a downgrade), one whose table
// ips_meta names no layout, another program's SQLite database named so,
// a file that is no SQLite database, and stores that name this build's
// layout but whose tables are not that layout's (a table dropped, a column
// gone: every request would fail on them).  The host refuses to start, exit
// 5, and every command of ips-data that writes the store (convert among
// them), and the reads list and dump, refuse, exit 1, each naming the layout found and the one
// this build writes; none of them changes anything in the root (the store's
// bytes, the stamps, every file beside; no table made in another's
// database).  A store of this build's layout, and an empty file where a
// store's making was cut short, are served as before.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/files/root_lock.h"
#include "platform/files/root_store.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/shell_run_support.h"
#include "tests/e2e/host_fixture.h"

extern char** environ;

namespace ips::test {
namespace {

namespace fs = std::filesystem;

const std::string kCities = "'\\\\SRV\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT'";

// `command` run by the shell without the tests' own IPS_ variables, `input`
// on its standard input: its exit code and what it wrote.
ToolRun run(const std::string& command, const std::string& input = "") {
  return run_without_test_settings(command, input);
}

void exec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* msg = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << sql << ": " << (msg ? msg : "");
  sqlite3_free(msg);
  EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
}

// Every file of the root with its bytes, but what a program that opens the
// root leaves beside its files and SQLite reads as nothing: the lock file,
// the store's shared index and an empty journal.
std::map<std::string, std::string> root_bytes(const std::string& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    const std::string rel = e.path().string().substr(root.size() + 1);
    const std::string bytes = file_bytes(e.path().string());
    if (rel == files::RootLock::kFileName || rel == std::string(files::store::kStoreFile) + "-shm" ||
        (rel == std::string(files::store::kStoreFile) + "-wal" && bytes.empty()))
      continue;
    out[rel] = bytes;
  }
  return out;
}

class UnknownStore : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = make_temp_folder("ips-store-layout");
    root_ = dir_ + "/root";
  }
  void TearDown() override { fs::remove_all(dir_); }
  ToolRun tool(const std::string& args, const std::string& input = "") {
    return run(shell_word(data_program()) + " --root '" + root_ + "' " + args, input);
  }
  std::string store() const { return root_ + "/" + files::store::kStoreFile; }
  // A root of this build: a file of cities in its store, its stamps beside.
  void lay() {
    fs::remove_all(root_);
    const ToolRun r = tool("load " + kCities + " ARCHIVO-CIUDAD", "11001   BOGOTA\n76001   CALI\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_TRUE(fs::exists(store()));
  }
  std::string dir_, root_;
};

TEST_F(UnknownStore, IsRefusedByTheHostAndEveryCommandNamingTheLayoutsAndLeftAsItIs) {
  const struct Store {
    const char* what;
    std::function<void(const std::string& store)> make;
    const char* said;  // what the refusal says of it
  } stores[] = {
      {"of layout 99", [](const std::string& s) { exec(s, "UPDATE ips_meta SET value = '99' WHERE name = 'layout'"); },
       "is of layout 99, which this build does not know"},
      {"whose ips_meta names no layout", [](const std::string& s) { exec(s, "DELETE FROM ips_meta"); },
       "names no layout in its table ips_meta"},
      {"another program's database",
       [](const std::string& s) {
         fs::remove(s);
         exec(s, "CREATE TABLE contacts(name TEXT NOT NULL, phone TEXT); INSERT INTO contacts VALUES ('ANA', '555')");
       },
       "is an SQLite database that names no layout (it has no table ips_meta"},
      {"of layout 1 without its table ips_keys", [](const std::string& s) { exec(s, "DROP TABLE ips_keys"); },
       "names layout 1 but its tables are not that layout's: it has no table ips_keys"},
      {"of layout 1 whose ips_records lacks a column",
       [](const std::string& s) {
         exec(s,
              "CREATE TABLE kept(id INTEGER PRIMARY KEY, data BLOB NOT NULL); "
              "INSERT INTO kept SELECT id, data FROM ips_records; DROP TABLE ips_records; "
              "ALTER TABLE kept RENAME TO ips_records");
       },
       "names layout 1 but its tables are not that layout's: its table ips_records has no column seqs"},
      {"no SQLite database",
       [](const std::string& s) {
         std::string text;
         for (int i = 0; i < 200; ++i) text += "a line of another program's file " + std::to_string(i) + "\n";
         std::ofstream(s, std::ios::binary | std::ios::trunc) << text;
       },
       "is no SQLite database"},
  };
  const struct Program {
    const char* what;
    std::string args, input;
    bool host = false;
  } programs[] = {
      {"the host", "", "", true},
      {"load", "load " + kCities + " ARCHIVO-CIUDAD", "08001   BARRANQUILLA\n"},
      {"create", "create '\\\\SRV\\DATOS\\PROG\\KQ-NUEVO.DAT' ARCHIVO-CIUDAD", ""},
      {"remove", "remove " + kCities, ""},
      {"rename", "rename " + kCities + " '\\\\SRV\\DATOS\\OTRO.DAT'", ""},
      {"demo --replace", "demo --replace", ""},
      {"convert", "convert", ""},
      {"list", "list", ""},
      {"dump", "dump " + kCities, ""},
  };
  for (const Store& s : stores) {
    SCOPED_TRACE(s.what);
    lay();
    if (HasFatalFailure()) return;
    s.make(store());
    if (HasFatalFailure()) return;
    const auto laid = root_bytes(root_);
    for (const Program& p : programs) {
      SCOPED_TRACE(p.what);
      // A host that served it would not end by itself: it is ended after a
      // while, which the exit code tells.
      const ToolRun r =
          p.host
              ? run("timeout -s KILL 60 " + shell_word(host_program()) + " --root '" + root_ + "' --listen 127.0.0.1:0")
              : tool(p.args, p.input);
      EXPECT_EQ(r.code, p.host ? 5 : 1) << r.out << r.err;
      EXPECT_NE(r.err.find(store() + " " + s.said), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("this build writes layout 1"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("nothing in it was changed"), std::string::npos) << r.err;
      EXPECT_EQ(r.out, "");
      const auto now = root_bytes(root_);
      for (const auto& [path, bytes] : now) EXPECT_TRUE(laid.count(path)) << path << " was made";
      for (const auto& [path, bytes] : laid) EXPECT_TRUE(now.count(path) && now.at(path) == bytes) << path << " changed";
    }
  }
}

// A store of this build's layout is served as before, and so is an empty
// file where one was to be made (a making cut short before its tables):
// its tables are made.
TEST_F(UnknownStore, AStoreOfThisLayoutAndOneWhoseMakingWasCutShortAreServed) {
  lay();
  ASSERT_FALSE(HasFatalFailure());
  exec(store(), "UPDATE ips_meta SET value = '99' WHERE name = 'layout'");
  ASSERT_EQ(tool("list").code, 1);
  exec(store(), "UPDATE ips_meta SET value = '1' WHERE name = 'layout'");
  ToolRun r = tool("dump " + kCities);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(occurrences(r.out, "\n"), 2u) << r.out;

  fs::remove_all(root_);
  fs::create_directory(root_);
  std::ofstream(store()).flush();
  r = tool("list");
  EXPECT_EQ(r.code, 0) << r.err;
  r = tool("load " + kCities + " ARCHIVO-CIUDAD", "08001   BARRANQUILLA\n");
  EXPECT_EQ(r.code, 0) << r.err;
  r = tool("list");
  EXPECT_EQ(r.out, "\\\\SRV\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT\t1048\t1\n") << r.err;
}

}  // namespace
}  // namespace ips::test
