// A root put whole in the place of the one the process's store is open on
// (the folder renamed away, another moved there), before the process is
// told: the store opens no connection to the other store by name (it would
// read the other as its own, and its writer, made then, write there), and
// the other root, its journal left as it was, is served whole once it is
// looked at.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/close_fold.h"
#include "platform/files/file_stamps.h"
#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

constexpr const char* kFile = "D:\\DATA\\A.DAT";

class RootReplacedTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    other_ = root_ + ".other";
    lay_other();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(other_, ec);
    std::filesystem::remove_all(root_ + ".old", ec);
    FilesTest::TearDown();
  }

  // Record K1 of kFile written with `data`, in a request of its own.
  static void write(const std::string& data) {
    RequestScope scope;
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kFile, OpenMode::Output).ok());
    ASSERT_TRUE(f.write(rec("K1", "", "", data).data()).ok());
    ASSERT_TRUE(f.close().ok());
    ASSERT_TRUE(scope.finish().ok());
  }
  static std::string read() {
    RequestScope scope;
    RecordFile f(test_spec());
    Status st = f.open(kFile, OpenMode::Input);
    if (!st.ok()) return "open " + std::string(st.str());
    std::string area = rec("K1");
    st = f.read(area.data());
    f.close();
    scope.finish();
    if (!st.ok()) return "read " + std::string(st.str());
    return data_of(area);
  }

  // Another root beside this one: its store laid by the runtime, and one
  // commit more left in its journal, as a root copied from a served one
  // holds it.
  void lay_other() {
    const RuntimeConfig mine = config();
    RuntimeConfig c = mine;
    c.root = other_;
    configure(c);
    write("OTHER");
    close_all();
    configure(mine);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((other_ + "/.ips-store").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    fold_at_close(db, false);
    // Written as the root's programs write, the store's mark renewed
    // (store_mark.h): the journal left is the store's own.
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL; BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(renew_mark(db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "INSERT INTO ips_meta VALUES ('in-its-journal', 'yes'); COMMIT", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    struct stat st;
    ASSERT_EQ(::stat((other_ + "/.ips-store-wal").c_str(), &st), 0);
    ASSERT_GT(st.st_size, 0);
  }

  // The other root put in this one's place, nobody told.
  void replace_root() {
    std::filesystem::rename(root_, root_ + ".old");
    std::filesystem::rename(other_, root_);
  }

  // What the row of its journal reads on `db`: "yes", "" (no row) or the error.
  static std::string journal_row(sqlite3* db) {
    std::string out;
    char* err = nullptr;
    int rc = sqlite3_exec(
        db, "SELECT value FROM ips_meta WHERE name = 'in-its-journal'",
        [](void* o, int, char** v, char**) {
          *static_cast<std::string*>(o) = v[0] ? v[0] : "";
          return 0;
        },
        &out, &err);
    if (rc != SQLITE_OK) out = std::string("error: ") + (err ? err : "");
    sqlite3_free(err);
    return out;
  }
  static std::string journal_row_of(const std::string& path) {
    sqlite3* db = nullptr;
    std::string out = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) out = journal_row(db);
    sqlite3_close(db);
    return out;
  }

  std::string other_;
};

TEST_F(RootReplacedTest, AStoreReplacedUnseenOpensNoConnectionToTheOtherStore) {
  write("MINE");
  Status st;
  std::string error;
  const std::shared_ptr<store::Store> mine = store::Store::of_root(&st, &error);
  ASSERT_TRUE(mine) << error;
  replace_root();
  // More than the store keeps idle: the last ones are opened now, by name.
  std::vector<std::unique_ptr<store::Connection>> held;
  int refused = 0;
  for (int i = 0; i < 80; ++i) {
    std::unique_ptr<store::Connection> c = mine->checkout(&st, &error);
    if (!c) {
      ++refused;
      EXPECT_NE(error.find("was replaced"), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(journal_row(c->db), "") << "connection " << i << " reads the other store";
    held.push_back(std::move(c));
  }
  EXPECT_GT(refused, 0);
  held.clear();
  close_all();
  struct stat there;
  EXPECT_EQ(::stat((root_ + "/.ips-store-wal").c_str(), &there), 0) << "the other store's journal was removed";
  EXPECT_EQ(journal_row_of(root_ + "/.ips-store"), "yes");
  note_files_changed_outside();
  EXPECT_EQ(read(), "OTHER");
}

}  // namespace
}  // namespace ips::files::testing
