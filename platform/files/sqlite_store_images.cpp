// The images of an SQLite store's pending transaction (commit_images.h):
// the rows it changes as the file holds them committed, read through a
// connection of their own, and as the transaction leaves them; and the put
// back of a committed transaction from its image.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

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

// One column of the row a statement stands on, as a kind byte and its bytes.
void encode_value(sqlite3_stmt* s, int i, std::string* out) {
  switch (sqlite3_column_type(s, i)) {
    case SQLITE_NULL: out->push_back('N'); break;
    case SQLITE_INTEGER: put_eight(out, 'I', sqlite3_column_int64(s, i)); break;
    case SQLITE_FLOAT: put_eight(out, 'F', sqlite3_column_double(s, i)); break;
    case SQLITE_TEXT: {
      const int n = sqlite3_column_bytes(s, i);
      out->push_back('T');
      put_u32(out, static_cast<uint32_t>(n));
      out->append(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), static_cast<size_t>(n));
      break;
    }
    default: {
      const int n = sqlite3_column_bytes(s, i);
      const void* p = sqlite3_column_blob(s, i);
      out->push_back('B');
      put_u32(out, static_cast<uint32_t>(n));
      if (n > 0) out->append(static_cast<const char*>(p), static_cast<size_t>(n));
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

std::string rc_text(sqlite3* db, const char* what) {
  return std::string(what) + ": " + sqlite3_errmsg(db);
}

// Runs a statement of no rows: SQLITE_OK or the failure.
int run(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

}  // namespace

Status SqliteStore::read_image_rows(sqlite3* db, const TableImage& table, std::vector<std::string>* rows,
                                    std::string* columns, std::string* error) {
  rows->clear();
  const std::string sql = table.whole ? "SELECT * FROM " + table.table + " ORDER BY rowid"
                                      : "SELECT * FROM " + table.table + " WHERE k0 = ?1";
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
    if (no_such_table(db)) {  // no row then (the progress records before the first)
      if (!table.whole) rows->assign(table.keys.size(), std::string());
      if (columns) columns->clear();
      return status::kOk;
    }
    *error = rc_text(db, "reading the rows of a commit");
    return status::kPermanent;
  }
  if (columns) {
    columns->clear();
    for (int i = 0; i < sqlite3_column_count(s); ++i) {
      if (i > 0) columns->push_back(',');
      columns->append(sqlite3_column_name(s, i));
    }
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
  if (!ok) *error = rc_text(db, "reading the rows of a commit");
  sqlite3_finalize(s);
  return ok ? status::kOk : status::kPermanent;
}

Status SqliteStore::take_image(FileImage* image, bool* imaged) {
  *imaged = false;
  image->path = path_;
  image->tables.clear();
  if (!in_txn_ || made_tables_) return status::kOk;
  close_rewrite_blob();
  end_walk();
  // What the commit writes first, written now so that the image holds it;
  // the commit writes it again (the same rows).
  if (!progress_.empty()) {
    Status st = write_progress();
    if (!st.ok()) return st;
  }
  if (Status st = write_sequence(); !st.ok()) return st;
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
  // As the transaction leaves them.
  for (TableImage& t : image->tables) {
    Status st = read_image_rows(db_, t, &t.after, &t.columns, &error_);
    if (!st.ok()) return st;
  }
  // As committed: through a connection of its own, in one read.
  if (!reader_) {
    if (sqlite3_open_v2(path_.c_str(), &reader_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, gathering_vfs()) !=
        SQLITE_OK) {
      error_ = std::string("opening the file to read its committed rows: ") +
               (reader_ ? sqlite3_errmsg(reader_) : "no memory");
      sqlite3_close_v2(reader_);
      reader_ = nullptr;
      return status::kPermanent;
    }
    sqlite3_db_config(reader_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  sqlite3* reader = reader_;
  Status st = run(reader, "BEGIN") == SQLITE_OK ? status::kOk : status::kPermanent;
  if (!st.ok()) error_ = rc_text(reader, "reading the committed rows");
  for (TableImage& t : image->tables) {
    if (!st.ok()) break;
    std::string columns;
    st = read_image_rows(reader, t, &t.before, &columns, &error_);
    // A table that the file did not hold yet is read as no rows; the rows
    // taken are those of the transaction's columns.
    if (st.ok() && !columns.empty() && columns != t.columns) {
      error_ = "the file's columns changed in the transaction";
      st = status::kPermanent;
    }
  }
  run(reader, "COMMIT");
  if (!st.ok()) return st;
  *imaged = true;
  return status::kOk;
}

Status SqliteStore::put_back(const FileImage& image) {
  if (in_txn_) return status::kPermanent;
  error_.clear();
  Status st = ensure_transaction();
  if (!st.ok()) return st;
  close_rewrite_blob();
  end_walk();
  found_row_ = 0;
  bool ok = true;
  for (const TableImage& t : image.tables) {
    if (!ok) break;
    const std::string drop =
        t.whole ? "DELETE FROM " + t.table : "DELETE FROM " + t.table + " WHERE k0 = ?1";
    sqlite3_stmt* del = nullptr;
    if (sqlite3_prepare_v2(db_, drop.c_str(), -1, &del, nullptr) != SQLITE_OK) {
      // A table made by the transaction itself: no row stood in it before.
      ok = no_such_table(db_) && std::all_of(t.before.begin(), t.before.end(), [](const std::string& r) { return r.empty(); });
      continue;
    }
    std::string marks;
    const size_t ncols = static_cast<size_t>(std::count(t.columns.begin(), t.columns.end(), ',')) + 1;
    for (size_t i = 0; i < ncols; ++i) marks += (i ? ", ?" : "?") + std::to_string(i + 1);
    const std::string add = "INSERT INTO " + t.table + "(" + t.columns + ") VALUES (" + marks + ")";
    sqlite3_stmt* ins = nullptr;
    const bool any_row = std::any_of(t.before.begin(), t.before.end(), [](const std::string& r) { return !r.empty(); });
    if (any_row && sqlite3_prepare_v2(db_, add.c_str(), -1, &ins, nullptr) != SQLITE_OK) ok = false;
    if (t.whole) {
      ok = ok && sqlite3_step(del) == SQLITE_DONE;
      for (const std::string& row : t.before) {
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
        if (ok && i < t.before.size() && !t.before[i].empty()) {
          ok = bind_row(ins, t.before[i]) && sqlite3_step(ins) == SQLITE_DONE;
          sqlite3_reset(ins);
          sqlite3_clear_bindings(ins);
        }
      }
    }
    if (!ok) error_ = rc_text(db_, "putting rows back");
    sqlite3_finalize(del);
    sqlite3_finalize(ins);
  }
  if (!ok) {
    rollback();
    return status::kPermanent;
  }
  // The sequence of duplicates read at the begin of this transaction is that
  // of the rows put back, or the layout row put back holds it.
  seq_at_begin_ = next_seq_;
  return commit();
}

Status SqliteStore::image_state(const FileImage& image, ImageState* state) {
  state->before = state->after = true;
  if (in_txn_) return status::kPermanent;
  end_held_read();
  if (run(db_, "BEGIN") != SQLITE_OK) {
    error_ = rc_text(db_, "reading a file's rows");
    return status::kPermanent;
  }
  Status st = status::kOk;
  for (const TableImage& t : image.tables) {
    std::vector<std::string> rows;
    std::string columns;
    st = read_image_rows(db_, t, &rows, &columns, &error_);
    if (!st.ok()) break;
    const bool same_columns = columns.empty() || columns == t.columns;
    state->before = state->before && same_columns && rows == t.before;
    state->after = state->after && same_columns && rows == t.after;
  }
  run(db_, "COMMIT");
  return st;
}

}  // namespace ips::files::sqlite
