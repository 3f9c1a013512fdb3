// The reads of an SQLite store (sqlite_store.h): attaching to a file and
// checking its layout, finding and seeking records, and what a connection
// keeps of its reads across requests.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/common/block_copy.h"
#include "platform/files/sqlite_store.h"

namespace ips::files::sqlite {

// Keys at offset 0 length 6 and offset 10 length 4 with duplicates give "0:6:0,10:4:1". The first
// key is written with 0 whatever its flag says. read_layout() parses this text back from the
// layout table, so the two must change together.
std::string encode_keys(const std::vector<KeySpec>& keys) {
  std::string s;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i) s += ',';
    s += std::to_string(keys[i].offset) + ':' + std::to_string(keys[i].length) + ':' +
         (keys[i].duplicates && i > 0 ? '1' : '0');
  }
  return s;
}

// Whether the two describe the same file: what encode_keys keeps is equal.
bool same_spec(const FileSpec& a, const FileSpec& b) {
  if (a.record_length != b.record_length || a.keys.size() != b.keys.size()) return false;
  for (size_t i = 0; i < a.keys.size(); ++i) {
    const KeySpec& x = a.keys[i];
    const KeySpec& y = b.keys[i];
    // The flag of the first key is not compared: encode_keys() writes it as 0, so a spec that sets
    // it would otherwise never match its own file.
    if (x.offset != y.offset || x.length != y.length || (i > 0 && x.duplicates != y.duplicates)) return false;
  }
  return true;
}

Status SqliteStore::attach(const FileSpec& spec) {
  // Inside a read or transaction that is already open the check joins it, and must not end what
  // the caller began.
  if (held_ || in_txn_) return check_layout(spec);
  // The check reads in one read of its own, so that what it remembers
  // (the layout and the schema it was read under) belongs together.
  Status st = begin_read();
  // Without a read of its own the check still runs, and its status is the one the caller gets.
  if (!st.ok()) return check_layout(spec);
  st = check_layout(spec);
  end_held_read();
  return st;
}

// Like attach(), but on success the read stays open, so that the caller's next reads see the same
// state of the file as the check did. The caller ends it with end_held_read().
Status SqliteStore::attach_held(const FileSpec& spec) {
  if (held_ || in_txn_ || undone_) return check_layout(spec);
  Status st = begin_read();
  if (!st.ok()) return check_layout(spec);
  st = check_layout(spec);
  // Autocommit being on means SQLite has no transaction open, so there is no read to hand over. A
  // read served from what was kept is exempt, because it never opened one.
  if (!st.ok() || (!kept_only_ && sqlite3_get_autocommit(db_))) end_held_read();
  return st;
}

// Also returns kOk without setting held_ when something is already open or the transaction was
// undone. A caller therefore cannot take kOk to mean that a new read began; end_held_read() looks
// at held_ for itself.
Status SqliteStore::begin_read() {
  if (held_ || in_txn_ || undone_ || !sqlite3_get_autocommit(db_)) return status::kOk;
  read_count_ = commits_->count.load(std::memory_order_acquire);
  // Taken before SQLite's read begins. A commit that lands between the two leaves this word older
  // than the data, which costs a kept answer at worst; in the other order old data would be filed
  // under a new word.
  view_ = stamp_.now();
  reads_in_read_ = 0;
  if (FileStamp::quiet(view_) && view_ == layout_word_) {
    // Nothing was committed to the file since this connection last read
    // it: the read starts in what it kept, and reaches the file only for
    // what it did not keep.
    held_ = true;
    kept_only_ = true;
    return status::kOk;
  }
  Status st = begin_sqlite_read();
  if (st.ok()) held_ = true;
  return st;
}

// The walk ends first, because a statement still standing on a row would keep SQLite's read open
// past the COMMIT.
void SqliteStore::end_held_read() {
  end_walk();
  if (!held_) return;
  held_ = false;
  // begin_read() opened no SQLite transaction for such a read, so there is nothing to commit.
  if (kept_only_) {
    kept_only_ = false;
    return;
  }
  if (sqlite3_get_autocommit(db_)) return;  // a failure ended it already
  if (commit_ || prepare(&commit_, "COMMIT")) {
    int rc = sqlite3_step(commit_);
    sqlite3_reset(commit_);
    if (rc == SQLITE_DONE) return;
  }
  // A read holds nothing worth keeping: end it whatever way works.
  exec("ROLLBACK");
}

// Tries the cheapest proof first: the spec remembered on this connection, then the schema number,
// then the layout table itself. use_spec() is called only once the spec is accepted; a file
// without a layout gives kMissing, one with another layout kAttributes.
Status SqliteStore::check_layout(const FileSpec& spec) {
  error_.clear();
  // Checked on this connection before, and the schema is the one it was
  // checked under: the layout table only changes with the schema.
  if (kept_only_ && verified_ && same_spec(spec, verified_spec_)) {
    use_spec(spec);
    return status::kOk;
  }
  Status reached = reach_file();
  if (!reached.ok()) return reached;
  int64_t cookie = -1;
  const bool have_cookie = schema_cookie(&cookie);
  // SQLite changes this number whenever the schema changes, so an equal number spares the query of
  // the layout table.
  if (verified_ && have_cookie && cookie == verified_cookie_ && same_spec(spec, verified_spec_)) {
    use_spec(spec);
    note_layout_word();
    return status::kOk;
  }
  // Cleared before the layout is read, so that none of the failing returns below leaves an older
  // check standing.
  verified_ = false;
  bool present = false;
  FileSpec found;
  Status st = read_layout(&present, &found);
  if (!st.ok()) return st;
  if (!present) {
    // A database without its layout is a file another request is still
    // making (its layout is written in the same transaction that makes it):
    // until then the file is not there.
    error_ = "the file holds no record layout yet";
    return status::kMissing;
  }
  if (!same_spec(found, spec)) {
    error_ = "the file was made with record length " + std::to_string(found.record_length) +
             " and keys " + encode_keys(found.keys) + ", the program says " +
             std::to_string(spec.record_length) + " and " + encode_keys(spec.keys);
    return status::kAttributes;
  }
  use_spec(spec);
  // Without the number there is nothing to compare a later check with: the spec is accepted now
  // but not remembered.
  if (have_cookie) {
    verified_ = true;
    verified_cookie_ = cookie;
    verified_spec_ = spec;
    note_layout_word();
  }
  return status::kOk;
}

// A false return is not an error to the caller: check_layout() then reads the layout table
// instead. The statement is reset after each use so that it does not hold a read open.
bool SqliteStore::schema_cookie(int64_t* cookie) {
  if (!cookie_get_) {
    if (sqlite3_prepare_v3(db_, "PRAGMA schema_version", -1, SQLITE_PREPARE_PERSISTENT, &cookie_get_, nullptr) !=
        SQLITE_OK) {
      cookie_get_ = nullptr;
      return false;
    }
  }
  int rc = sqlite3_step(cookie_get_);
  bool ok = rc == SQLITE_ROW;
  if (ok) *cookie = sqlite3_column_int64(cookie_get_, 0);
  sqlite3_reset(cookie_get_);
  return ok;
}

Status SqliteStore::attach_or_create(const FileSpec& spec) {
  end_held_read();
  error_.clear();
  bool present = false;
  FileSpec found;
  Status st = read_layout(&present, &found);
  if (!st.ok()) return st;
  // attach() compares the layout found with the spec, so an existing file of another layout is
  // refused, not remade.
  if (present) return attach(spec);
  // A transaction that was open on entry belongs to the caller: it is neither committed nor rolled
  // back here, even when making the file fails.
  bool mine = !in_txn_;
  st = ensure_transaction();
  if (!st.ok()) return st;
  kept_all_ = false;  // a file made in the transaction cannot be made again after a fold
  st = read_layout(&present, &found);  // someone may have made it meanwhile
  if (st.ok() && !present) st = create_schema(spec, /*drop_old=*/false);
  if (!st.ok()) {
    if (mine) rollback();
    return st;
  }
  if (mine) {
    st = commit();
    if (!st.ok()) return st;
  }
  return attach(spec);
}

// With an equal layout only the rows go; the tables stay, and with them the schema number other
// connections checked against. Any other layout drops and remakes the records table. The
// transaction is left open for the caller to commit or roll back.
Status SqliteStore::reset_once(const FileSpec& spec) {
  close_rewrite_blob();  // the table is emptied or made anew
  end_held_read();
  error_.clear();
  Status st = ensure_transaction();
  if (!st.ok()) return st;
  bool present = false;
  FileSpec found;
  st = read_layout(&present, &found);
  if (!st.ok()) return st;
  if (present && same_spec(found, spec)) {
    use_spec(spec);
    if (exec("DELETE FROM records") != SQLITE_OK) return fail("emptying the file");
    return status::kOk;
  }
  // The prepared statements were built for the old table's columns and must not outlive it.
  clear_statements();
  made_tables_ = true;
  st = create_schema(spec, /*drop_old=*/true);
  if (!st.ok()) return st;
  use_spec(spec);
  return status::kOk;
}

// Looks in three places in turn: the kept answers, the record read in place (prime key only), then
// a prepared query. A kNotFound is kept like a record, so that asking again for a missing key need
// not reach the file.
Status SqliteStore::find(int key, const char* value, char* area, int64_t* seq) {
  keep_read_current();
  std::string name;
  if (can_keep()) {
    const std::string_view made = kept_name('F', key, 0, 0, value);
    if (const Kept* k = kept(made)) return from_kept(*k, area, seq);
    // The view points into a buffer the next kept_name() overwrites, so the name is copied, and
    // only after a miss: a hit returns without this copy.
    name.assign(made);
  }
  Status reached = reach_file();
  if (!reached.ok()) return reached;
  Status found;
  if (key == 0 && in_place() && find_in_place(value, area, seq, &found)) return found;
  sqlite3_stmt* s = statement(key, kFind);
  if (!s) return fail("preparing a read");
  // SQLITE_STATIC makes no copy, which holds because fetch() steps and resets the statement before
  // the caller's buffer can change.
  sqlite3_bind_blob(s, 1, value, static_cast<int>(spec_.keys[key].length), SQLITE_STATIC);
  Status st = fetch(s, key, area, seq);
  if (!name.empty()) keep(std::move(name), st, area, *seq, false);
  return st;
}

Status SqliteStore::seek(int key, Seek how, const char* value, int64_t seq, char* area,
            int64_t* seq_out) {
  Slot slot;
  // Records of a key with duplicates are ordered by value and then sequence, so the four ways of
  // seeking map straight to the four comparisons.
  if (has_seq(key)) {
    slot = how == Seek::After       ? kGreater
           : how == Seek::AtOrAfter ? kGreaterEqual
           : how == Seek::Before    ? kLess
                                    : kLessEqual;
  } else {
    // Records of a unique key stand at sequence 0.
    switch (how) {
      // The sequence asked for decides whether an equal value counts. After sequence -1, the
      // record at 0 is still ahead, so the comparison is >=; after 0 it is passed, so >. Likewise,
      // before sequence 5 the record at 0 qualifies and the comparison is <=.
      case Seek::After: slot = seq < 0 ? kGreaterEqual : kGreater; break;
      case Seek::AtOrAfter: slot = seq <= 0 ? kGreaterEqual : kGreater; break;
      case Seek::Before: slot = seq > 0 ? kLessEqual : kLess; break;
      default: slot = seq >= 0 ? kLessEqual : kLess; break;
    }
  }
  keep_read_current();
  std::string name;
  if (can_keep_seek()) {
    // For a unique key the sequence has already been folded into the slot, so 0 goes into the name
    // and positions that ask the same question share one answer.
    const std::string_view made = kept_name('S', key, static_cast<char>(slot), has_seq(key) ? seq : 0, value);
    if (const Kept* k = kept(made)) return from_kept(*k, area, seq_out);
    name.assign(made);
  }
  Status reached = reach_file();
  if (!reached.ok()) return reached;
  if (can_walk()) {
    Status st = walk(key, slot, value, seq, area, seq_out);
    if (!name.empty()) keep(std::move(name), st, area, *seq_out, false);
    return st;
  }
  sqlite3_stmt* s = statement(key, slot);
  if (!s) return fail("preparing a read");
  sqlite3_bind_blob(s, 1, value, static_cast<int>(spec_.keys[key].length), SQLITE_STATIC);
  if (has_seq(key)) sqlite3_bind_int64(s, 2, seq);
  Status st = fetch(s, key, area, seq_out);
  if (!name.empty()) keep(std::move(name), st, area, *seq_out, false);
  return st;
}

// Leaves a statement standing on the record it returned, so that a seek from exactly that place is
// one step instead of a new search of the index. Any other key, direction, value or sequence stops
// the walk and starts a new one.
Status SqliteStore::walk(int key, Slot slot, const char* value, int64_t seq, char* area, int64_t* seq_out) {
  const bool forward = slot == kGreater || slot == kGreaterEqual;
  const bool strict = slot == kGreater || slot == kLess;
  const uint32_t klen = spec_.keys[key].length;
  // The connection maps the file at this read: the walk ends first.
  map_after_reads();
  if (walk_ && walk_key_ == key && walk_forward_ == forward && walk_seq_ == (has_seq(key) ? seq : 0) &&
      std::memcmp(walk_value_.data(), value, klen) == 0) {
    if (!strict) return take_walked(walk_, key, area, seq_out);  // the record it stands on
    int rc = sqlite3_step(walk_);
    if (rc == SQLITE_ROW) {
      Status st = take_walked(walk_, key, area, seq_out);
      if (!st.ok()) return st;
      // The place moves only after the record was read whole, and is taken from the record itself,
      // since that is what the next call passes back.
      walk_value_.assign(area + spec_.keys[key].offset, klen);
      walk_seq_ = *seq_out;
      return status::kOk;
    }
    // At the end of the records or on an error the statement has no row to stand on, so the next
    // seek must start anew.
    stop_walk();
    if (rc == SQLITE_DONE) return status::kNotFound;
    return fail_rc(rc, "reading a record");
  }
  stop_walk();
  const Slot walk_slot = slot == kGreater        ? kWalkGreater
                         : slot == kGreaterEqual ? kWalkGreaterEqual
                         : slot == kLess         ? kWalkLess
                                                 : kWalkLessEqual;
  sqlite3_stmt* s = statement(key, walk_slot);
  if (!s) return fail("preparing a read");
  // The statement compares each record it steps to with the value it was
  // given, while the caller's buffer moves on: it keeps a copy.
  sqlite3_bind_blob(s, 1, value, static_cast<int>(klen), SQLITE_TRANSIENT);
  if (has_seq(key)) sqlite3_bind_int64(s, 2, seq);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    // Set before the record is read, because take_walked() calls end_walk() when it fails, and
    // that has to find this statement.
    walk_ = s;
    Status st = take_walked(s, key, area, seq_out);
    if (!st.ok()) return st;
    walk_key_ = key;
    walk_forward_ = forward;
    walk_value_.assign(area + spec_.keys[key].offset, klen);
    walk_seq_ = *seq_out;
    return status::kOk;
  }
  sqlite3_reset(s);
  if (rc == SQLITE_DONE) return status::kNotFound;
  return fail_rc(rc, "reading a record");
}

// Tells whether another record with the same key value stands beyond seq in the given direction. A
// unique key answers false without a read, since no second record can share its value.
Status SqliteStore::equal_follows(int key, bool forward, const char* value, int64_t seq, bool* found) {
  *found = false;
  if (!has_seq(key)) return status::kOk;
  std::string name;
  if (can_keep()) {
    const std::string_view made = kept_name(forward ? 'A' : 'B', key, 0, seq, value);
    if (const Kept* k = kept(made)) {
      *found = k->found;
      return status::kOk;
    }
    name.assign(made);
  }
  Status reached = reach_file();
  if (!reached.ok()) return reached;
  sqlite3_stmt* s = statement(key, forward ? kEqualAfter : kEqualBefore);
  if (!s) return fail("preparing a read");
  sqlite3_bind_blob(s, 1, value, static_cast<int>(spec_.keys[key].length), SQLITE_STATIC);
  sqlite3_bind_int64(s, 2, seq);
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail_rc(rc, "reading a key");
  *found = rc == SQLITE_ROW;
  // Kept as kOk even when nothing follows: the answer is in the found flag, and with no area no
  // record bytes are stored.
  if (!name.empty()) keep(std::move(name), status::kOk, nullptr, 0, *found);
  return status::kOk;
}

// One byte each for op, key and how, eight for the sequence, then the key value: 21 bytes for a
// key of 10. The value goes in raw, so zero bytes in it count. The result is valid until the next
// call.
std::string_view SqliteStore::kept_name(char op, int key, char how, int64_t seq, const char* value) {
  const uint32_t n = spec_.keys[key].length;
  std::string& name = kept_name_room_;
  name.resize(3 + sizeof seq + n);
  char* at = name.data();
  at[0] = op;
  at[1] = static_cast<char>(key);
  at[2] = how;
  std::memcpy(at + 3, &seq, sizeof seq);
  std::memcpy(at + 3 + sizeof seq, value, n);
  return name;
}

// A kept record was padded to full length before it was stored, so the whole area is filled.
// note_found() runs here as after a read of the file, so that a hit leaves the same found row
// behind. For a kept kNotFound, area and seq stay untouched.
Status SqliteStore::from_kept(const Kept& k, char* area, int64_t* seq) {
  if (k.status.ok()) {
    copy_block(area, k.record.data(), k.record.size());
    *seq = k.seq;
    note_found(k.row, area);
  }
  return k.status;
}

namespace {
// The bytes that every connection's walk room holds.
std::atomic<size_t> walk_kept_all{0};
}  // namespace

// Returns this connection's share of the total across connections and lets the walk room fill
// again. It changes the counts alone, not the entries in kept_. Relaxed order is enough, as the
// total guards no other memory.
void SqliteStore::give_back_walk_room() {
  if (walk_kept_bytes_) walk_kept_all.fetch_sub(walk_kept_bytes_, std::memory_order_relaxed);
  walk_kept_bytes_ = 0;
  walk_room_full_ = false;
}

// The size is worked out as keep() does it, record plus name, and comes off the room the entry was
// charged to. Another formula here would let the counts drift from what is stored.
void SqliteStore::drop_kept(KeptMap::iterator it) {
  const size_t bytes = it->second.record.size() + it->first.size();
  if (it->second.walked) {
    walk_kept_bytes_ -= std::min(walk_kept_bytes_, bytes);
    walk_kept_all.fetch_sub(bytes, std::memory_order_relaxed);
  } else {
    kept_bytes_ -= std::min(kept_bytes_, bytes);
  }
  kept_.erase(it);
}

void SqliteStore::keep(std::string name, Status st, const char* area, int64_t seq, bool found) {
  // Errors are not kept, so the next request tries the file again.
  if (!st.ok() && st != status::kNotFound) return;
  const size_t n = st.ok() && area ? spec_.record_length : 0;
  const size_t bytes = n + name.size();
  // A seek ('S') of a record larger than its share goes to the walk room.
  const bool walked = name[0] == 'S' && keeps_in_walk_room();
  // Once a record did not fit, later ones are turned away without a try; give_back_walk_room()
  // clears the mark.
  if (walked && walk_room_full_) return;
  if (auto it = kept_.find(name); it != kept_.end()) drop_kept(it);  // kept under an older word
  if (walked) {
    if (walk_kept_bytes_ + bytes > kWalkKeptBytes) {
      walk_room_full_ = true;
      return;
    }
    // The bytes are claimed first and tested after, so two connections cannot both take the last
    // room. With 10 bytes left and two asking for 8, the first fits, while the second sees a sum
    // over the limit and gives its 8 back.
    if (walk_kept_all.fetch_add(bytes, std::memory_order_relaxed) + bytes > kWalkKeptAll) {
      walk_kept_all.fetch_sub(bytes, std::memory_order_relaxed);
      walk_room_full_ = true;
      return;
    }
    walk_kept_bytes_ += bytes;
  } else {
    if (kept_bytes_ + bytes > kKeptBytes) {
      // The first reads' room starts again; the walk room keeps its records.
      for (auto it = kept_.begin(); it != kept_.end();) it = it->second.walked ? std::next(it) : kept_.erase(it);
      kept_bytes_ = 0;
    }
    kept_bytes_ += bytes;
  }
  // The name is moved away here, so its size and first letter had to be read above.
  Kept& k = kept_[std::move(name)];
  // Ties the answer to the state of the file this read began with.
  k.word = view_;
  k.status = st;
  k.seq = seq;
  k.row = st.ok() && area ? found_row_ : 0;
  k.found = found;
  k.walked = walked;
  k.record.assign(n ? area : "", n);
}

// Column 0 is the record. With a sequence, column 1 holds it and column 2 the row id; without one,
// the row id is column 1. The blob pointer dies at the next step or reset, so the caller resets
// only after this copy.
void SqliteStore::take_row(sqlite3_stmt* s, int key, char* area, int64_t* seq) {
  const void* data = sqlite3_column_blob(s, 0);
  size_t n = static_cast<size_t>(sqlite3_column_bytes(s, 0));
  size_t len = spec_.record_length;
  if (n >= len) {
    copy_block(area, static_cast<const char*>(data), len);
  } else {
    if (n) copy_block(area, static_cast<const char*>(data), n);
    // A record stored shorter than the record length is filled up with spaces: 80 bytes stored for
    // a length of 100 get 20 spaces from position 80.
    std::memset(area + n, ' ', len - n);
  }
  *seq = has_seq(key) ? sqlite3_column_int64(s, 1) : 0;
  note_found(sqlite3_column_int64(s, has_seq(key) ? 2 : 1), area);
}

// A walk's statement yields only the sequence and row id; the record comes through a blob handle
// kept from one record to the next. Moving the handle to another row is cheaper than opening a new
// one.
Status SqliteStore::take_walked(sqlite3_stmt* s, int key, char* area, int64_t* seq) {
  const bool with_seq = has_seq(key);
  const int64_t row = sqlite3_column_int64(s, with_seq ? 1 : 0);
  const int64_t found_seq = with_seq ? sqlite3_column_int64(s, 0) : 0;
  int rc = SQLITE_OK;
  if (!walk_blob_) {
    rc = sqlite3_blob_open(db_, "main", "records", "data", row, 0, &walk_blob_);
    if (rc != SQLITE_OK) walk_blob_ = nullptr;  // nothing to close on a failed open
  } else if (row != walk_blob_row_) {
    rc = sqlite3_blob_reopen(walk_blob_, row);
  }
  walk_blob_row_ = row;
  const size_t len = spec_.record_length;
  size_t n = 0;
  if (rc == SQLITE_OK) {
    n = std::min(len, static_cast<size_t>(sqlite3_blob_bytes(walk_blob_)));
    if (n) rc = sqlite3_blob_read(walk_blob_, area, static_cast<int>(n), 0);
  }
  if (rc != SQLITE_OK) {
    // SQLite makes a handle unusable when it cannot be moved to a row, so the walk is given up
    // with it.
    end_walk();
    return fail_rc(rc, "reading a record");
  }
  std::memset(area + n, ' ', len - n);
  *seq = found_seq;
  note_found(row, area);
  return status::kOk;
}

// False means the question was not answered here, and find() goes on with its ordinary query. True
// means *st holds the answer, which may be kNotFound or an error.
bool SqliteStore::find_in_place(const char* value, char* area, int64_t* seq, Status* st) {
  if (!find_row_ && !prepare(&find_row_, "SELECT id FROM records WHERE k0 = ?1")) return false;
  sqlite3_bind_blob(find_row_, 1, value, static_cast<int>(spec_.keys[0].length), SQLITE_STATIC);
  const int rc = sqlite3_step(find_row_);
  const int64_t row = rc == SQLITE_ROW ? sqlite3_column_int64(find_row_, 0) : 0;
  sqlite3_reset(find_row_);
  if (rc == SQLITE_ROW && !place_rewrite_blob(row)) return false;
  map_after_reads();
  if (rc == SQLITE_DONE) {
    *st = status::kNotFound;
  } else if (rc != SQLITE_ROW) {
    *st = fail_rc(rc, "reading a record");
  } else {
    // place_rewrite_blob() has left the row's present content in rewrite_old_, so no second read
    // is needed.
    copy_block(area, rewrite_old_.data(), spec_.record_length);
    *seq = 0;
    note_found(row, area);
    *st = status::kOk;
  }
  return true;
}

// The row is copied out before the reset, which would invalidate it. Both paths reset, so the
// statement can be bound again and holds no read open.
Status SqliteStore::fetch(sqlite3_stmt* s, int key, char* area, int64_t* seq) {
  map_after_reads();
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    take_row(s, key, area, seq);
    sqlite3_reset(s);
    return status::kOk;
  }
  sqlite3_reset(s);
  if (rc == SQLITE_DONE) return status::kNotFound;
  return fail_rc(rc, "reading a record");
}

// A missing table or a missing row is no error: it returns kOk with *present false, and the
// callers decide what that means.
Status SqliteStore::read_layout(bool* present, FileSpec* found) {
  *present = false;
  if (!layout_get_) {
    int rc = sqlite3_prepare_v3(db_, "SELECT record_length, keys FROM ips_layout WHERE id = 1", -1,
                                SQLITE_PREPARE_PERSISTENT, &layout_get_, nullptr);
    if (rc != SQLITE_OK) {
      layout_get_ = nullptr;
      // The low byte is SQLite's primary code; the bits above it only refine it.
      if ((rc & 0xff) == SQLITE_ERROR) {  // no such table: the file holds no layout
        layout_present_ = false;
        return status::kOk;
      }
      return fail_rc(rc, "reading the file's layout");
    }
  }
  int rc = sqlite3_step(layout_get_);
  if (rc == SQLITE_ROW) {
    found->record_length = static_cast<uint32_t>(sqlite3_column_int64(layout_get_, 0));
    const char* keys = reinterpret_cast<const char*>(sqlite3_column_text(layout_get_, 1));
    found->keys.clear();
    // For "0:6:0,10:4:1" the first round reads offset 0, length 6 and flag 0 and skips past the
    // comma; the second reads 10, 4 and 1. A null text gives no keys.
    for (const char* p = keys ? keys : ""; *p;) {
      KeySpec ks;
      char* end = nullptr;
      ks.offset = static_cast<uint32_t>(std::strtoul(p, &end, 10));
      p = end + (*end == ':');
      ks.length = static_cast<uint32_t>(std::strtoul(p, &end, 10));
      p = end + (*end == ':');
      ks.duplicates = *p == '1';
      while (*p && *p != ',') ++p;
      if (*p == ',') ++p;
      found->keys.push_back(ks);
    }
    *present = true;
  }
  // The key text belongs to the statement, so the reset waits until it is parsed.
  sqlite3_reset(layout_get_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    if ((rc & 0xff) == SQLITE_ERROR || (rc & 0xff) == SQLITE_SCHEMA) {
      // The table went away under the statement: make it again next time.
      finalize(&layout_get_);
      layout_present_ = false;
      return status::kOk;
    }
    return fail_rc(rc, "reading the file's layout");
  }
  layout_present_ = *present;
  return status::kOk;
}

// Opens no transaction itself: both callers have one open, so the records table and its layout row
// appear to others together. An unusable spec is refused before any SQL runs.
Status SqliteStore::create_schema(const FileSpec& spec, bool drop_old) {
  if (spec.keys.empty() || spec.record_length == 0) {
    error_ = "an indexed file needs a record length and a prime key";
    return status::kAttributes;
  }
  for (const KeySpec& k : spec.keys) {
    // In a record of 80 bytes a 4-byte key may start at 76, since 76 + 4 is 80, but not at 77.
    if (k.length == 0 || k.offset + k.length > spec.record_length) {
      error_ = "a key lies outside the record";
      return status::kAttributes;
    }
  }
  std::string sql =
      "CREATE TABLE IF NOT EXISTS ips_layout(id INTEGER PRIMARY KEY CHECK (id = 1), "
      "record_length INTEGER NOT NULL, keys TEXT NOT NULL, next_seq INTEGER NOT NULL);";
  if (drop_old) sql += "DROP TABLE IF EXISTS records;";
  sql += "CREATE TABLE records(id INTEGER PRIMARY KEY";
  // Each key gets a column of its own beside the whole record; one with duplicates also gets a
  // column for the sequence that orders equal values.
  for (size_t k = 0; k < spec.keys.size(); ++k) {
    sql += ", " + kcol(k) + " BLOB NOT NULL";
    if (k > 0 && spec.keys[k].duplicates) sql += ", " + scol(k) + " INTEGER NOT NULL";
  }
  sql += ", data BLOB NOT NULL);";
  for (size_t k = 0; k < spec.keys.size(); ++k) {
    bool dup = k > 0 && spec.keys[k].duplicates;
    // A unique index makes SQLite refuse a second record with the same value. For duplicates the
    // index covers value and sequence, the order seeks rely on.
    sql += std::string("CREATE ") + (dup ? "" : "UNIQUE ") + "INDEX records_" + kcol(k) +
           " ON records(" + kcol(k) + (dup ? ", " + scol(k) : "") + ");";
  }
  if (next_seq_ < 1) next_seq_ = 1;
  sql += "INSERT OR REPLACE INTO ips_layout(id, record_length, keys, next_seq) VALUES (1, " +
         std::to_string(spec.record_length) + ", '" + encode_keys(spec.keys) + "', " +
         std::to_string(next_seq_) + ");";
  // Finalized before the tables change; read_layout() prepares it again when next needed.
  finalize(&layout_get_);
  if (exec(sql.c_str()) != SQLITE_OK) return fail("making the file");
  layout_present_ = true;
  seq_at_begin_ = next_seq_;
  return status::kOk;
}

}  // namespace ips::files::sqlite
