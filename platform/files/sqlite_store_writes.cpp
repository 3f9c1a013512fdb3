// The writes of an SQLite store (sqlite_store.h): inserts, rewrites and
// deletes, transactions and their commits, waits for another writer, and the
// statements they run.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/files/commit_log.h"
#include "platform/files/crash_point.h"
#include "platform/files/sqlite_store.h"

namespace ips::files::sqlite {

// Both hooks get this object's address, so the store has to stay where it is until the connection
// is closed. flush_ is set only for a store that is not for work and has flushed durability;
// commit_pending takes a null flush_ as nothing to wait for.
SqliteStore::SqliteStore(sqlite3* db, std::string path, FileIdentity id, int64_t page_size, bool work)
    : db_(db), work_(work), path_(std::move(path)), id_(id), commits_(commits_of(id)), stamp_(id), page_size_(page_size) {
  if (!work_ && durability() == Durability::kFlushed) flush_ = journal_flush_of(path_);
  sqlite3_busy_handler(db_, &SqliteStore::busy_callback, this);
  // In place of SQLite's own checkpoint inside the commit.
  sqlite3_wal_hook(db_, &SqliteStore::wal_callback, this);
}

// A transaction still open is rolled back, not committed. This comes first because rollback may
// still prepare and step a statement; the statements are finalized next, since sqlite3_close_v2
// would otherwise keep the connection alive behind them.
SqliteStore::~SqliteStore() {
  end_held_read();
  if (in_txn_) rollback();
  clear_statements();
  finalize(&begin_);
  finalize(&begin_read_);
  finalize(&commit_);
  finalize(&rollback_);
  finalize(&layout_get_);
  finalize(&cookie_get_);
  finalize(&seq_get_);
  finalize(&seq_put_);
  sqlite3_close_v2(db_);
  give_back_walk_room();
}

// Adds a record, numbering it in each key that keeps a sequence. With next_seq_ at 7 the record
// gets 7 in every such key and the next one gets 8, so records of equal key stay in order of
// arrival. kDuplicateAlt still means that the record was stored.
Status SqliteStore::insert_once(const char* area) {
  error_.clear();
  rewrite_blob_row_ = 0;
  Status st = ensure_transaction();
  if (!st.ok()) return st;
  bool duplicated = false;
  // The look for equal keys comes before the insert, which would otherwise find the new record
  // itself. An alternate key without a sequence is not looked up: a second equal value shows as a
  // constraint failure of the insert.
  for (size_t k = 1; k < spec_.keys.size(); ++k) {
    if (!has_seq(static_cast<int>(k))) continue;
    int rc = exists(static_cast<int>(k), area);
    if (rc < 0) return fail("reading a key");
    duplicated = duplicated || rc > 0;
  }
  if (!insert_ && !prepare(&insert_, insert_sql())) return fail("preparing a write");
  int n = 1;
  for (size_t k = 0; k < spec_.keys.size(); ++k) {
    bind_key(insert_, n++, static_cast<int>(k), area);
    if (has_seq(static_cast<int>(k))) sqlite3_bind_int64(insert_, n++, next_seq_);
  }
  // SQLITE_STATIC makes no copy, so area must stay unchanged until the step below is done. The
  // next use binds again before it steps.
  sqlite3_bind_blob(insert_, n, area, static_cast<int>(spec_.record_length), SQLITE_STATIC);
  int rc = sqlite3_step(insert_);
  sqlite3_reset(insert_);
  if (rc == SQLITE_DONE) {
    ++next_seq_;
    ++changes_;
    return duplicated ? status::kDuplicateAlt : status::kOk;
  }
  // The low byte is the primary code: SQLITE_CONSTRAINT_UNIQUE, 2067, gives 19, which is
  // SQLITE_CONSTRAINT. Only this statement is undone; the transaction stays open and next_seq_ is
  // not used up.
  if ((rc & 0xff) == SQLITE_CONSTRAINT) {
    error_ = sqlite3_errmsg(db_);
    return status::kDuplicate;
  }
  return fail_rc(rc, "writing a record");
}

// Tries the cheapest way first: the blob handle, a statement by row, a statement that leaves the
// alternate keys alone, and last the full rewrite with its key columns. A way that finds no row to
// change hands on to the next; a way that fails ends the call.
Status SqliteStore::update_once(const char* area) {
  error_.clear();
  // Where the handle stands, forgotten unless the rewrite is made through it.
  const int64_t placed = rewrite_blob_row_;
  rewrite_blob_row_ = 0;
  Status st = ensure_transaction();
  if (!st.ok()) return st;
  // The record read last, its keys unchanged, is found by its row,
  // without a look in an index.
  const KeySpec& prime = spec_.keys[0];
  if (found_row_ != 0 && found_prime_.size() == prime.length &&
      std::memcmp(found_prime_.data(), area + prime.offset, prime.length) == 0) {
    int rc = SQLITE_OK;
    if (rewrite_in_place(area, placed, &rc)) {
      if (rc != SQLITE_OK) return fail_rc(rc, "rewriting a record");
      ++changes_;
      return status::kOk;
    }
    if (!update_row_ && !prepare(&update_row_, update_row_sql())) return fail("preparing a rewrite");
    bind_key(update_row_, 1, 0, area);
    sqlite3_bind_blob(update_row_, 2, area, static_cast<int>(spec_.record_length), SQLITE_STATIC);
    // Parameter 1 is the prime key and 2 the record, so alternate key k sits at k + 2. With three
    // keys the alternates are 3 and 4, and the row is 5, which is keys.size() + 2.
    for (size_t k = 1; k < spec_.keys.size(); ++k)
      bind_key(update_row_, static_cast<int>(k) + 2, static_cast<int>(k), area);
    sqlite3_bind_int64(update_row_, static_cast<int>(spec_.keys.size()) + 2, found_row_);
    rc = sqlite3_step(update_row_);
    sqlite3_reset(update_row_);
    if (rc != SQLITE_DONE) return fail_rc(rc, "rewriting a record");
    if (sqlite3_changes(db_) > 0) {
      ++changes_;
      return status::kOk;
    }
  }
  // With no alternate key that could have changed, zero rows can only mean that the record is
  // absent. update_ holds this text for a file of one key and update_sql() for others, so the
  // statements must be cleared if the number of keys changes.
  if (spec_.keys.size() == 1) {
    if (!update_ && !prepare(&update_, "UPDATE records SET data = ?2 WHERE k0 = ?1"))
      return fail("preparing a rewrite");
    bind_key(update_, 1, 0, area);
    sqlite3_bind_blob(update_, 2, area, static_cast<int>(spec_.record_length), SQLITE_STATIC);
    int rc = sqlite3_step(update_);
    sqlite3_reset(update_);
    if (rc != SQLITE_DONE) return fail_rc(rc, "rewriting a record");
    if (sqlite3_changes(db_) == 0) return status::kNotFound;
    ++changes_;
    return status::kOk;
  }
  // Mostly a rewrite leaves the alternate keys as they are: then the
  // record alone is replaced, in one statement, and no index is touched.
  if (!update_same_ && !prepare(&update_same_, update_same_sql())) return fail("preparing a rewrite");
  bind_key(update_same_, 1, 0, area);
  sqlite3_bind_blob(update_same_, 2, area, static_cast<int>(spec_.record_length), SQLITE_STATIC);
  for (size_t k = 1; k < spec_.keys.size(); ++k) bind_key(update_same_, static_cast<int>(k) + 2, static_cast<int>(k), area);
  int same = sqlite3_step(update_same_);
  sqlite3_reset(update_same_);
  if (same != SQLITE_DONE) return fail_rc(same, "rewriting a record");
  if (sqlite3_changes(db_) > 0) {
    ++changes_;
    return status::kOk;
  }
  // Absent, or an alternate key changes: read the record's alternate keys
  // as they stand, to keep the place of each unchanged key with duplicates
  // and move each changed one to the end.
  if (!select_old_ && !prepare(&select_old_, select_old_sql())) return fail("preparing a rewrite");
  bind_key(select_old_, 1, 0, area);
  int rc = sqlite3_step(select_old_);
  if (rc == SQLITE_DONE) {
    sqlite3_reset(select_old_);
    return status::kNotFound;
  }
  if (rc != SQLITE_ROW) {
    sqlite3_reset(select_old_);
    return fail_rc(rc, "rewriting a record");
  }
  // The row and the old keys are taken before the reset, after which the column pointers are no
  // longer valid.
  int64_t rowid = sqlite3_column_int64(select_old_, 0);
  old_seq_.assign(spec_.keys.size(), 0);
  changed_.assign(spec_.keys.size(), false);
  // Columns follow select_old_sql: the row at 0, then one column for each alternate key, or two if
  // it has a sequence. If key 1 has one and key 2 has none, they are key 1 at 1, its number at 2
  // and key 2 at 3.
  int col = 1;
  for (size_t k = 1; k < spec_.keys.size(); ++k) {
    const KeySpec& ks = spec_.keys[k];
    const void* old = sqlite3_column_blob(select_old_, col);
    int len = sqlite3_column_bytes(select_old_, col);
    ++col;
    // The length is compared first, so a NULL column, a null pointer of length 0, does not reach
    // memcmp.
    changed_[k] = !(len == static_cast<int>(ks.length) && std::memcmp(old, area + ks.offset, ks.length) == 0);
    if (has_seq(static_cast<int>(k))) old_seq_[k] = sqlite3_column_int64(select_old_, col++);
  }
  sqlite3_reset(select_old_);
  // Say next_seq_ is 12, key 1 is unchanged with number 4, and key 2 changes from number 9. The
  // row is then written with 4 and 12, and next_seq_ becomes 13. All changed keys share the one
  // number, so it advances once, and only after the statement succeeded.
  bool duplicated = false, moved = false;
  for (size_t k = 1; k < spec_.keys.size(); ++k) {
    if (!has_seq(static_cast<int>(k)) || !changed_[k]) continue;
    int e = exists(static_cast<int>(k), area);
    if (e < 0) return fail("reading a key");
    duplicated = duplicated || e > 0;
    old_seq_[k] = next_seq_;
    moved = true;
  }
  if (!update_ && !prepare(&update_, update_sql())) return fail("preparing a rewrite");
  int n = 1;
  for (size_t k = 1; k < spec_.keys.size(); ++k) {
    bind_key(update_, n++, static_cast<int>(k), area);
    if (has_seq(static_cast<int>(k))) sqlite3_bind_int64(update_, n++, old_seq_[k]);
  }
  sqlite3_bind_blob(update_, n++, area, static_cast<int>(spec_.record_length), SQLITE_STATIC);
  sqlite3_bind_int64(update_, n, rowid);
  rc = sqlite3_step(update_);
  sqlite3_reset(update_);
  if (rc == SQLITE_DONE) {
    if (moved) ++next_seq_;
    ++changes_;
    return duplicated ? status::kDuplicateAlt : status::kOk;
  }
  if ((rc & 0xff) == SQLITE_CONSTRAINT) {
    error_ = sqlite3_errmsg(db_);
    return status::kDuplicate;
  }
  return fail_rc(rc, "rewriting a record");
}

// Deletes by the prime key in area alone; the other bytes are not looked at. The blob handle's row
// is forgotten first, as it may be the row that goes. An absent record leaves the transaction
// open.
Status SqliteStore::remove_once(const char* area) {
  rewrite_blob_row_ = 0;
  error_.clear();
  Status st = ensure_transaction();
  if (!st.ok()) return st;
  if (!delete_ && !prepare(&delete_, "DELETE FROM records WHERE k0 = ?1"))
    return fail("preparing a delete");
  bind_key(delete_, 1, 0, area);
  int rc = sqlite3_step(delete_);
  sqlite3_reset(delete_);
  if (rc != SQLITE_DONE) return fail_rc(rc, "deleting a record");
  if (sqlite3_changes(db_) == 0) return status::kNotFound;
  ++changes_;
  return status::kOk;
}

// Below kCheckpointBytes nothing is done. From there up to kCheckpointNowBytes the work is offered
// to the queue, and wal_frames_ keeps its count if the queue takes it. A longer journal, or a
// refusal by the queue, is dealt with here. With pages of 4096 bytes, 1000 frames count as
// 4,096,000 bytes.
void SqliteStore::checkpoint_if_due() {
  const int64_t journal = static_cast<int64_t>(wal_frames_) * page_size_;
  if (journal < kCheckpointBytes || in_txn_) return;
  const int due_frames = static_cast<int>(kCheckpointBytes / page_size_);
  if (journal < kCheckpointNowBytes && queue_checkpoint(path_, wal_frames_, due_frames)) return;
  // A read held by this very connection would keep the checkpoint from going past the point where
  // that read began.
  end_held_read();
  wal_frames_ = 0;
  // Passive: copies what no reader still needs, waits for nobody.
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

// Without this setting, SQLite checkpoints and deletes the journal when the last connection to the
// file closes.
void SqliteStore::leave_journal_at_close() {
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

Status SqliteStore::commit() {
  end_held_read();
  last_rc_ = SQLITE_OK;
  // A prepared commit took its room ahead, and is made once: what the
  // fold would make again is not the entry's transaction.
  const bool logged = logged_;
  // logged is a copy taken beforehand, because a commit that fails goes through rollback, which
  // clears logged_.
  Status st = commit_pending();
  if (!st.ok() && !logged && no_room() && fold_and_redo()) st = commit_pending();
  if (st.ok()) forget_changes();
  if (st.ok()) progress_.clear();
  // The writes since the failure may well be committed by now, but those before it are lost, so
  // the caller is told of a permanent error even so. The flag is cleared here and reported once.
  if (undone_ && st.ok()) {
    error_ = "a failure undid earlier writes of the request";
    st = status::kPermanent;
  }
  undone_ = false;
  return st;
}

// Points the handle at a row and reads its bytes into rewrite_old_, which rewrite_in_place
// compares with. Moving an open handle saves opening a new one. rewrite_blob_row_ is set only at
// the end, so after any failure it is 0 and the handle is not taken as placed.
bool SqliteStore::place_rewrite_blob(int64_t row) {
  rewrite_blob_row_ = 0;
  const int n = static_cast<int>(spec_.record_length);
  int rc = rewrite_blob_ ? sqlite3_blob_reopen(rewrite_blob_, row)
                         : sqlite3_blob_open(db_, "main", "records", "data", row, 1, &rewrite_blob_);
  if (rc != SQLITE_OK || sqlite3_blob_bytes(rewrite_blob_) != n) {
    close_rewrite_blob();  // a failed open leaves no handle; a failed move, one that serves no more
    return false;
  }
  rewrite_old_.resize(spec_.record_length);  // the same length at every read: no new room
  if (sqlite3_blob_read(rewrite_blob_, rewrite_old_.data(), n, 0) != SQLITE_OK) {
    close_rewrite_blob();
    return false;
  }
  rewrite_blob_row_ = row;
  return true;
}

// False means that nothing was written and the caller has to use a statement. True means that the
// rewrite was dealt with here, and *rc_out tells whether it succeeded.
bool SqliteStore::rewrite_in_place(const char* area, int64_t placed, int* rc_out) {
  if (!in_place()) return false;
  if (!(rewrite_blob_ && placed == found_row_) && !place_rewrite_blob(found_row_)) return false;
  // If a key differs below, the row stays 0: the statement that then rewrites the record makes
  // this handle and the copy stale, so the next rewrite must place it and read again. The keys are
  // compared because a blob write changes the data column alone, leaving key columns and indexes
  // as they were.
  rewrite_blob_row_ = 0;  // known again once the rewrite is made
  const char* old = rewrite_old_.data();
  // The record keeps its keys in its own bytes, as its key columns hold them.
  for (const KeySpec& k : spec_.keys)
    if (std::memcmp(old + k.offset, area + k.offset, k.length) != 0) return false;
  *rc_out = SQLITE_OK;
  if (std::memcmp(old, area, spec_.record_length) != 0) {  // unchanged: nothing to write
    *rc_out = sqlite3_blob_write(rewrite_blob_, area, static_cast<int>(spec_.record_length), 0);
    if (*rc_out != SQLITE_OK) {
      close_rewrite_blob();
      return true;
    }
    std::memcpy(rewrite_old_.data(), area, spec_.record_length);
  }
  rewrite_blob_row_ = found_row_;
  return true;
}

// Ends the open transaction, or does nothing if there is none. The writable blob handle is closed
// first, since it counts as a statement in progress and can make COMMIT fail.
Status SqliteStore::commit_pending() {
  close_rewrite_blob();
  if (!in_txn_) return status::kOk;
  // A failed commit of an entry that counted (logged_) holds the file back
  // before its write lock goes (commit_log.h).
  const bool of_entry = logged_;
  auto failed = [&](Status st, bool roll_back) {
    if (of_entry) hold_back_file(path_);
    if (roll_back) rollback();
    return st;
  };
  if (!progress_.empty()) {
    Status st = write_progress();
    if (!st.ok()) return failed(st, false);
  }
  // The next number is saved in the same transaction as the records that used it, so after a
  // rollback neither is left behind.
  if (Status st = write_sequence(); !st.ok()) return failed(st, true);
  if (!commit_ && !prepare(&commit_, "COMMIT")) return failed(fail("preparing a commit"), true);
  // Raised once before the COMMIT and once after it, also when it fails, so each attempt adds 2.
  commits_->count.fetch_add(1, std::memory_order_acq_rel);
  stamp_.before_commit();
  // A failure asked for by take_commit_failure stands in for the COMMIT, which is then not run;
  // the rollback below ends the transaction just as after a real write error.
  int rc = take_commit_failure(path_) ? SQLITE_IOERR_WRITE : sqlite3_step(commit_);
  sqlite3_reset(commit_);
  stamp_.after_commit();
  commits_->count.fetch_add(1, std::memory_order_acq_rel);
  if (rc != SQLITE_DONE) return failed(fail_rc(rc, "committing"), true);
  end_of_transaction();
  commits_->ended.notify_one();
  if (flush_) {
    // Written to the journal: the request is answered once a flush that
    // begins from now on has ended.  Batch work's commits as it goes wait
    // for nothing: the flush after its last commit syncs them all.  A
    // commit of the commit log's entry waits for none: the entry, on disk
    // before it, holds it (commit_log.h).
    const uint64_t n = flush_->note_commit();
    // A commit of a log entry leaves its number in logged_n_; any other commit is noted as not yet
    // flushed.
    if (logged_) {
      logged_n_ = n;
    } else {
      note_unflushed(flush_, n);
      flush_->note_plain(n);
    }
  }
  return status::kOk;
}

// Nothing is written if no number was used, so deletes and rewrites that move no key leave the
// layout row alone. A transaction that began at 40 and inserted two records stores 42.
Status SqliteStore::write_sequence() {
  if (next_seq_ == seq_at_begin_ || !layout_present_) return status::kOk;
  if (!seq_put_ && !prepare(&seq_put_, "UPDATE ips_layout SET next_seq = ?1 WHERE id = 1"))
    return fail("preparing a commit");
  sqlite3_bind_int64(seq_put_, 1, next_seq_);
  int rc = sqlite3_step(seq_put_);
  sqlite3_reset(seq_put_);
  return rc == SQLITE_DONE ? status::kOk : fail_rc(rc, "committing");
}

void SqliteStore::rollback() {
  progress_.clear();
  logged_ = false;
  close_rewrite_blob();
  end_held_read();
  undone_ = false;
  // SQLite may have rolled back by itself after an error, and a ROLLBACK would then fail. The
  // store's own state is ended below in either case, and a waiting writer is woken.
  if (!sqlite3_get_autocommit(db_)) {
    if (rollback_ || prepare(&rollback_, "ROLLBACK")) {
      sqlite3_step(rollback_);
      sqlite3_reset(rollback_);
    }
  }
  if (in_txn_) end_of_transaction();
  commits_->ended.notify_one();
}

bool SqliteStore::prepare(sqlite3_stmt** slot, const std::string& sql) {
  int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                              SQLITE_PREPARE_PERSISTENT, slot, nullptr);
  // The slot is left null so that the callers, which prepare only into an empty slot, try again at
  // the next call.
  if (rc != SQLITE_OK) {
    *slot = nullptr;
    return false;
  }
  return true;
}

// The system's error number is taken before the texts are built. A file that is no database is
// reported as kAttributes, every other failure as kPermanent. error_ joins the step, the code's
// general text and the connection's own message.
Status SqliteStore::fail_rc(int rc, const char* what) {
  last_rc_ = rc;
  last_errno_ = sqlite3_system_errno(db_);
  error_ = std::string(what) + ": " + sqlite3_errstr(rc) + " (" + sqlite3_errmsg(db_) + ")";
  if ((rc & 0xff) == SQLITE_NOTADB) return status::kAttributes;
  // A failed statement may have undone the transaction by itself: the
  // commit that the runtime makes later must not report success.
  if (in_txn_ && sqlite3_get_autocommit(db_)) {
    end_of_transaction();
    // commit() reports this even if later writes opened a new transaction that commits well; an
    // explicit rollback clears it.
    undone_ = true;
    // The copy of the record last rewritten in place is of the undone
    // transaction: a later rewrite compares with the record as stored.
    close_rewrite_blob();
  }
  return status::kPermanent;
}

// BEGIN, COMMIT, ROLLBACK and the sequence statements are not among these; the destructor
// finalizes them itself.
void SqliteStore::clear_statements() {
  close_rewrite_blob();
  end_walk();
  for (auto& s : key_stmts_) finalize(&s);
  finalize(&insert_);
  finalize(&update_);
  finalize(&update_same_);
  finalize(&update_row_);
  finalize(&select_old_);
  finalize(&delete_);
  finalize(&find_row_);
}

// The columns and numbers must run in the order in which insert_once binds them. With a plain
// prime key and one alternate key with a sequence, ?1 and ?2 are the keys, ?3 the sequence number
// and ?4 the record.
std::string SqliteStore::insert_sql() const {
  std::string cols, vals;
  int n = 1;
  for (size_t k = 0; k < spec_.keys.size(); ++k) {
    cols += kcol(k) + ", ";
    vals += "?" + std::to_string(n++) + ", ";
    if (has_seq(static_cast<int>(k))) {
      cols += scol(k) + ", ";
      vals += "?" + std::to_string(n++) + ", ";
    }
  }
  return "INSERT INTO records(" + cols + "data) VALUES (" + vals + "?" + std::to_string(n) + ")";
}

std::string SqliteStore::select_old_sql() const {
  std::string cols = "id";
  for (size_t k = 1; k < spec_.keys.size(); ++k) {
    cols += ", " + kcol(k);
    if (has_seq(static_cast<int>(k))) cols += ", " + scol(k);
  }
  return "SELECT " + cols + " FROM records WHERE k0 = ?1";
}

// k0 is not set, as a rewrite keeps the prime key. With one alternate key that has a sequence, the
// key is ?1, its number ?2, the record ?3 and the row ?4.
std::string SqliteStore::update_sql() const {
  std::string set;
  int n = 1;
  for (size_t k = 1; k < spec_.keys.size(); ++k) {
    set += kcol(k) + " = ?" + std::to_string(n++) + ", ";
    if (has_seq(static_cast<int>(k))) set += scol(k) + " = ?" + std::to_string(n++) + ", ";
  }
  set += "data = ?" + std::to_string(n++);
  return "UPDATE records SET " + set + " WHERE id = ?" + std::to_string(n);
}

// A key with a sequence is compared as the pair of key and number, the key first. After key A with
// number 3, kGreater finds A with 4 before B with 1, so records of equal key are neither skipped
// nor repeated. A key without one needs no second part.
std::string SqliteStore::key_sql(int key, Slot slot) const {
  std::string k = kcol(key);
  bool seq = has_seq(key);
  std::string s = seq ? scol(key) : "";
  std::string cols = seq ? "data, " + s + ", id" : "data, id";
  // A walk reads its records through a blob handle (take_walked).
  std::string walk_cols = seq ? s + ", id" : "id";
  std::string pair = seq ? "(" + k + ", " + s + ")" : k;
  std::string arg = seq ? "(?1, ?2)" : "?1";
  std::string asc = seq ? k + ", " + s : k;
  std::string desc = seq ? k + " DESC, " + s + " DESC" : k + " DESC";
  switch (slot) {
    // Among equal keys the lowest number comes first. Without a sequence no LIMIT is given.
    case kFind:
      return "SELECT " + cols + " FROM records WHERE " + k + " = ?1" +
             (seq ? " ORDER BY " + s + " LIMIT 1" : "");
    case kGreater:
      return "SELECT " + cols + " FROM records WHERE " + pair + " > " + arg + " ORDER BY " + asc + " LIMIT 1";
    case kGreaterEqual:
      return "SELECT " + cols + " FROM records WHERE " + pair + " >= " + arg + " ORDER BY " + asc + " LIMIT 1";
    case kLess:
      return "SELECT " + cols + " FROM records WHERE " + pair + " < " + arg + " ORDER BY " + desc + " LIMIT 1";
    case kLessEqual:
      return "SELECT " + cols + " FROM records WHERE " + pair + " <= " + arg + " ORDER BY " + desc + " LIMIT 1";
    // The walks have no LIMIT: one statement is stepped from record to record instead of being
    // started anew for each.
    case kWalkGreater:
      return "SELECT " + walk_cols + " FROM records WHERE " + pair + " > " + arg + " ORDER BY " + asc;
    case kWalkGreaterEqual:
      return "SELECT " + walk_cols + " FROM records WHERE " + pair + " >= " + arg + " ORDER BY " + asc;
    case kWalkLess:
      return "SELECT " + walk_cols + " FROM records WHERE " + pair + " < " + arg + " ORDER BY " + desc;
    case kWalkLessEqual:
      return "SELECT " + walk_cols + " FROM records WHERE " + pair + " <= " + arg + " ORDER BY " + desc;
    // This and kEqualBefore need a key with a sequence: otherwise s is empty and the text is not
    // valid SQL.
    case kEqualAfter:
      return "SELECT 1 FROM records WHERE " + k + " = ?1 AND " + s + " > ?2 LIMIT 1";
    case kEqualBefore:
      return "SELECT 1 FROM records WHERE " + k + " = ?1 AND " + s + " < ?2 LIMIT 1";
    default:
      return "SELECT 1 FROM records WHERE " + k + " = ?1 LIMIT 1";
  }
}

// Gives 1 if a record has the key, 0 if none has, and -1 if the statement could not be prepared or
// run; callers must test for the negative value first.
int SqliteStore::exists(int key, const char* area) {
  sqlite3_stmt* s = statement(key, kExists);
  if (!s) return -1;
  bind_key(s, 1, key, area);
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  return rc == SQLITE_ROW ? 1 : rc == SQLITE_DONE ? 0 : -1;
}

// BEGIN IMMEDIATE takes the write lock at once, so any wait for another writer falls here and not
// in the middle of the request's writes. Later writes of the same transaction return at the first
// line.
Status SqliteStore::ensure_transaction() {
  if (in_txn_) return status::kOk;
  end_held_read();
  // From its first write on, the connection reads through its page cache
  // (map_after_reads).
  wrote_ = true;
  if (mapped_) set_map(0);
  if (!begin_ && !prepare(&begin_, "BEGIN IMMEDIATE")) return fail("starting a transaction");
  // These three flags are shared with on_busy, which SQLite calls from within the step below.
  // beginning_ tells it that the wait is for a BEGIN; the other two bring back whether it waited
  // or was refused.
  waited_ = false;
  refused_wait_ = false;
  beginning_ = true;
  int rc = sqlite3_step(begin_);
  sqlite3_reset(begin_);
  beginning_ = false;
  if (waited_) {
    waited_ = false;
    if (listener_) listener_->after_wait();
  }
  if (rc != SQLITE_DONE) {
    // fail_rc fills error_ with SQLite's words, so the clearer reasons below must be set after it.
    Status st = fail_rc(rc, "starting a transaction");
    if (refused_wait_)
      error_ = "the file is written by a request that waits for this one";
    else if ((rc & 0xff) == SQLITE_BUSY)
      error_ = "another request kept the file busy longer than " +
               std::to_string(config().busy_wait_ms) + " ms";
    return st;
  }
  in_txn_ = true;
  // Asked only once the write lock is held, so no other writer can change the file between the
  // answer and the first write. The rollback gives the lock back.
  if (!completing_ && file_held_back(path_)) {
    rollback();
    error_ = "a commit of the file failed after the commit log held it; the next start of the host completes it";
    return status::kPermanent;
  }
  note_file_writer(id_, listener_ ? listener_->wait_owner() : nullptr);
  touched_.clear();
  touched_all_ = false;
  made_tables_ = false;
  changes_ = 0;
  next_seq_ = 1;
  forget_changes();
  // A file without the layout table leaves seq_get_ null, and numbering starts at 1. The number is
  // read under the write lock, so no other writer can use it too.
  if (!seq_get_) prepare(&seq_get_, "SELECT next_seq FROM ips_layout WHERE id = 1");
  if (seq_get_) {
    if (sqlite3_step(seq_get_) == SQLITE_ROW) next_seq_ = sqlite3_column_int64(seq_get_, 0);
    sqlite3_reset(seq_get_);
  }
  seq_at_begin_ = next_seq_;
  return status::kOk;
}

// Returns 1 to have SQLite try the lock again and 0 to give up. count is the number of earlier
// calls for the same lock, so 0 begins a new wait and sets its deadline; a negative busy_wait_ms
// counts as 0.
int SqliteStore::on_busy(int count) {
  Clock::time_point now = Clock::now();
  if (count == 0) {
    busy_deadline_ = now + std::chrono::milliseconds(std::max(0, config().busy_wait_ms));
    if (listener_) {
      if (!listener_->before_wait(this, beginning_)) {
        refused_wait_ = true;
        return 0;
      }
      waited_ = beginning_;
    }
    // Noted before the lock is tried again, so a transaction that ends in between is seen as a
    // changed epoch at the next call and is not slept through.
    seen_epoch_ = commits_->ended.epoch();
    return 1;
  }
  if (now >= busy_deadline_) return 0;
  // The file may have passed to another writer, which may wait for this
  // request: asked again at each turn of the wait.
  if (listener_ && beginning_ && !listener_->before_wait(this, true)) {
    refused_wait_ = true;
    return 0;
  }
  uint64_t epoch = commits_->ended.epoch();
  if (epoch != seen_epoch_) {
    seen_epoch_ = epoch;
    return 1;
  }
  // The longest sleep grows with the calls: 5 ms at count 5, and 20 ms from count 20 on, but never
  // past the deadline. The limit lets a lock that was released without a notice be found too.
  auto step = std::chrono::milliseconds(std::min(count, 20));
  commits_->ended.wait(seen_epoch_, std::min(busy_deadline_, now + step));
  seen_epoch_ = commits_->ended.epoch();
  return 1;
}

// ---- progress records
//
// A few writes a load makes at each of its steps: the table is made by the
// first, and its statements are prepared for each commit that has any.

Status SqliteStore::put_progress(std::string_view name, std::string_view line) {
  // The line is only kept in memory here and reaches the table at the commit. A transaction is
  // opened even so, because commit_pending writes nothing without one. A second line of the same
  // name replaces the first.
  Status st = ensure_transaction();
  if (!st.ok()) return st;
  for (Progress& p : progress_)
    if (p.name == name) {
      p.line = std::string(line);
      p.removed = false;
      return status::kOk;
    }
  progress_.push_back({std::string(name), std::string(line), false});
  return status::kOk;
}

// Goes through put_progress so that an entry exists even for a name known only to the table; the
// mark turns it into a DELETE at the commit.
Status SqliteStore::remove_progress(std::string_view name) {
  Status st = put_progress(name, "");
  for (Progress& p : progress_)
    if (p.name == name) p.removed = true;
  return st;
}

Status SqliteStore::get_progress(std::string_view name, std::string* line) {
  // Entries not yet committed come before the table, so a caller sees its own changes, and a
  // removed name is absent although its row still stands.
  for (const Progress& p : progress_)
    if (p.name == name) {
      if (p.removed) return status::kNotFound;
      *line = p.line;
      return status::kOk;
    }
  sqlite3_stmt* get = nullptr;
  // No table: the file holds no progress record.
  if (sqlite3_prepare_v2(db_, "SELECT line FROM ips_progress WHERE name = ?1", -1, &get, nullptr) != SQLITE_OK)
    return status::kNotFound;
  sqlite3_bind_text(get, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(get);
  Status st = status::kNotFound;
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(get, 0);
    // The length is asked for after the text, as sqlite3_column_bytes then counts the bytes of
    // that text.
    line->assign(text ? reinterpret_cast<const char*>(text) : "", static_cast<size_t>(sqlite3_column_bytes(get, 0)));
    st = status::kOk;
  } else if (rc != SQLITE_DONE) {
    st = fail_rc(rc, "reading a progress record");
  }
  sqlite3_finalize(get);
  return st;
}

Status SqliteStore::write_progress() {
  if (exec("CREATE TABLE IF NOT EXISTS ips_progress(name TEXT PRIMARY KEY, line TEXT NOT NULL)") != SQLITE_OK)
    return fail_and_rollback("making the progress records");
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* drop = nullptr;
  // If the first prepare fails, the second is not tried and drop stays null, which
  // sqlite3_finalize accepts. The loop then writes nothing, and both ends meet at the one failure
  // return.
  bool ok = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO ips_progress(name, line) VALUES (?1, ?2)", -1, &put,
                               nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db_, "DELETE FROM ips_progress WHERE name = ?1", -1, &drop, nullptr) == SQLITE_OK;
  for (const Progress& p : progress_) {
    if (!ok) break;
    sqlite3_stmt* s = p.removed ? drop : put;
    sqlite3_bind_text(s, 1, p.name.data(), static_cast<int>(p.name.size()), SQLITE_TRANSIENT);
    if (!p.removed) sqlite3_bind_text(s, 2, p.line.data(), static_cast<int>(p.line.size()), SQLITE_TRANSIENT);
    ok = sqlite3_step(s) == SQLITE_DONE;
    sqlite3_reset(s);
  }
  sqlite3_finalize(put);
  sqlite3_finalize(drop);
  if (!ok) return fail_and_rollback("writing a progress record");
  return status::kOk;
}

}  // namespace ips::files::sqlite
