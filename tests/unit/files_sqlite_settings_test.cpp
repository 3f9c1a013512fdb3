// SQLite's process-wide settings (root_store.cpp) are in force whatever the
// program asked of SQLite first: here the test opens a database of its own
// before the store (as the host looks at a root's conversion, or a tool at a
// file of the older layout, before it opens the root's store), then writes
// and reads records of the root's store on several threads.  SQLite then
// counts none of the memory it uses (the count that puts one mutex of the
// whole process on every allocation), and a connection has no mutex of its
// own.
#include <sqlite3.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/files/record_file.h"
#include "platform/files/root_store.h"
#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

class SqliteSettingsTest : public FilesTest {};

TEST_F(SqliteSettingsTest, TakenThoughTheProgramOpenedADatabaseFirst) {
  sqlite3* own = nullptr;
  ASSERT_EQ(sqlite3_open_v2(local("own.db").c_str(), &own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(own, "CREATE TABLE t(x); INSERT INTO t VALUES (zeroblob(100000))", nullptr, nullptr, nullptr),
            SQLITE_OK);
  EXPECT_EQ(sqlite3_db_mutex(own), nullptr) << "a connection of its own mutex";
  sqlite3_close(own);

  EXPECT_TRUE(store::sqlite_settings_taken());
  {
    RequestScope scope;
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open("D:\\DATA\\SET.DAT", OpenMode::Output).ok());
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(f.write(rec("R" + std::to_string(i), "X").data()).successful());
    ASSERT_TRUE(f.close().ok());
  }
  std::vector<std::thread> readers;
  std::vector<int> found(4, 0);
  for (int t = 0; t < 4; ++t)
    readers.emplace_back([&, t] {
      for (int n = 0; n < 20; ++n) {
        RequestScope scope;
        RecordFile f(test_spec());
        if (!f.open("D:\\DATA\\SET.DAT", OpenMode::Input).ok()) return;
        found[t] += static_cast<int>(scan(f).size());
        f.close();
      }
    });
  for (std::thread& r : readers) r.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(found[t], 20 * 200) << "reader " << t;

  sqlite3_int64 now = -1, most = -1;
  ASSERT_EQ(sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &now, &most, 0), SQLITE_OK);
  EXPECT_EQ(now, 0) << "SQLite counts its memory";
  EXPECT_EQ(most, 0) << "SQLite counted its memory";
  ASSERT_EQ(sqlite3_status64(SQLITE_STATUS_MALLOC_COUNT, &now, &most, 0), SQLITE_OK);
  EXPECT_EQ(now, 0) << "SQLite counts its allocations";
}

}  // namespace
}  // namespace ips::files::testing
