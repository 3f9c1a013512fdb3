// The mark of a root's store (store_mark.h).
#include "platform/files/store_mark.h"

#include <sqlite3.h>

#include <string>

#include "platform/files/wal_writes.h"

namespace ips::files {
namespace {

// The store's mark, as the transaction open on `db` reads it.
bool read_mark(sqlite3* db, uint32_t* mark) {
  sqlite3_stmt* s = nullptr;
  bool ok = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW;
  if (ok) *mark = static_cast<uint32_t>(sqlite3_column_int64(s, 0));
  sqlite3_finalize(s);
  return ok;
}

}  // namespace

int renew_mark(sqlite3* db) {
  const bool own = sqlite3_get_autocommit(db) != 0;
  if (own && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return sqlite3_errcode(db);
  uint32_t held = 0, fresh = 0;
  int rc = read_mark(db, &held) ? SQLITE_OK : sqlite3_errcode(db);
  while (rc == SQLITE_OK && (fresh == 0 || fresh == held)) sqlite3_randomness(sizeof fresh, &fresh);
  // The two words are signed 32-bit integers to SQLite.
  const std::string sql = "PRAGMA application_id = " + std::to_string(static_cast<int32_t>(held)) +
                          "; PRAGMA user_version = " + std::to_string(static_cast<int32_t>(fresh));
  if (rc == SQLITE_OK && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    rc = sqlite3_errcode(db);
  if (own) {
    if (rc == SQLITE_OK && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) rc = sqlite3_errcode(db);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return rc;
}

void renew_mark_at_open(sqlite3* db) {
  if (renew_mark(db) != SQLITE_OK) return;
  // A passive fold of the journal, which holds the renewal last: once it
  // reaches the journal's end, the next write begins a journal anew on the
  // store that holds the fresh mark (begin_write marks it).
  int log = 0, done = 0;
  (void)sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &done);
}

int begin_write(sqlite3* db) {
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return sqlite3_errcode(db);
  return mark_where_journal_begins(db);
}

int mark_where_journal_begins(sqlite3* db) {
  // Where the shared index cannot tell, the mark is renewed all the same.  A
  // connection of another layer is a work file's own store, whose journal
  // is in memory: none is ever paired with it.
  const int folded = journal_folded(db);
  if (folded == 0 || folded == -2) return SQLITE_OK;
  const int rc = renew_mark(db);
  if (rc != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
}

}  // namespace ips::files
