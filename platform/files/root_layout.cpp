// The stores' layout (root_store.h): the keys and names as the catalogue
// keeps them, the statements of a connection, and the look at a store's
// tables before anything is set or written in it.  The stores' opening and
// closing are root_store.cpp.
#include "platform/files/root_store.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace ips::files::store {

// ---------------------------------------------------------------- layouts

std::string encode_keys(const std::vector<KeySpec>& keys) {
  // Joins the specs as offset:length:duplicates in the order given: {0, 8, no duplicates} and {8,
  // 4, duplicates} become "0:8:0,8:4:1". decode_keys reads this form back, and same_layout
  // compares it letter by letter, so a change of form here makes kept texts differ.
  std::string out;
  for (const KeySpec& k : keys) {
    if (!out.empty()) out += ',';
    out += std::to_string(k.offset) + ':' + std::to_string(k.length) + ':' + (k.duplicates ? '1' : '0');
  }
  return out;
}

// The four-iterator std::equal compares the counts too, so a list that merely begins like the
// other is not the same; the order of the keys counts as well.
bool same_keys(const std::vector<KeySpec>& a, const std::vector<KeySpec>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const KeySpec& x, const KeySpec& y) {
    return x.offset == y.offset && x.length == y.length && x.duplicates == y.duplicates;
  });
}

// Reads what encode_keys writes. An empty text gives false, as no key was read. On a refusal *keys
// may already hold the specs before the bad one, so a caller goes by the result alone.
bool decode_keys(std::string_view text, std::vector<KeySpec>* keys) {
  keys->clear();
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view one = text.substr(0, comma);
    // The last spec has no comma after it: npos + 1 would wrap to 0 and hand back the same text,
    // and the loop would never end.
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    unsigned off = 0, len = 0, dup = 0;
    // sscanf needs a terminated string, which a view into the middle of the text is not, hence the
    // copy. A key of length 0 is refused.
    if (std::sscanf(std::string(one).c_str(), "%u:%u:%u", &off, &len, &dup) != 3 || len == 0) return false;
    keys->push_back(KeySpec{off, len, dup != 0});
  }
  return !keys->empty();
}

// The keys are compared as text, so `keys_text` must be in the very form encode_keys writes: no
// blanks, no leading zeros.
bool same_layout(const FileSpec& a, uint32_t record_length, const std::string& keys_text) {
  return a.record_length == record_length && encode_keys(a.keys) == keys_text;
}

// The path below the root, in capitals: root "/data/" and path "/data/ab/c.dat" give "AB/C.DAT". A
// path that is not below the root gives an empty name.
std::string store_name(const std::string& root, const std::string& local_path) {
  std::string_view r = root;
  while (r.size() > 1 && r.back() == '/') r.remove_suffix(1);
  // The separator right after the root is asked for, so that "/data2/x" is not taken as lying in
  // "/data"; the size test refuses the root itself, with or without its slash.
  if (local_path.size() <= r.size() + 1 || local_path.compare(0, r.size(), r) != 0 || local_path[r.size()] != '/')
    return {};
  std::string name = local_path.substr(r.size() + 1);
  // Only the ASCII letters a to z change, whatever the locale; the bytes of other characters stay
  // as they are.
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

// ---------------------------------------------------------------- statements

namespace {

// The parameters are numbered, so callers bind by these places: a change of ?n here needs the same
// change where the statement is bound.
const char* sql_of(Connection::Stmt s) {
  switch (s) {
    case Connection::kBegin: return "BEGIN DEFERRED";
    // Takes the write lock at once, so a second writer is told at the begin and not at its first
    // change in the middle of a transaction.
    case Connection::kBeginWrite: return "BEGIN IMMEDIATE";
    case Connection::kCommit: return "COMMIT";
    case Connection::kRollback: return "ROLLBACK";
    // One text for two slots: each gets its own prepared statement from get, so one can be stepped
    // while the other still stands on a row.
    case Connection::kFindPrime:
    case Connection::kRecordId:
      return "SELECT r.id, r.data, r.seqs FROM ips_keys k JOIN ips_records r ON r.id = k.id "
             "WHERE k.file = ?1 AND k.k = 0 AND k.v = ?2 AND k.s = 0";
    // The pair is compared as a whole, value first and then sequence: after ('A', 2) come ('A', 3)
    // and ('B', 0). The two backward seeks sort descending, so that the nearest entry is the first
    // row there too.
    case Connection::kSeekAfter:
      return "SELECT k.v, k.s, r.data, r.seqs FROM ips_keys k JOIN ips_records r ON r.id = k.id "
             "WHERE k.file = ?1 AND k.k = ?2 AND (k.v, k.s) > (?3, ?4) ORDER BY k.v, k.s";
    case Connection::kSeekAtOrAfter:
      return "SELECT k.v, k.s, r.data, r.seqs FROM ips_keys k JOIN ips_records r ON r.id = k.id "
             "WHERE k.file = ?1 AND k.k = ?2 AND (k.v, k.s) >= (?3, ?4) ORDER BY k.v, k.s";
    case Connection::kSeekBefore:
      return "SELECT k.v, k.s, r.data, r.seqs FROM ips_keys k JOIN ips_records r ON r.id = k.id "
             "WHERE k.file = ?1 AND k.k = ?2 AND (k.v, k.s) < (?3, ?4) ORDER BY k.v DESC, k.s DESC";
    case Connection::kSeekAtOrBefore:
      return "SELECT k.v, k.s, r.data, r.seqs FROM ips_keys k JOIN ips_records r ON r.id = k.id "
             "WHERE k.file = ?1 AND k.k = ?2 AND (k.v, k.s) <= (?3, ?4) ORDER BY k.v DESC, k.s DESC";
    case Connection::kInsertRecord: return "INSERT INTO ips_records(id, data, seqs) VALUES (?1, ?2, ?3)";
    case Connection::kUpdateRecord: return "UPDATE ips_records SET data = ?2, seqs = ?3 WHERE id = ?1";
    case Connection::kDeleteRecord: return "DELETE FROM ips_records WHERE id = ?1";
    // An aggregate always gives a row: with no id in the range it holds NULL, which
    // sqlite3_column_int64 reads as 0.
    case Connection::kMaxId: return "SELECT max(id) FROM ips_records WHERE id BETWEEN ?1 AND ?2";
    case Connection::kInsertKey: return "INSERT INTO ips_keys(file, k, v, s, id) VALUES (?1, ?2, ?3, ?4, ?5)";
    case Connection::kDeleteKey: return "DELETE FROM ips_keys WHERE file = ?1 AND k = ?2 AND v = ?3 AND s = ?4";
    case Connection::kGetProgress: return "SELECT line FROM ips_progress WHERE file = ?1 AND name = ?2";
    case Connection::kPutProgress: return "INSERT OR REPLACE INTO ips_progress(file, name, line) VALUES (?1, ?2, ?3)";
    case Connection::kDeleteProgress: return "DELETE FROM ips_progress WHERE file = ?1 AND name = ?2";
    case Connection::kFileNextSeq: return "SELECT next_seq FROM ips_files WHERE id = ?1";
    case Connection::kSetNextSeq: return "UPDATE ips_files SET next_seq = ?2 WHERE id = ?1";
    case Connection::kHasPrime: return "SELECT 1 FROM ips_keys WHERE file = ?1 AND k = 0 AND v = ?2 AND s = 0";
    case Connection::kValuePrimes:
      // SQL's substr counts from 1, so the first byte of a record is place 1 and not 0.
      return "SELECT substr(r.data, ?4, ?5) FROM ips_keys k JOIN ips_records r ON r.id = k.id "
             "WHERE k.file = ?1 AND k.k = ?2 AND k.v = ?3 ORDER BY k.s LIMIT 8";
    case Connection::kHasValue: return "SELECT 1 FROM ips_keys WHERE file = ?1 AND k = ?2 AND v = ?3 LIMIT 1";
    // A deferred transaction sees no fixed state of the store until its first read; this cheap
    // read fixes it.
    case Connection::kSnapshot: return "SELECT 1 FROM ips_meta LIMIT 1";
    case Connection::kCount: break;
  }
  return "";
}

}  // namespace

// Statements go before the connection they belong to; finalizing an empty slot does nothing. A
// walk still out is not in spare_walks: sqlite3_close_v2 then keeps the connection alive until
// that walk is finalized.
Connection::~Connection() {
  for (sqlite3_stmt*& s : stmts) sqlite3_finalize(s);
  for (auto& v : spare_walks)
    for (sqlite3_stmt* s : v) sqlite3_finalize(s);
  if (db) sqlite3_close_v2(db);
}

// Prepares a statement at its first use and keeps it in its slot. After a failure the slot stays
// null, so the next call tries again.
sqlite3_stmt* Connection::get(Stmt s) {
  sqlite3_stmt*& st = stmts[s];
  if (!st && sqlite3_prepare_v3(db, sql_of(s), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
    st = nullptr;
    return nullptr;
  }
  return st;
}

// For statements that need no binding and whose rows nobody reads. Success is SQLITE_DONE for a
// BEGIN or COMMIT, but SQLITE_ROW for a SELECT that finds a row.
int Connection::run(Stmt s) {
  sqlite3_stmt* st = get(s);
  if (!st) return SQLITE_ERROR;
  const int rc = sqlite3_step(st);
  // Reset at once: a SELECT left standing on its row would keep its read open. The step's own code
  // is what is returned.
  sqlite3_reset(st);
  return rc;
}

// SQLITE_DONE from the BEGIN is not passed on: the result is then that of
// mark_where_journal_begins, and where that fails nothing is rolled back here.
int Connection::begin_write() {
  const int rc = run(kBeginWrite);
  return rc == SQLITE_DONE ? mark_where_journal_begins(db) : rc;
}

void Connection::roll_back() {
  // SQLite ends a transaction by itself on some errors (a full disk, for one), and a ROLLBACK
  // without a transaction is an error; autocommit being on tells that none is open.
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Several walks of one kind can be open at once, so each gets a statement of its own, a spare one
// first. The caller holds it until give_back_walk with the same `how`; null means it could not be
// prepared.
sqlite3_stmt* Connection::take_walk(int how) {
  auto& spare = spare_walks[how];
  if (!spare.empty()) {
    sqlite3_stmt* s = spare.back();
    spare.pop_back();
    return s;
  }
  sqlite3_stmt* s = nullptr;
  // `how` counts from kSeekAfter, which is 0, so the four seeks must stay next to each other in
  // Stmt, in the order that callers number them.
  if (sqlite3_prepare_v3(db, sql_of(static_cast<Stmt>(kSeekAfter + how)), -1, SQLITE_PREPARE_PERSISTENT, &s,
                         nullptr) != SQLITE_OK)
    return nullptr;
  return s;
}

void Connection::give_back_walk(int how, sqlite3_stmt* s) {
  // The reset ends the walk's read but keeps its bound values, so whoever takes it next must bind
  // every parameter anew.
  sqlite3_reset(s);
  if (spare_walks[how].size() < 8) spare_walks[how].push_back(s);
  else sqlite3_finalize(s);
}

// sqlite3_errmsg tells of the latest call on the connection, so this must come before any other
// call on it. A null `db` is what SQLite leaves when it cannot allocate a connection.
Status sql_failure(sqlite3* db, const std::string& what, std::string* error) {
  *error = what + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
  return status::kPermanent;
}

namespace {

// The tables of this build's layout and the columns of each, as kSchema
// makes them.
constexpr struct {
  const char* table;
  // A null ends each list; the six columns of ips_files and their null fill all seven places, so a
  // seventh column needs a larger array.
  const char* columns[7];
} kTables[] = {
    {"ips_files", {"id", "name", "path", "record_length", "keys", "next_seq", nullptr}},
    {"ips_records", {"id", "data", "seqs", nullptr}},
    {"ips_keys", {"file", "k", "v", "s", "id", nullptr}},
    {"ips_progress", {"file", "name", "line", nullptr}},
    {"ips_meta", {"name", "value", nullptr}},
};

// Whether a store that names this build's layout holds that layout's tables,
// each with its columns: "00", or "39" with *error naming the first table or
// column missing (`tail`: what the refusal says after it).  Only read:
// a store whose tables were changed by another program is never served, as
// every request would fail on it.
Status check_tables(sqlite3* db, const std::string& path, const std::string& tail, std::string* error) {
  for (const auto& t : kTables) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1)", -1, &s, nullptr) != SQLITE_OK)
      return sql_failure(db, "cannot read the store " + path, error);
    sqlite3_bind_text(s, 1, t.table, -1, SQLITE_STATIC);
    std::vector<std::string> found;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      const unsigned char* v = sqlite3_column_text(s, 0);
      found.emplace_back(v ? reinterpret_cast<const char*>(v) : "");
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return sql_failure(db, "cannot read the store " + path, error);
    std::string missing;
    if (found.empty()) {
      missing = "it has no table " + std::string(t.table);
    } else {
      // Only missing columns count: one that another program added passes.
      for (const char* const* c = t.columns; *c && missing.empty(); ++c)
        if (std::find(found.begin(), found.end(), *c) == found.end())
          missing = "its table " + std::string(t.table) + " has no column " + *c;
    }
    if (!missing.empty()) {
      *error = "the store " + path + " names layout " + kLayoutVersion + " but its tables are not that layout's: " +
               missing + tail;
      return status::kAttributes;
    }
  }
  return status::kOk;
}

}  // namespace

// Goes from the coarsest question to the finest: is it a database, does it hold anything, has it
// ips_meta, which layout does that name, are the tables there. Status "00" covers both a store of
// this layout and an empty one; `empty`, which may be null, tells them apart.
Status check_layout(sqlite3* db, const std::string& path, bool* empty, std::string* error) {
  if (empty) *empty = false;
  const std::string ours = std::string(" (this build writes layout ") + kLayoutVersion + ")";
  const std::string untouched =
      ": this build neither reads nor writes it, as it could misread what it holds; nothing in it was changed";
  sqlite3_stmt* s = nullptr;
  // One read answers two questions, as count skips the NULL that CASE gives for other objects:
  // five tables with ips_meta among them and two indexes give 7 and 1.
  int rc = sqlite3_prepare_v2(db,
                              "SELECT count(*), count(CASE WHEN type = 'table' AND name = 'ips_meta' THEN 1 END) "
                              "FROM sqlite_master",
                              -1, &s, nullptr);
  int64_t objects = 0, meta = 0;
  if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
    objects = sqlite3_column_int64(s, 0);
    meta = sqlite3_column_int64(s, 1);
    rc = SQLITE_OK;
  }
  sqlite3_finalize(s);
  // A file that is no database may show at the prepare or at the step, and rc carries either here.
  // The mask drops the upper bits of an extended result code.
  if ((rc & 0xff) == SQLITE_NOTADB) {
    *error = "the store " + path + " is no SQLite database (" + sqlite3_errmsg(db) + "), so of no layout" + ours +
             untouched;
    return status::kAttributes;
  }
  if (rc != SQLITE_OK) return sql_failure(db, "cannot read the store " + path, error);
  // A file of zero bytes comes here too, since SQLite reads it as a database without objects.
  if (objects == 0) {
    if (empty) *empty = true;
    return status::kOk;
  }
  // Asked before ips_meta is read: the SELECT below would fail on the missing table and be told as
  // a read failure, not as a foreign layout.
  if (meta == 0) {
    *error = "the store " + path + " is an SQLite database that names no layout (it has no table ips_meta: another "
             "program's database?)" + ours + untouched;
    return status::kAttributes;
  }
  std::string found;
  bool named = false;
  if (sqlite3_prepare_v2(db, "SELECT value FROM ips_meta WHERE name = 'layout'", -1, &s, nullptr) != SQLITE_OK)
    return sql_failure(db, "cannot read the store " + path, error);
  rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    // A row whose value is NULL still counts as naming a layout, one of empty text.
    named = true;
    const unsigned char* v = sqlite3_column_text(s, 0);
    found = v ? reinterpret_cast<const char*>(v) : "";
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return sql_failure(db, "cannot read the store " + path, error);
  if (named && found == kLayoutVersion) return check_tables(db, path, ours + untouched, error);
  if (!named) {
    *error = "the store " + path + " names no layout in its table ips_meta" + ours + untouched;
    return status::kAttributes;
  }
  // Shown as one short line, whatever another program put there.
  std::string shown;
  // The cast matters where char is signed: bytes from 0x80 up would be negative, and each would
  // turn into '?'. A text "a", newline, "b" is shown as "a?b".
  for (char c : found.substr(0, 40)) shown += static_cast<unsigned char>(c) < 0x20 || c == '\x7f' ? '?' : c;
  if (found.size() > 40) shown += "...";
  *error = "the store " + path + " is of layout " + shown +
           ", which this build does not know (a later build's store, or another program's; this build writes "
           "layout " + kLayoutVersion + ")" + untouched + ": serve it with the build that made it";
  return status::kAttributes;
}

}  // namespace ips::files::store
