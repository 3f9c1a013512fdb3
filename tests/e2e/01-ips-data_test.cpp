// The ips-data tool: create, load and dump record files.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/common/settings.h"
#include "platform/files/file_stamps.h"
#include "platform/files/root_lock.h"
#include "platform/files/store_mark.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/store_support.h"
#include "tests/e2e/file_text_support.h"

namespace {

using ips::test::file_bytes;
using ips::test::ToolRun;

class IpsData : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ips-data-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  ToolRun run(const std::string& args, const std::string& input = "") {
    std::string in = dir_ + "/in", out = dir_ + "/out", err = dir_ + "/err";
    std::ofstream(in, std::ios::binary) << input;
    std::string cmd = ips::test::shell_word(ips::test::data_program()) + " --root '" + dir_ + "/data-root' " + args +
                      " < '" + in + "' > '" + out + "' 2> '" + err + "'";
    int st = std::system(cmd.c_str());
    ToolRun r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, file_bytes(out), file_bytes(err)};
    return r;
  }
  ToolRun shell(const std::string& command) {
    std::string out = dir_ + "/out", err = dir_ + "/err";
    int st = std::system((command + " < /dev/null > '" + out + "' 2> '" + err + "'").c_str());
    return ToolRun{WIFEXITED(st) ? WEXITSTATUS(st) : -1, file_bytes(out), file_bytes(err)};
  }
  std::string dir_;
};

const char* kCities = "'\\\\SRV\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT'";

TEST_F(IpsData, LoadThenDumpInKeyOrderAtFullLength) {
  ToolRun load = run(std::string("load ") + kCities + " ARCHIVO-CIUDAD", "76001   CALI\n05001   MEDELLIN\r\n11001   BOGOTA\n");
  ASSERT_EQ(load.code, 0) << load.err;
  ToolRun dump = run(std::string("dump ") + kCities + " ARCHIVO-CIUDAD");
  ASSERT_EQ(dump.code, 0) << dump.err;
  ASSERT_EQ(dump.out.size(), 3u * 1049u);
  EXPECT_EQ(dump.out.substr(0, 16), "05001   MEDELLIN");
  EXPECT_EQ(dump.out.substr(1049, 14), "11001   BOGOTA");
  EXPECT_EQ(dump.out.substr(2 * 1049, 12), "76001   CALI");
  EXPECT_EQ(dump.out[1048], '\n');
  EXPECT_EQ(dump.out.substr(16, 1032), std::string(1032, ' '));  // blank padded, no "\r"
  // The file's own attributes tell its layout.
  EXPECT_EQ(run(std::string("dump ") + kCities).out, dump.out);
}

TEST_F(IpsData, TakenKeysAreReportedAndTheRestLoaded) {
  ToolRun load = run(std::string("load ") + kCities + " ARCHIVO-CIUDAD", "11001   A\n11001   B\n05001   C\n");
  EXPECT_EQ(load.code, 1);
  EXPECT_NE(load.err.find("line 2"), std::string::npos) << load.err;
  ToolRun again = run(std::string("load ") + kCities + " ARCHIVO-CIUDAD", "76001   D\n05001   E\n");
  EXPECT_EQ(again.code, 1);
  EXPECT_NE(again.err.find("line 2"), std::string::npos) << again.err;
  ToolRun dump = run(std::string("dump ") + kCities + " ARCHIVO-CIUDAD");
  EXPECT_EQ(dump.out.size(), 3u * 1049u);
  EXPECT_EQ(dump.out.substr(1049, 9), "11001   A");
}

TEST_F(IpsData, CreateAndMissingFiles) {
  EXPECT_EQ(run(std::string("create ") + kCities + " ARCHIVO-CIUDAD").code, 0);
  ToolRun empty = run(std::string("dump ") + kCities + " ARCHIVO-CIUDAD");
  EXPECT_EQ(empty.code, 0);
  EXPECT_EQ(empty.out, "");
  ToolRun missing = run("dump '\\\\SRV\\DATOS\\NADA.DAT' ARCHIVO-CIUDAD");
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("no such file"), std::string::npos);
  EXPECT_EQ(run(std::string("create ") + kCities + " NO-SUCH-LAYOUT").code, 2);
  // A layout that does not match the file's is refused.
  ToolRun wrong = run(std::string("dump ") + kCities + " ARCHIVO-ENTIDADES");
  EXPECT_EQ(wrong.code, 1);
  EXPECT_NE(wrong.err.find("file status 39: the file's record length or keys differ from the layout"),
            std::string::npos)
      << wrong.err;
}

// An existing file is not emptied unless the command says so.
TEST_F(IpsData, CreateRefusesAnExistingFileUnlessReplaceIsGiven) {
  ASSERT_EQ(run(std::string("load ") + kCities + " ARCHIVO-CIUDAD", "11001   BOGOTA\n").code, 0);
  ToolRun again = run(std::string("create ") + kCities + " ARCHIVO-CIUDAD");
  EXPECT_EQ(again.code, 1);
  EXPECT_NE(again.err.find("exists already; give --replace to empty it"), std::string::npos) << again.err;
  EXPECT_EQ(run(std::string("dump ") + kCities).out.substr(0, 14), "11001   BOGOTA");
  ToolRun replaced = run(std::string("create --replace ") + kCities + " ARCHIVO-CIUDAD");
  EXPECT_EQ(replaced.code, 0) << replaced.err;
  EXPECT_EQ(run(std::string("dump ") + kCities).out, "");
  // --replace also replaces a file of another layout.
  EXPECT_EQ(run(std::string("create ") + kCities + " ARCHIVO-ENTIDADES").code, 1);
  EXPECT_EQ(run(std::string("create ") + kCities + " ARCHIVO-ENTIDADES --replace").code, 0);
  EXPECT_EQ(run(std::string("dump ") + kCities + " ARCHIVO-ENTIDADES").code, 0);
}

// The tool leaves the root's store whole: nothing of it waits in a journal
// beside it, and the file loaded is in it.
TEST_F(IpsData, LoadLeavesNoJournal) {
  ASSERT_EQ(run(std::string("load ") + kCities + " ARCHIVO-CIUDAD", "11001   BOGOTA\n05001   MEDELLIN\n").code, 0);
  std::string file = dir_ + "/data-root/.ips-store";
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(file + "-wal"));
  EXPECT_FALSE(std::filesystem::exists(file + "-shm"));
  EXPECT_TRUE(ips::test::in_store(dir_ + "/data-root", "SRV/DATOS/PROG/DATOS/KQ-ARCHCIUD.DAT"));
}

// Beside the owner of the root (here this process holds the root's lock,
// as a host does, and a journal of commits not yet folded in lies beside the
// store), the tool's dump, load and backup leave the journal as they found
// it, the same file under its name, never folded in nor removed at their
// close; alone on the root, its close folds the journal in and removes it.
TEST_F(IpsData, BesideTheRootsOwnerTheToolNeverFoldsOrRemovesTheJournal) {
  ASSERT_EQ(run(std::string("load ") + kCities + " ARCHIVO-CIUDAD", "11001   BOGOTA\n").code, 0);
  const std::string root = dir_ + "/data-root", store = root + "/.ips-store", wal = store + "-wal";
  // A commit left in the journal: a connection that keeps it at its close.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Written as the root's programs write, the store's mark renewed
    // (store_mark.h): the journal left is the store's own.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL; BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(ips::files::renew_mark(db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO ips_meta VALUES ('left', 'in the journal'); COMMIT", nullptr, nullptr,
                           nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  struct stat before;
  ASSERT_EQ(::stat(wal.c_str(), &before), 0);
  ASSERT_GT(before.st_size, 0);
  {
    ips::files::RootLock owner;
    std::string holder, error;
    ASSERT_TRUE(owner.take(root, "the test", &holder, &error)) << error;
    // The owner maps the root's change stamps and says so on its lock file,
    // as a host does: the tool commits through those alone.
    struct stat store_st;
    ASSERT_EQ(::stat(store.c_str(), &store_st), 0);
    const std::unique_ptr<ips::files::StoreStamps> stamps =
        ips::files::StoreStamps::map(root, store_st, /*may_make=*/true, /*owner=*/true, nullptr, &error);
    ASSERT_TRUE(stamps) << error;
    ips::files::RootLock::say_stamps(root, {stamps->mark(), stamps->device(), stamps->inode()});
    // And records the store whose journal stands beside it, as a host of
    // this build does: beside an owner that records none the tool changes
    // and copies nothing.
    struct stat wal_st;
    ASSERT_EQ(::stat(wal.c_str(), &wal_st), 0);
    ASSERT_TRUE(ips::files::RootLock::say_journal_of(
        root, {ips::files::RootLock::JournalOf::kRecorded, store_st.st_ino, wal_st.st_ino}, &error))
        << error;
    const std::string loaded = "05001   MEDELLIN\n";
    for (const std::string& args : {std::string("dump ") + kCities + " ARCHIVO-CIUDAD",
                                    std::string("load ") + kCities + " ARCHIVO-CIUDAD",
                                    std::string("backup '") + dir_ + "/copy'"}) {
      SCOPED_TRACE(args);
      const ToolRun r = run(args, args.rfind("load", 0) == 0 ? loaded : "");
      EXPECT_EQ(r.code, 0) << r.err;
      struct stat after;
      ASSERT_EQ(::stat(wal.c_str(), &after), 0) << "the journal is gone";
      EXPECT_EQ(after.st_ino, before.st_ino) << "another file under the journal's name";
      EXPECT_GE(after.st_size, before.st_size);
    }
  }
  // Alone on the root: the tool's close leaves plain files.
  const ToolRun dump = run(std::string("dump ") + kCities + " ARCHIVO-CIUDAD");
  ASSERT_EQ(dump.code, 0) << dump.err;
  EXPECT_EQ(dump.out.size(), 2u * 1049u);
  EXPECT_FALSE(std::filesystem::exists(wal));
  EXPECT_FALSE(std::filesystem::exists(store + "-shm"));
  ips::test::store_parts::Db db(root, false);
  EXPECT_EQ(db.column("SELECT value FROM ips_meta WHERE name = 'left'"), std::vector<std::string>{"in the journal"});
}

// A backup named as a user types it in the folder where backups go, with or
// without a folder part, copies the root and ends as done; the copy opens.
// Named from inside the root it is refused as a copy inside the root.
TEST_F(IpsData, BackupToARelativeDestination) {
  ASSERT_EQ(run(std::string("load ") + kCities + " ARCHIVO-CIUDAD", "11001   BOGOTA\n").code, 0);
  std::filesystem::create_directories(dir_ + "/copies");
  for (const std::string dest : {"b3", "copies/b4", "./b5"}) {
    ToolRun backup = shell("cd '" + dir_ + "' && " + ips::test::shell_word(ips::test::data_program()) +
                           " --root data-root backup " + dest);
    EXPECT_EQ(backup.code, 0) << dest << ": " << backup.err;
    EXPECT_EQ(backup.err.find("not copied"), std::string::npos) << dest << ": " << backup.err;
    ToolRun dump =
        shell(ips::test::shell_word(ips::test::data_program()) + " --root '" + dir_ + "/" + dest + "' dump " + kCities);
    EXPECT_EQ(dump.code, 0) << dest << ": " << dump.err;
    EXPECT_EQ(dump.out.substr(0, 14), "11001   BOGOTA") << dest;
  }
  ToolRun inside = shell("cd '" + dir_ + "/data-root' && " + ips::test::shell_word(ips::test::data_program()) +
                         " --root . backup b6");
  EXPECT_EQ(inside.code, 1);
  EXPECT_NE(inside.err.find("cannot lie inside the data root"), std::string::npos) << inside.err;
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/data-root/b6"));
}

TEST_F(IpsData, CommandLine) {
  const std::string tool = ips::test::shell_word(ips::test::data_program());
  ToolRun help = shell(tool + " --help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("usage: ips-data --root DIR create NAME LAYOUT [--replace]"), std::string::npos);
  EXPECT_NE(help.out.find("Exit status: 0 done"), std::string::npos);
  EXPECT_EQ(help.err, "");
  ToolRun version = shell(tool + " --version");
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("ips-data ", 0), 0u) << version.out;
  ToolRun layouts = shell(tool + " layouts");  // no data root needed
  EXPECT_EQ(layouts.code, 0) << layouts.err;
  EXPECT_NE(layouts.out.find("ARCHIVO-CIUDAD 1048\n"), std::string::npos);
  struct Case {
    std::string args;
    const char* message;
  } cases[] = {
      {"--root", "--root needs a folder"},
      {"dump x", "dump needs --root DIR"},
      {"--root /tmp/x create x", "create takes a file name and a layout"},
      {"--root /tmp/x load", "load takes a file name and a layout"},
      {"--root /tmp/x dump a b c", "dump takes a file name (and its layout)"},
      {"--root /tmp/x frobnicate", "unknown command \"frobnicate\""},
      {"--root /tmp/x --bogus dump x", "unknown option --bogus"},
      {"--root /tmp/x --replace dump x", "--replace goes with create and demo only"},
      {"", "no command given"},
  };
  for (const Case& c : cases) {
    ToolRun r = shell(tool + " " + c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << " -> " << r.err;
  }
}

TEST_F(IpsData, DemoPrintsTheSessionKey) {
  ToolRun demo = run("demo");
  ASSERT_EQ(demo.code, 0) << demo.err;
  EXPECT_NE(demo.out.find("000000000012345ABCDEFGHIJKLMN"), std::string::npos);
}

// The demo laid again over its own root would put every changed record back:
// it is refused unless --replace is given, and nothing is written.
TEST_F(IpsData, DemoRefusesARootThatHoldsItsFilesUnlessReplaceIsGiven) {
  const std::string cities = "'\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT'";
  ASSERT_EQ(run("demo").code, 0);
  ASSERT_NE(run("dump " + cities).out.find("BOGOTA"), std::string::npos);
  ASSERT_EQ(run("create --replace " + cities + " ARCHIVO-CIUDAD").code, 0);  // a change since the demo
  ToolRun again = run("demo");
  EXPECT_EQ(again.code, 1);
  EXPECT_NE(again.err.find("of the demo's files already"), std::string::npos) << again.err;
  EXPECT_NE(again.err.find("give --replace"), std::string::npos) << again.err;
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(run("dump " + cities).out, "") << "the refused demo wrote nothing";
  ToolRun replaced = run("demo --replace");
  EXPECT_EQ(replaced.code, 0) << replaced.err;
  EXPECT_NE(run("dump " + cities).out.find("BOGOTA"), std::string::npos);
}

// The demo lays the invoice-detail CSV under the name each of its imports
// reads on the day it is laid: on the 2nd of a month the patient import's
// file of the 1st and the bill-detail import's of the 2nd, one file on the
// other days.
TEST_F(IpsData, DemoLaysTheDetailFileEachImportReadsOnItsDay) {
  struct Case {
    const char* clock;
    std::set<std::string> files;
  };
  for (const Case& c : {Case{"20211001080000", {"DetalleFE20211001.csv"}},
                        Case{"20211002080000", {"DetalleFE20211001.csv", "DetalleFE20211002.csv"}},
                        Case{"20211003080000", {"DetalleFE20211002.csv"}},
                        Case{"20211031080000", {"DetalleFE20211030.csv"}}}) {
    const std::string root = dir_ + "/root-" + c.clock;
    ToolRun demo =
        shell(std::string(ips::settings::kTestSwitch) + "=1 " + ips::settings::env_name_of("test-clock") + "=" +
              c.clock + " " + ips::test::shell_word(ips::test::data_program()) + " --root '" + root + "' demo");
    ASSERT_EQ(demo.code, 0) << demo.err;
    std::set<std::string> laid;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("DetalleFE", 0) == 0) laid.insert(name);
    }
    EXPECT_EQ(laid, c.files) << c.clock;
  }
}

}  // namespace

// ---- on a root that a host serves --------------------------------------------

namespace served {

using ips::test::datosh;
using ips::test::Host;
using ips::test::kCompany;
using ips::test::kSession;

ToolRun tool(const std::string& args) {
  std::string dir = ips::test::make_temp_folder("ips-data-run");
  int st = std::system((ips::test::shell_word(ips::test::data_program()) + " " + args + " < /dev/null > " + dir +
                        "/out 2> " + dir + "/err")
                           .c_str());
  std::ifstream o(dir + "/out", std::ios::binary), e(dir + "/err", std::ios::binary);
  ToolRun r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, std::string(std::istreambuf_iterator<char>(o), {}),
            std::string(std::istreambuf_iterator<char>(e), {})};
  std::filesystem::remove_all(dir);
  return r;
}

const std::string kCityFile = "'\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT'";

std::string city(Host& h) {
  return h.post("city-code-lookup", {{"datosh", datosh({kSession, kCompany, "01", "11001", "0000"})}}).body;
}

// The demo on a root a host serves would change its files under it: it is
// refused, with --replace too, and the served records stay.
TEST(IpsDataServed, DemoRefusesAServedRoot) {
  Host host;
  ips::test::copy_demo(host.root());
  ASSERT_EQ(city(host), "00|BOGOTA              |S");
  for (const char* how : {"demo", "demo --replace"}) {
    ToolRun demo = tool("--root " + host.root() + " " + how);
    EXPECT_EQ(demo.code, 3) << how;
    EXPECT_NE(demo.err.find("is in use by ips-host, pid " + std::to_string(host.pid()) + "; stop it first"),
              std::string::npos)
        << demo.err;
  }
  EXPECT_EQ(city(host), "00|BOGOTA              |S");
  ASSERT_EQ(host.stop(), 0);
  EXPECT_EQ(tool("--root " + host.root() + " demo --replace").code, 0);
}

// A create on a file the host serves left the lookups answering "01".
TEST(IpsDataServed, CreateLeavesAServedFileAloneAndReplaceWaitsForTheStop) {
  Host host;
  ips::test::copy_demo(host.root());
  ASSERT_EQ(city(host), "00|BOGOTA              |S");
  ToolRun create = tool("--root " + host.root() + " create " + kCityFile + " ARCHIVO-CIUDAD");
  EXPECT_EQ(create.code, 1);
  EXPECT_NE(create.err.find("exists already"), std::string::npos) << create.err;
  ToolRun replace = tool("--root " + host.root() + " create --replace " + kCityFile + " ARCHIVO-CIUDAD");
  EXPECT_EQ(replace.code, 3);
  EXPECT_NE(replace.err.find("is in use by ips-host, pid " + std::to_string(host.pid()) + "; stop it first"),
            std::string::npos)
      << replace.err;
  EXPECT_EQ(city(host), "00|BOGOTA              |S");
  ASSERT_EQ(host.stop(), 0);
  EXPECT_EQ(tool("--root " + host.root() + " create --replace " + kCityFile + " ARCHIVO-CIUDAD").code, 0);
  EXPECT_EQ(tool("--root " + host.root() + " dump " + kCityFile).out, "");
}

// A copy of the root taken while the host serves and writes holds what was
// answered as saved, as plain files.
TEST(IpsDataServed, BackupWhileServed) {
  Host host;
  ips::test::copy_demo(host.root());
  auto save = [&](const char* code) {
    return ips::test::error_page(
               host.post("service-group-save",
                         {{"datosh", datosh({kSession, kCompany, "01", "7", code, "COPIA", "1", "001", "1"})}})
                   .body)
        .statuscode;
  };
  ASSERT_EQ(save("91"), "00");
  std::string base = ips::test::make_temp_folder("ips-backup");
  std::string copy = base + "/copy";
  ToolRun backup = tool("--root " + host.root() + " backup " + copy);
  EXPECT_EQ(backup.code, 0) << backup.err;
  EXPECT_NE(backup.err.find("indexed and"), std::string::npos) << backup.err;
  ASSERT_EQ(save("92"), "00");  // after the copy: not in it
  const std::string groups = "'\\\\DEMO\\DATOS\\EMPRESA\\CONTROL\\KQ-GRUPOSER.DAT'";
  std::string dumped = tool("--root " + copy + " dump " + groups).out;
  EXPECT_NE(dumped.find("91COPIA"), std::string::npos);
  EXPECT_EQ(dumped.find("92COPIA"), std::string::npos);
  EXPECT_EQ(city(host), "00|BOGOTA              |S");
  for (const auto& e : std::filesystem::recursive_directory_iterator(copy)) {
    std::string p = e.path().string();
    EXPECT_FALSE(p.ends_with("-wal") || p.ends_with("-shm") || p.ends_with(".ips-lock")) << p;
  }
  // The copy goes into a new folder, outside the root.
  EXPECT_EQ(tool("--root " + host.root() + " backup " + copy).code, 1);
  ToolRun inside = tool("--root " + host.root() + " backup " + host.root() + "/copy");
  EXPECT_EQ(inside.code, 1);
  EXPECT_NE(inside.err.find("cannot lie inside the data root"), std::string::npos) << inside.err;
  std::filesystem::remove_all(base);
}

}  // namespace served
