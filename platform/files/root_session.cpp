// A request's session on a store and its files' pending changes
// (root_session.h): the session, a file's attachment and its changes.  The
// reads merged with the pending changes are root_session_reads.cpp, the
// commit that writes them in one transaction root_session_commit.cpp.
#include "platform/files/root_session.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>

#include "platform/files/file_stamps.h"
#include "platform/files/record_locks.h"
#include "platform/files/root_session_parts.h"

namespace ips::files::store {

using namespace session_parts;

// ================================================================ Session

Session::Session(std::shared_ptr<Store> store, bool direct) : store_(std::move(store)), direct_(direct) {}

Session::~Session() {
  rollback();
  end_read();
  if (conn_) store_->checkin(std::move(conn_));
}

Connection* Session::conn(Status* st, std::string* error) {
  if (!conn_) {
    conn_ = store_->checkout(st, error);
    if (!conn_) return nullptr;
  }
  *st = status::kOk;
  return conn_.get();
}

namespace {
thread_local bool t_input_read = false;
}  // namespace

InputRead::InputRead() : before_(t_input_read) { t_input_read = true; }
InputRead::~InputRead() { t_input_read = before_; }

Status Session::reading(const FileEntry* file, std::string* error) {
  if (direct_txn_) return status::kOk;  // the work file's own transaction reads what it wrote
  // A read sees each file as committed when it comes to it, except a read
  // without a lock (InputRead) of a request that has changes pending: that
  // one goes on from the moment of the request's reads so far, until its
  // commit or its next wait, so that what it writes rests on one reading of
  // the records it read without locking them, however another request
  // commits meanwhile.
  if (snap_) {
    const bool keep = t_input_read && !changed_.empty();
    const bool stale = store_->read_epoch() != snap_epoch_ ||
                       (!keep && file && file->last_commit.load(std::memory_order_acquire) > snap_commits_);
    if (!stale) return status::kOk;
    end_read();
  }
  Status st;
  Connection* c = conn(&st, error);
  if (!c) return st;
  // The stamp and the commit count before the read begins: what the read
  // finds is at least as new as both.
  snap_stamp_ = locks().stamp();
  snap_commits_ = store_->commits();
  snap_epoch_ = store_->read_epoch();
  WordsHold hold;
  // SQLite takes the read's snapshot at its first page, after this word.
  snap_stamps_ = store_->stamps();
  snap_store_word_ = store_->stamp().now();
  kept_in_read_ = 0;
  // SQLite's transaction is begun at the read's first statement (sql): a
  // read answered from what the connection kept runs none.
  sql_begun_ = false;
  snap_ = true;
  return status::kOk;
}

Connection* Session::sql(Status* st, std::string* error) {
  Connection* c = conn(st, error);
  if (!c || !snap_ || sql_begun_ || direct_txn_) return c;
  if (c->run(Connection::kBegin) != SQLITE_DONE) {
    *error = std::string("starting a read: ") + sqlite3_errmsg(c->db);
    *st = status::kPermanent;
    return nullptr;
  }
  sql_begun_ = true;
  *st = status::kOk;
  return c;
}

bool Session::may_use_kept() const {
  return !direct_ && !store_->work() && !(t_input_read && !changed_.empty());
}

bool Session::may_keep() {
  if (!snap_ || direct_ || store_->work() || kept_in_read_ >= kMostKeptInRead) return false;
  // Read after the file's word: no commit to the store began since the
  // read's transaction was begun, so what it found is what the store holds
  // under the word taken before.
  WordsHold hold;
  const uint64_t w = store_->stamp().now();
  if (w != snap_store_word_ || !FileStamp::quiet(w) || store_->stamps() != snap_stamps_ || !store_->stamps_sure())
    return false;
  ++kept_in_read_;
  return true;
}

uint64_t Session::read_stamp() { return snap_ ? snap_stamp_ : locks().stamp(); }

void Session::end_read() {
  for (FileStore* f : walkers_) f->end_walk();
  walkers_.clear();
  if (!snap_) return;
  snap_ = false;
  if (conn_ && !direct_txn_ && !sqlite3_get_autocommit(conn_->db)) {
    conn_->run(Connection::kCommit);
    conn_->roll_back();
  }
}

void Session::add_walker(FileStore* f) {
  if (std::find(walkers_.begin(), walkers_.end(), f) == walkers_.end()) walkers_.push_back(f);
}
void Session::drop_walker(FileStore* f) {
  auto it = std::find(walkers_.begin(), walkers_.end(), f);
  if (it != walkers_.end()) walkers_.erase(it);
}

void Session::note_changed(FileStore* f) {
  if (std::find(changed_.begin(), changed_.end(), f) != changed_.end()) return;
  // From the first change on, the request's reads without a lock go on
  // from the moment of its reads so far (reading): a read that has read
  // nothing of SQLite yet (all of it answered from what the connection
  // kept) takes its snapshot now.
  if (changed_.empty() && snap_ && !sql_begun_ && !direct_) {
    Status st;
    std::string e;
    Connection* c = sql(&st, &e);
    const int rc = c ? c->run(Connection::kSnapshot) : SQLITE_ERROR;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) end_read();  // the next read begins anew
  }
  changed_.push_back(f);
}

void Session::forget(FileStore* f) {
  drop_walker(f);
  auto it = std::find(changed_.begin(), changed_.end(), f);
  if (it != changed_.end()) changed_.erase(it);
}

Status Session::begin_direct(std::string* error) {
  if (direct_txn_) return status::kOk;
  end_read();
  Status st;
  Connection* c = conn(&st, error);
  if (!c) return st;
  if (begin_write(c->db) != SQLITE_OK) {
    *error = std::string("beginning a write: ") + sqlite3_errmsg(c->db);
    return status::kPermanent;
  }
  direct_txn_ = true;
  return status::kOk;
}

void Session::rollback() {
  for (FileStore* f : changed_) f->after_commit(false, 0);
  changed_.clear();
  if (direct_txn_ && conn_) {
    for (FileStore* f : walkers_) f->end_walk();
    walkers_.clear();
    sqlite3_exec(conn_->db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  direct_txn_ = false;
}

// ================================================================ FileStore

FileStore::FileStore(Session* session, std::shared_ptr<FileEntry> entry, std::string name, std::string path)
    : session_(session), entry_(std::move(entry)), name_(std::move(name)), path_(std::move(path)) {
  if (entry_) {
    layout_.record_length = entry_->record_length;
    layout_.keys = entry_->keys;
  }
}

FileStore::~FileStore() {
  end_walk();
  session_->forget(this);
}

FileIdentity FileStore::identity() const { return entry_ ? entry_->identity : FileIdentity{}; }

Status FileStore::fail(Status st, const std::string& what) {
  error_ = what;
  return st;
}

Status FileStore::fail_sql(const char* what) {
  Status st;
  Connection* c = session_->conn(&st, &error_);
  error_ = std::string(what) + ": " + (c ? sqlite3_errmsg(c->db) : error_);
  if (c) {
    if (no_room(c->db)) error_ += " (the disk is full)";
  }
  return status::kPermanent;
}

Status FileStore::check_attach(const FileSpec& spec) {
  error_.clear();
  if (!has_layout()) return fail(status::kAttributes, "the file holds no layout");
  if (layout_.record_length != spec.record_length || !same_keys(layout_.keys, spec.keys))
    return fail(status::kAttributes, "the file has another record length or other keys than its description");
  alt_.resize(layout_.keys.size());
  return status::kOk;
}

Status FileStore::attach(const FileSpec& spec) { return check_attach(spec); }

Status FileStore::attach_held(const FileSpec& spec) {
  Status st = check_attach(spec);
  if (st.ok()) held_ = true;
  return st;
}

Status FileStore::begin_read() {
  held_ = true;
  return status::kOk;
}

bool FileStore::holds_read() const { return held_; }

void FileStore::end_held_read() {
  held_ = false;
  session_->end_read();
}

Status FileStore::attach_or_create(const FileSpec& spec) {
  if (exists()) return check_attach(spec);
  // A missing file that an open for update or extend makes is there at
  // once, empty, whatever becomes of the request (as the file an open for
  // output makes is not: that one lands with the request's commit).
  if (!session_->direct()) {
    std::shared_ptr<FileEntry> made = session_->store().make_file(name_, path_, spec, &error_);
    if (!made) return status::kPermanent;
    entry_ = std::move(made);
    layout_.record_length = entry_->record_length;
    layout_.keys = entry_->keys;
    return check_attach(spec);
  }
  made_ = true;
  layout_.record_length = spec.record_length;
  layout_.keys = spec.keys;
  alt_.assign(layout_.keys.size(), {});
  session_->note_changed(this);
  if (session_->direct()) return make_change({}, {});
  return status::kOk;
}

Status FileStore::reset(const FileSpec& spec) {
  error_.clear();
  end_walk();
  // A missing file the open makes lands with the request's commit: after a
  // refusal, a full disk or a crash it is absent, or holds the whole request.
  if (!exists()) made_ = true;
  reset_ = true;
  relayout_ = entry_ && !same_layout(spec, entry_->record_length, entry_->keys_text);
  layout_.record_length = spec.record_length;
  layout_.keys = spec.keys;
  records_.clear();
  hiding_ = 0;
  alt_.assign(layout_.keys.size(), {});
  progress_.clear();
  ++changes_;
  session_->note_changed(this);
  if (session_->direct()) return make_change({}, {});
  return status::kOk;
}

// ---------------------------------------------------------------- changes

Status FileStore::value_taken(int k, const std::string& v, const std::string& prime, bool stored, bool* taken) {
  *taken = false;
  // The pending records first: a record of the request with that value.
  const auto& m = alt_[static_cast<size_t>(k)];
  for (auto it = m.lower_bound(AltKey(v, kSeqLowest)); it != m.end() && it->first.first == v; ++it)
    if (it->second != prime) {
      *taken = true;
      return status::kOk;
    }
  if (!entry_ || reset_) return status::kOk;
  Status st = session_->reading(entry_.get(), &error_);
  if (!st.ok()) return st;
  Connection* c = session_->sql(&st, &error_);
  if (!c) return st;
  // A record the store does not hold, no pending change hiding one of the
  // store's: any record of the store with the value takes it, which its key
  // alone tells, without a read of the record.
  if (!stored && hiding_ == 0) {
    sqlite3_stmt* s = c->get(Connection::kHasValue);
    if (!s) return fail_sql("reading a key");
    sqlite3_bind_int64(s, 1, entry_->id);
    sqlite3_bind_int(s, 2, k);
    bind_blob(s, 3, v);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail_sql("reading a key");
    *taken = rc == SQLITE_ROW;
    return status::kOk;
  }
  // Then the store's, by the prime keys of its records of that value: one
  // that no pending change hides, other than `prime`, takes it.
  sqlite3_stmt* s = c->get(Connection::kValuePrimes);
  if (!s) return fail_sql("reading a key");
  const KeySpec& p = key_spec(0);
  sqlite3_bind_int64(s, 1, entry_->id);
  sqlite3_bind_int(s, 2, k);
  bind_blob(s, 3, v);
  sqlite3_bind_int(s, 4, static_cast<int>(p.offset) + 1);
  sqlite3_bind_int(s, 5, static_cast<int>(p.length));
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const void* d = sqlite3_column_blob(s, 0);
    std::string other(static_cast<const char*>(d ? d : ""), static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    if (other != prime && records_.count(other) == 0) {
      *taken = true;
      break;
    }
  }
  sqlite3_reset(s);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail_sql("reading a key");
  if (*taken || rc == SQLITE_DONE) return status::kOk;
  // Eight records of the value, every one of them hidden or `prime`: the
  // merged order tells.
  AltKey pos;
  const Image* img = nullptr;
  bool found = false;
  AltKey at(v, kSeqLowest);
  for (;;) {
    st = merged_seek(k, Seek::AtOrAfter, at.first, at.second, &pos, &img, &found);
    if (!st.ok()) return st;
    if (!found || pos.first != v) return status::kOk;
    if (img->data.compare(p.offset, p.length, prime) != 0) {
      *taken = true;
      return status::kOk;
    }
    if (pos.second == INT64_MAX) return status::kOk;
    at = AltKey(pos.first, pos.second + 1);
  }
}

Status FileStore::store_has_prime(const std::string& prime, bool* has) {
  *has = false;
  if (!entry_ || reset_) return status::kOk;
  Status st = session_->reading(entry_.get(), &error_);
  if (!st.ok()) return st;
  Connection* c = session_->sql(&st, &error_);
  if (!c) return st;
  sqlite3_stmt* s = c->get(Connection::kHasPrime);
  if (!s) return fail_sql("reading a key");
  sqlite3_bind_int64(s, 1, entry_->id);
  bind_blob(s, 2, prime);
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  if (rc == SQLITE_ROW) *has = true;
  else if (rc != SQLITE_DONE) return fail_sql("reading a key");
  return status::kOk;
}

int64_t FileStore::new_seq() {
  FileEntry* e = entry_.get();
  if (!e) {
    // A file the request makes: its sequences begin at 1, after its own.
    const int64_t n = new_seqs_.empty() ? 1 : new_seqs_.back() + 1;
    new_seqs_.push_back(n);
    return n;
  }
  std::lock_guard<std::mutex> l(e->seq_mutex);
  if (e->next_seq == 0) {
    Status st;
    std::string why;
    int64_t stored = 1;
    if (Connection* c = session_->conn(&st, &why)) {
      if (sqlite3_stmt* s = c->get(Connection::kFileNextSeq)) {
        sqlite3_bind_int64(s, 1, e->id);
        if (sqlite3_step(s) == SQLITE_ROW) stored = sqlite3_column_int64(s, 0);
        sqlite3_reset(s);
      }
    }
    e->next_seq = std::max<int64_t>(1, stored);
    e->stored_next_seq = e->next_seq;
  }
  const int64_t n = e->next_seq++;
  new_seqs_.push_back(n);
  return n;
}

void FileStore::drop_alt(const std::string& /*prime*/, const Image& img) {
  for (size_t k = 1; k < layout_.keys.size(); ++k) {
    const KeySpec& ks = layout_.keys[k];
    alt_[k].erase(AltKey(img.data.substr(ks.offset, ks.length), img.seqs[k]));
  }
}

void FileStore::add_alt(const std::string& prime, const Image& img) {
  for (size_t k = 1; k < layout_.keys.size(); ++k) {
    const KeySpec& ks = layout_.keys[k];
    alt_[k][AltKey(img.data.substr(ks.offset, ks.length), img.seqs[k])] = prime;
  }
}

Status FileStore::make_change(const std::string& prime, Image img) {
  ++changes_;
  session_->note_changed(this);
  if (!prime.empty() || !img.data.empty()) {
    auto it = records_.find(prime);
    if (it != records_.end() && !it->second.removed) drop_alt(prime, it->second);
    if (it != records_.end() && !it->second.fresh) --hiding_;
    if (!img.removed) add_alt(prime, img);
    if (!img.fresh) ++hiding_;
    records_[prime] = std::move(img);
  }
  if (!session_->direct()) return status::kOk;
  // A work file: the change goes into its own transaction at once.
  Status st = session_->begin_direct(&error_);
  if (!st.ok()) return st;
  end_walk();
  Status dummy;
  Connection* c = session_->conn(&dummy, &error_);
  std::vector<std::shared_ptr<FileEntry>> put;
  std::vector<std::string> gone;
  st = apply(*c, &put, &gone, &error_);
  if (!st.ok()) {
    session_->rollback();
    return st;
  }
  after_commit(true, 0);
  session_->note_changed(this);
  return status::kOk;
}

Status FileStore::insert(const char* area) {
  error_.clear();
  if (!has_layout()) return fail(status::kPermanent, "the file is not attached");
  const std::string prime = value_of(area, 0);
  bool found = false, fresh = false;
  Status st;
  auto it = records_.find(prime);
  if (it != records_.end()) {
    found = !it->second.removed;
  } else {
    st = store_has_prime(prime, &found);
    if (!st.ok()) return st;
    fresh = !found;
  }
  if (found) return fail(status::kDuplicate, "a record with that key exists");
  Image img;
  img.fresh = fresh;
  assign_record(&img.data, area, layout_.record_length, keys_end(layout_));
  img.seqs.assign(layout_.keys.size(), 0);
  bool duplicated = false;
  st = take_alt_values(area, prime, nullptr, &img, &duplicated);
  if (!st.ok()) return st;
  st = make_change(prime, std::move(img));
  if (!st.ok()) return st;
  return duplicated ? status::kDuplicateAlt : status::kOk;
}

Status FileStore::take_alt_values(const char* area, const std::string& prime, const Image* before, Image* img,
                                  bool* duplicated) {
  int64_t seq = 0;
  for (size_t k = 1; k < layout_.keys.size(); ++k) {
    const KeySpec& ks = layout_.keys[k];
    if (before && std::memcmp(before->data.data() + ks.offset, area + ks.offset, ks.length) == 0) continue;
    bool taken = false;
    Status st = value_taken(static_cast<int>(k), value_of(area, static_cast<int>(k)), prime, !img->fresh, &taken);
    if (!st.ok()) return st;
    if (!ks.duplicates) {
      if (taken) return fail(status::kDuplicate, "an alternate key without duplicates is taken");
      continue;
    }
    *duplicated = *duplicated || taken;
    if (seq == 0) seq = new_seq();
    img->seqs[k] = seq;
  }
  return status::kOk;
}

Status FileStore::changed_record(const char* area, std::string* prime, Image* cur, bool* fresh) {
  error_.clear();
  if (!has_layout()) return fail(status::kPermanent, "the file is not attached");
  *prime = value_of(area, 0);
  bool found = false;
  Status st = current(*prime, cur, &found);
  if (!st.ok()) return st;
  if (!found) return status::kNotFound;
  auto pit = records_.find(*prime);
  *fresh = pit != records_.end() && pit->second.fresh;
  return status::kOk;
}

Status FileStore::update(const char* area) {
  std::string prime;
  Image cur, img;
  Status st = changed_record(area, &prime, &cur, &img.fresh);
  if (!st.ok()) return st;
  assign_record(&img.data, area, layout_.record_length, keys_end(layout_));
  img.seqs = cur.seqs;
  img.seqs.resize(layout_.keys.size(), 0);
  bool duplicated = false;
  st = take_alt_values(area, prime, &cur, &img, &duplicated);
  if (!st.ok()) return st;
  if (img.data == cur.data && !session_->direct() && records_.count(prime) == 0) {
    // Rewritten as it stands: nothing to write.
    return status::kOk;
  }
  st = make_change(prime, std::move(img));
  if (!st.ok()) return st;
  return duplicated ? status::kDuplicateAlt : status::kOk;
}

Status FileStore::remove(const char* area) {
  std::string prime;
  Image cur, gone;
  Status st = changed_record(area, &prime, &cur, &gone.fresh);
  if (!st.ok()) return st;
  gone.removed = true;
  gone.data = std::move(cur.data);
  gone.seqs = std::move(cur.seqs);
  return make_change(prime, std::move(gone));
}

Status FileStore::put_progress(std::string_view name, std::string_view line) {
  progress_[std::string(name)] = {false, std::string(line)};
  session_->note_changed(this);
  if (session_->direct()) return make_change({}, {});
  return status::kOk;
}

Status FileStore::remove_progress(std::string_view name) {
  progress_[std::string(name)] = {true, {}};
  session_->note_changed(this);
  if (session_->direct()) return make_change({}, {});
  return status::kOk;
}

Status FileStore::get_progress(std::string_view name, std::string* line) {
  auto it = progress_.find(std::string(name));
  if (it != progress_.end()) {
    if (it->second.first) return status::kNotFound;
    *line = it->second.second;
    return status::kOk;
  }
  if (!entry_ || reset_) return status::kNotFound;
  Status st = session_->reading(entry_.get(), &error_);
  if (!st.ok()) return st;
  Connection* c = session_->sql(&st, &error_);
  sqlite3_stmt* s = c->get(Connection::kGetProgress);
  if (!s) return fail_sql("reading a progress record");
  sqlite3_bind_int64(s, 1, entry_->id);
  bind_text(s, 2, name);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) line->assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_reset(s);
  if (rc == SQLITE_ROW) return status::kOk;
  if (rc == SQLITE_DONE) return status::kNotFound;
  return fail_sql("reading a progress record");
}

Status FileStore::commit() {
  std::string why;
  Status st = session_->commit(&why);
  if (!st.ok()) error_ = why;
  return st;
}

void FileStore::rollback() { session_->rollback(); }

}  // namespace ips::files::store
