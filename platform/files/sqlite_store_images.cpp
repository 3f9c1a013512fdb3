// The commit of several files, an SQLite store's part (engine.h,
// commit_log.h): the transaction made ready for the log's entry (its
// mark, its rows as it leaves them, its commit's room taken ahead), its
// commit, and a file brought to an entry at the start.
//
// Why a prepared commit cannot fail for room: every page the transaction
// changed is written into the journal before the entry is (the cache is
// spilled, and what the gathering layer holds is written), so what is
// left to the commit is the frame of the page that marks it, and the room
// of a few frames past the journal's end, and of the shared index that
// lists them, is taken now (posix_fallocate), where a full disk or a file
// that may not grow refuses the request before anything counts.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/byte_runs.h"
#include "platform/files/commit_log.h"
#include "platform/files/journal_flush.h"
#include "platform/files/local_fs.h"
#include "platform/files/sqlite_store.h"
#include "platform/files/wal_writes.h"

namespace ips::files::sqlite {

namespace {

void put_u32(std::string* out, uint32_t v) {
  char b[4];
  std::memcpy(b, &v, 4);
  out->append(b, 4);
}

// A kind byte and the eight bytes of a number.
template <class T>
void put_eight(std::string* out, char kind, T v) {
  static_assert(sizeof(T) == 8);
  char b[8];
  std::memcpy(b, &v, 8);
  out->push_back(kind);
  out->append(b, 8);
}

// Text ('T') or a blob ('B'): its length and its bytes; a long one folded
// (byte_runs.h), its kind in lower case, its length, the folded length and
// the folded bytes.
constexpr size_t kFoldFrom = 64;

void put_bytes(std::string* out, char kind, const char* p, size_t n) {
  if (n < kFoldFrom) {
    out->push_back(kind);
    put_u32(out, static_cast<uint32_t>(n));
    out->append(p, n);
    return;
  }
  out->push_back(static_cast<char>(kind - 'A' + 'a'));
  put_u32(out, static_cast<uint32_t>(n));
  const size_t at = out->size();
  put_u32(out, 0);
  fold_runs(p, n, out);
  const uint32_t folded = static_cast<uint32_t>(out->size() - at - 4);
  std::memcpy(&(*out)[at], &folded, 4);
}

// One column of the row a statement stands on, as a kind byte and its bytes.
void encode_value(sqlite3_stmt* s, int i, std::string* out) {
  switch (sqlite3_column_type(s, i)) {
    case SQLITE_NULL: out->push_back('N'); break;
    case SQLITE_INTEGER: put_eight(out, 'I', sqlite3_column_int64(s, i)); break;
    case SQLITE_FLOAT: put_eight(out, 'F', sqlite3_column_double(s, i)); break;
    case SQLITE_TEXT: {
      const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
      put_bytes(out, 'T', p, static_cast<size_t>(sqlite3_column_bytes(s, i)));
      break;
    }
    default: {
      const void* p = sqlite3_column_blob(s, i);
      put_bytes(out, 'B', static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(s, i)));
      break;
    }
  }
}

// Binds the columns of an encoded row to ?1, ?2 ...: false when the bytes
// are not a row.
bool bind_row(sqlite3_stmt* s, const std::string& row) {
  size_t at = 0;
  int n = 1;
  while (at < row.size()) {
    const char kind = row[at++];
    if (kind == 'N') {
      sqlite3_bind_null(s, n++);
      continue;
    }
    if (kind == 'I' || kind == 'F') {
      if (at + 8 > row.size()) return false;
      if (kind == 'I') {
        int64_t v;
        std::memcpy(&v, row.data() + at, 8);
        sqlite3_bind_int64(s, n++, v);
      } else {
        double v;
        std::memcpy(&v, row.data() + at, 8);
        sqlite3_bind_double(s, n++, v);
      }
      at += 8;
      continue;
    }
    if (kind == 't' || kind == 'b') {
      if (at + 8 > row.size()) return false;
      uint32_t len, folded;
      std::memcpy(&len, row.data() + at, 4);
      std::memcpy(&folded, row.data() + at + 4, 4);
      at += 8;
      if (at + folded > row.size()) return false;
      std::string bytes;
      bytes.reserve(len);
      if (!unfold_runs(row.data() + at, folded, len, &bytes) || bytes.size() != len) return false;
      if (kind == 't')
        sqlite3_bind_text(s, n++, bytes.data(), static_cast<int>(len), SQLITE_TRANSIENT);
      else
        sqlite3_bind_blob(s, n++, bytes.data(), static_cast<int>(len), SQLITE_TRANSIENT);
      at += folded;
      continue;
    }
    if (kind != 'T' && kind != 'B') return false;
    if (at + 4 > row.size()) return false;
    uint32_t len;
    std::memcpy(&len, row.data() + at, 4);
    at += 4;
    if (at + len > row.size()) return false;
    if (kind == 'T')
      sqlite3_bind_text(s, n++, row.data() + at, static_cast<int>(len), SQLITE_TRANSIENT);
    else
      sqlite3_bind_blob(s, n++, row.data() + at, static_cast<int>(len), SQLITE_TRANSIENT);
    at += len;
  }
  return true;
}

bool no_such_table(sqlite3* db) {
  const char* m = sqlite3_errmsg(db);
  return m && std::strstr(m, "no such table") != nullptr;
}

std::string rc_text(sqlite3* db, const char* what) { return std::string(what) + ": " + sqlite3_errmsg(db); }

int run(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

// The table of the marks: for each commit log, the last of its entries
// this file holds.
constexpr const char* kMarks = "ips_commits";

// The rows of a table as `db` reads them: those of the image's keys, or
// every row; *columns their names.
bool read_rows(sqlite3* db, const TableImage& table, std::vector<std::string>* rows, std::string* columns) {
  rows->clear();
  const std::string sql = table.whole ? "SELECT * FROM " + table.table + " ORDER BY rowid"
                                      : "SELECT * FROM " + table.table + " WHERE k0 = ?1";
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return false;
  columns->clear();
  for (int i = 0; i < sqlite3_column_count(s); ++i) {
    if (i > 0) columns->push_back(',');
    columns->append(sqlite3_column_name(s, i));
  }
  auto step_rows = [&](bool one) -> bool {
    for (;;) {
      const int rc = sqlite3_step(s);
      if (rc == SQLITE_DONE) {
        if (one) rows->emplace_back();
        return true;
      }
      if (rc != SQLITE_ROW) return false;
      std::string row;
      for (int i = 0; i < sqlite3_column_count(s); ++i) encode_value(s, i, &row);
      rows->push_back(std::move(row));
      if (one) return true;
    }
  };
  bool ok = true;
  if (table.whole) {
    ok = step_rows(false);
  } else {
    for (const std::string& key : table.keys) {
      sqlite3_bind_blob(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      ok = step_rows(true);
      sqlite3_reset(s);
      if (!ok) break;
    }
  }
  sqlite3_finalize(s);
  return ok;
}

// Makes the file at `path`, when it is there, at least `want_size` bytes
// long, its blocks taken on disk: 0, or the system's error number.
int take_room(const std::string& path, int64_t want_size) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? 0 : errno;
  struct stat st {};
  int err = ::fstat(fd, &st) == 0 ? 0 : errno;
  if (err == 0 && st.st_size < want_size) err = ::posix_fallocate(fd, st.st_size, want_size - st.st_size);
  ::close(fd);
  return err;
}

}  // namespace

Status SqliteStore::write_mark(const std::string& log, int64_t seq) {
  if (exec("CREATE TABLE IF NOT EXISTS ips_commits(log TEXT PRIMARY KEY, seq INTEGER NOT NULL)") != SQLITE_OK)
    return fail("writing the commit's mark");
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO ips_commits(log, seq) VALUES (?1, ?2)", -1, &s, nullptr) !=
      SQLITE_OK)
    return fail("writing the commit's mark");
  sqlite3_bind_text(s, 1, log.data(), static_cast<int>(log.size()), SQLITE_STATIC);
  sqlite3_bind_int64(s, 2, seq);
  const int rc = sqlite3_step(s);
  sqlite3_finalize(s);
  return rc == SQLITE_DONE ? status::kOk : fail_rc(rc, "writing the commit's mark");
}

Status SqliteStore::take_commit_room() {
  // The commit's own frames (the page that marks it and the few pages a
  // spill leaves in use), a frame being a page and its header.
  constexpr int64_t kFramesAhead = 8;
  const int64_t frame = page_size_ + 24;
  struct stat st {};
  const std::string journal = path_ + "-wal";
  const int64_t journal_size = ::stat(journal.c_str(), &st) == 0 ? st.st_size : 0;
  const int64_t journal_want = journal_size + kFramesAhead * frame;
  int err = take_room(journal, journal_want);
  if (err == 0) {
    // The shared index lists 4062 frames in its first 32 KiB, 4096 in each
    // further one; every frame the journal may then hold is listed.
    const int64_t frames = journal_want / frame + 1;
    const int64_t regions = frames <= 4062 ? 1 : 2 + (frames - 4062) / 4096;
    err = take_room(path_ + "-shm", regions * 32768);
  }
  if (err == 0) return status::kOk;
  last_rc_ = SQLITE_FULL;
  last_errno_ = err;
  error_ = std::string("taking the room of the commit: ") + std::strerror(err);
  return status::kPermanent;
}

Status SqliteStore::prepare_once(const std::string& log, int64_t seq, FileImage* image) {
  image->path = path_;
  image->schema.clear();
  image->tables.clear();
  image->record_bytes = 0;
  if (has_spec_) {
    image->record_bytes = static_cast<uint32_t>(spec_.record_length);
    for (const KeySpec& k : spec_.keys) image->record_bytes += static_cast<uint32_t>(k.length);
  }
  if (undone_) {
    // A failure undid the transaction's earlier writes: nothing of the
    // request may commit.
    error_ = "a failure undid earlier writes of the request";
    return status::kPermanent;
  }
  if (!in_txn_) return status::kOk;
  close_rewrite_blob();
  end_walk();
  // What the commit writes first, written now so that the image holds it.
  if (!progress_.empty()) {
    const std::vector<Progress> progress = progress_;
    Status st = write_progress();
    if (!st.ok()) {
      progress_ = progress;
      return st;
    }
  }
  if (Status st = write_sequence(); !st.ok()) return st;
  if (Status st = write_mark(log, seq); !st.ok()) return st;

  if (made_tables_) {
    // Made anew: its statements, and every table whole.
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE "
                           "'sqlite_%' AND tbl_name <> 'ips_commits' ORDER BY type = 'index', rowid",
                           -1, &s, nullptr) != SQLITE_OK)
      return fail("reading the file's tables");
    while (sqlite3_step(s) == SQLITE_ROW) {
      const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      image->schema.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)));
      if (type == "table") {
        TableImage t;
        t.table = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        t.whole = true;
        image->tables.push_back(std::move(t));
      }
    }
    sqlite3_finalize(s);
  } else {
    TableImage records;
    records.table = "records";
    records.whole = touched_all_;
    if (!records.whole && has_spec_) {
      const size_t n = spec_.keys[0].length;
      for (size_t at = 0; n > 0 && at + n <= touched_.size(); at += n) records.keys.emplace_back(touched_, at, n);
      std::sort(records.keys.begin(), records.keys.end());
      records.keys.erase(std::unique(records.keys.begin(), records.keys.end()), records.keys.end());
    }
    image->tables.push_back(std::move(records));
    if (next_seq_ != seq_at_begin_ && layout_present_) {
      TableImage layout;
      layout.table = "ips_layout";
      layout.whole = true;
      image->tables.push_back(std::move(layout));
    }
    if (!progress_.empty()) {
      TableImage progress;
      progress.table = "ips_progress";
      progress.whole = true;
      image->tables.push_back(std::move(progress));
    }
  }
  sqlite3_stmt* made = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &made, nullptr) !=
      SQLITE_OK)
    return fail("reading the file's tables");
  for (TableImage& t : image->tables) {
    if (!read_rows(db_, t, &t.after, &t.columns)) {
      sqlite3_finalize(made);
      return fail("reading the rows of the commit");
    }
    sqlite3_bind_text(made, 1, t.table.data(), static_cast<int>(t.table.size()), SQLITE_STATIC);
    if (sqlite3_step(made) == SQLITE_ROW) t.create = reinterpret_cast<const char*>(sqlite3_column_text(made, 0));
    sqlite3_reset(made);
  }
  sqlite3_finalize(made);

  // Every changed page into the journal, then the room of the rest.
  // A statement left on a row holds its page, which the spill passes over.
  for (sqlite3_stmt* p = sqlite3_next_stmt(db_, nullptr); p; p = sqlite3_next_stmt(db_, p))
    if (sqlite3_stmt_busy(p)) sqlite3_reset(p);
  int rc = sqlite3_db_cacheflush(db_);
  if (rc == SQLITE_OK) rc = write_gathered(db_);
  if (rc != SQLITE_OK) return fail_rc(rc, "writing the commit to the journal");
  if (Status st = take_commit_room(); !st.ok()) return st;

  // The file's earlier commits that no entry holds reach the disk before
  // this entry does: the rows it holds were built on them.
  if (flush_) {
    const uint64_t plain = flush_->last_plain();
    if (plain > 0) {
      const std::string why = flush_->wait(plain);
      if (!why.empty()) {
        error_ = why;
        return status::kPermanent;
      }
    }
  }
  logged_ = true;
  return status::kOk;
}

Status SqliteStore::prepare_commit(const std::string& log, int64_t seq, FileImage* image) {
  error_.clear();
  last_rc_ = SQLITE_OK;
  Status st = prepare_once(log, seq, image);
  // A journal full of earlier commits gives its room back once folded in.
  if (!st.ok() && no_room() && fold_and_redo()) st = prepare_once(log, seq, image);
  if (!st.ok()) logged_ = false;
  return st;
}

Status SqliteStore::commit_prepared(std::shared_ptr<JournalFlush>* flush, uint64_t* number) {
  *flush = nullptr;
  *number = 0;
  logged_n_ = 0;
  Status st = commit();
  logged_ = false;
  if (st.ok() && flush_ && logged_n_ > 0) {
    *flush = flush_;
    *number = logged_n_;
  }
  return st;
}

Status SqliteStore::redo(const FileImage& image, const std::string& log, int64_t seq, bool* applied) {
  *applied = false;
  if (in_txn_) return status::kPermanent;
  error_.clear();
  completing_ = true;
  Status st = ensure_transaction();
  completing_ = false;
  if (!st.ok()) return st;
  clear_statements();
  found_row_ = 0;
  has_spec_ = false;
  verified_ = false;
  int64_t held = 0;
  {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT seq FROM ips_commits WHERE log = ?1", -1, &s, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(s, 1, log.data(), static_cast<int>(log.size()), SQLITE_STATIC);
      if (sqlite3_step(s) == SQLITE_ROW) held = sqlite3_column_int64(s, 0);
      sqlite3_finalize(s);
    }
  }
  if (held >= seq) {
    rollback();
    release_held_back_file(path_);
    return status::kOk;
  }
  bool ok = true;
  if (!image.schema.empty()) {
    // Made anew by the request: its tables made again as it made them.
    std::vector<std::string> tables;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' AND name <> 'ips_commits'",
                           -1, &s, nullptr) == SQLITE_OK) {
      while (sqlite3_step(s) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
      sqlite3_finalize(s);
    }
    for (const std::string& t : tables) ok = ok && run(db_, "DROP TABLE \"" + t + "\"") == SQLITE_OK;
    for (const std::string& sql : image.schema) ok = ok && run(db_, sql) == SQLITE_OK;
    if (!ok) error_ = rc_text(db_, "making the file's tables again");
  }
  for (const TableImage& t : image.tables) {
    if (!ok) break;
    const std::string drop = t.whole ? "DELETE FROM " + t.table : "DELETE FROM " + t.table + " WHERE k0 = ?1";
    sqlite3_stmt* del = nullptr;
    int prepared = sqlite3_prepare_v2(db_, drop.c_str(), -1, &del, nullptr);
    if (prepared != SQLITE_OK && no_such_table(db_) && !t.create.empty() && run(db_, t.create) == SQLITE_OK) {
      // A table the request made in its transaction (its first progress
      // records): made again.
      prepared = sqlite3_prepare_v2(db_, drop.c_str(), -1, &del, nullptr);
    }
    if (prepared != SQLITE_OK) {
      // A table the file does not hold: right only when the commit leaves
      // no row in it.
      ok = no_such_table(db_) &&
           std::all_of(t.after.begin(), t.after.end(), [](const std::string& r) { return r.empty(); });
      if (!ok) error_ = rc_text(db_, "bringing the rows to the commit");
      continue;
    }
    std::string marks;
    const size_t ncols = static_cast<size_t>(std::count(t.columns.begin(), t.columns.end(), ',')) + 1;
    for (size_t i = 0; i < ncols; ++i) marks += (i ? ", ?" : "?") + std::to_string(i + 1);
    const std::string add = "INSERT INTO " + t.table + "(" + t.columns + ") VALUES (" + marks + ")";
    sqlite3_stmt* ins = nullptr;
    const bool any_row = std::any_of(t.after.begin(), t.after.end(), [](const std::string& r) { return !r.empty(); });
    if (any_row && sqlite3_prepare_v2(db_, add.c_str(), -1, &ins, nullptr) != SQLITE_OK) ok = false;
    if (t.whole) {
      ok = ok && sqlite3_step(del) == SQLITE_DONE;
      for (const std::string& row : t.after) {
        if (!ok) break;
        ok = bind_row(ins, row) && sqlite3_step(ins) == SQLITE_DONE;
        sqlite3_reset(ins);
        sqlite3_clear_bindings(ins);
      }
    } else {
      for (size_t i = 0; ok && i < t.keys.size(); ++i) {
        sqlite3_bind_blob(del, 1, t.keys[i].data(), static_cast<int>(t.keys[i].size()), SQLITE_STATIC);
        ok = sqlite3_step(del) == SQLITE_DONE;
        sqlite3_reset(del);
        if (ok && i < t.after.size() && !t.after[i].empty()) {
          ok = bind_row(ins, t.after[i]) && sqlite3_step(ins) == SQLITE_DONE;
          sqlite3_reset(ins);
          sqlite3_clear_bindings(ins);
        }
      }
    }
    if (!ok && error_.empty()) error_ = rc_text(db_, "bringing the rows to the commit");
    sqlite3_finalize(del);
    sqlite3_finalize(ins);
  }
  if (ok) {
    st = write_mark(log, seq);
    ok = st.ok();
  }
  if (!ok) {
    rollback();
    return status::kPermanent;
  }
  // The layout row brought holds the sequence of duplicates.
  seq_at_begin_ = next_seq_;
  st = commit();
  if (!st.ok()) return st;
  if (flush_) {
    const std::string why = flush_->wait(flush_->last_plain());
    if (!why.empty()) {
      error_ = why;
      return status::kPermanent;
    }
  }
  *applied = true;
  release_held_back_file(path_);
  return status::kOk;
}

}  // namespace ips::files::sqlite
