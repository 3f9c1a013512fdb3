// An indexed file beside the host that refuses, as a full disk or a failing
// file would, every write and rewrite of one record (by its prime key, or by
// the key of the number given: 1 the first alternate key) while the object
// lives: a run of a tool fails at that record, after the records
// before it, and the same run sent again once it is gone goes through.
//
//   RefusedWrite refused(kVouchers, "091000047");
//   ... the run fails at voucher 091000047 ...
//   refused.end();  // (or the end of its scope) the record is written again
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/e2e/demo_support.h"

namespace ips::test {

class RefusedWrite {
 public:
  RefusedWrite(std::string_view windows_name, std::string_view key, int key_number = 0)
      : path_(local(windows_name)) {
    const std::string when = "WHEN NEW.k" + std::to_string(key_number) + " = CAST('" + std::string(key) + "' AS BLOB)";
    run("CREATE TRIGGER refused_insert BEFORE INSERT ON records " + when + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    run("CREATE TRIGGER refused_update BEFORE UPDATE ON records " + when + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    on_ = true;
  }
  ~RefusedWrite() { end(); }
  RefusedWrite(const RefusedWrite&) = delete;
  RefusedWrite& operator=(const RefusedWrite&) = delete;

  void end() {
    if (!on_) return;
    on_ = false;
    run("DROP TRIGGER refused_insert");
    run("DROP TRIGGER refused_update");
  }

 private:
  void run(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK) << path_;
    sqlite3_busy_timeout(db, 5000);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  std::string path_;
  bool on_ = false;
};

}  // namespace ips::test
