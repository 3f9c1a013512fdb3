// A request's session on a store and its files' pending changes
// (root_session.h): reads merged with the pending changes, the changes, and
// the commit that writes them in one transaction.
#include "platform/files/root_session.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>

#include "platform/files/durability.h"
#include "platform/files/file_stamps.h"
#include "platform/files/journal_flush.h"
#include "platform/files/record_locks.h"

namespace ips::files::store {

namespace {

using AltKey = std::pair<std::string, int64_t>;

bool forward(Seek how) { return how == Seek::After || how == Seek::AtOrAfter; }

// Whether the pair p answers a seek `how` from `from`.
bool beyond(Seek how, const AltKey& p, const AltKey& from) {
  switch (how) {
    case Seek::After: return p > from;
    case Seek::AtOrAfter: return p >= from;
    case Seek::Before: return p < from;
    case Seek::AtOrBefore: return p <= from;
  }
  return false;
}

std::string pack_seqs(const std::vector<int64_t>& seqs) {
  std::string out(seqs.size() * 8, '\0');
  for (size_t i = 0; i < seqs.size(); ++i) std::memcpy(out.data() + 8 * i, &seqs[i], 8);
  return out;
}

void unpack_seqs(const void* p, int n, size_t keys, std::vector<int64_t>* seqs) {
  seqs->assign(keys, 0);
  if (!p) return;
  const size_t have = std::min(keys, static_cast<size_t>(n) / 8);
  for (size_t i = 0; i < have; ++i) std::memcpy(&(*seqs)[i], static_cast<const char*>(p) + 8 * i, 8);
}

// Whether the last failure on `db` was for want of room: a full disk, a
// quota, or a file that may not grow.
bool no_room(sqlite3* db) {
  // A write the file refused (SQLite tells a write past the size a file may
  // have, or past a quota, as an I/O error of a write).
  if ((sqlite3_errcode(db) & 0xff) == SQLITE_FULL || sqlite3_extended_errcode(db) == SQLITE_IOERR_WRITE) return true;
  const int e = sqlite3_system_errno(db);
  return e == ENOSPC || e == EFBIG || e == EDQUOT;
}

bool any_duplicates(const FileSpec& l) {
  for (const KeySpec& k : l.keys)
    if (k.duplicates) return true;
  return false;
}

void bind_text(sqlite3_stmt* s, int n, std::string_view t) {
  sqlite3_bind_text(s, n, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}
void bind_blob(sqlite3_stmt* s, int n, std::string_view b) {
  sqlite3_bind_blob(s, n, b.data(), static_cast<int>(b.size()), SQLITE_STATIC);
}

}  // namespace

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
  sqlite3_stmt* b = c->get(Connection::kBegin);
  int rc = b ? sqlite3_step(b) : SQLITE_ERROR;
  if (b) sqlite3_reset(b);
  if (rc != SQLITE_DONE) {
    *error = std::string("starting a read: ") + sqlite3_errmsg(c->db);
    return status::kPermanent;
  }
  snap_ = true;
  return status::kOk;
}

uint64_t Session::read_stamp() { return snap_ ? snap_stamp_ : locks().stamp(); }

void Session::end_read() {
  for (FileStore* f : walkers_) f->end_walk();
  walkers_.clear();
  if (!snap_) return;
  snap_ = false;
  if (conn_ && !direct_txn_ && !sqlite3_get_autocommit(conn_->db)) {
    sqlite3_stmt* c = conn_->get(Connection::kCommit);
    if (c) {
      sqlite3_step(c);
      sqlite3_reset(c);
    }
    if (!sqlite3_get_autocommit(conn_->db)) sqlite3_exec(conn_->db, "ROLLBACK", nullptr, nullptr, nullptr);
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
  if (std::find(changed_.begin(), changed_.end(), f) == changed_.end()) changed_.push_back(f);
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
  if (sqlite3_exec(c->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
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

// The commit: one write transaction that brings every changed file to what
// the request leaves, then COMMIT.  The transaction waits for nothing but
// another request's commit (the store's writer), since every record the
// request changed is locked by it until it has committed (record_file.h),
// so that no one else's commit in between changes what it decided on.
// The change stamps of its files show a commit under way from before the
// writes until after the COMMIT (file_stamps.h).  With the durability
// "flushed" the request's answer waits for a flush of the journal that
// began after the COMMIT (journal_flush.h): its commits of the same moment
// share that flush with every other request's.
Status Session::commit(std::string* error) {
  if (direct_) {
    if (!direct_txn_) {
      changed_.clear();
      return status::kOk;
    }
    for (FileStore* f : walkers_) f->end_walk();
    walkers_.clear();
    direct_txn_ = false;
    int rc = sqlite3_exec(conn_->db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      *error = std::string("committing: ") + sqlite3_errmsg(conn_->db);
      sqlite3_exec(conn_->db, "ROLLBACK", nullptr, nullptr, nullptr);
      changed_.clear();
      return status::kPermanent;
    }
    changed_.clear();
    return status::kOk;
  }
  if (changed_.empty()) return status::kOk;
  end_read();
  std::vector<FileStamp> stamps;
  stamps.reserve(changed_.size());
  for (FileStore* f : changed_)
    if (f->entry()) stamps.emplace_back(f->entry()->identity);
  // The requests of this process take the store's writer in turn, queued
  // on a mutex (a program beside, through SQLite's own lock and its busy
  // wait), and write through the one connection that only commits write:
  // its pages stay in its cache from commit to commit, where a request's
  // own connection would read them anew after every other's commit.  The
  // writer is held for the writes and the COMMIT alone, no sync.
  Status st;
  Store::Writer writer(*store_, &st, error);
  Connection* c = writer.connection();
  if (!c) {
    rollback();
    return st;
  }
  for (FileStamp& s : stamps) s.before_commit();
  // A commit refused for room (a full disk, a store that may not grow)
  // folds the journal into the store and cuts it back, which gives back
  // the room of every commit folded, and is made once more.
  for (int attempt = 0;; ++attempt) {
    st = apply(*c, error);
    if (st.ok()) {
      sqlite3_stmt* done = c->get(Connection::kCommit);
      int rc = done ? sqlite3_step(done) : SQLITE_ERROR;
      if (done) sqlite3_reset(done);
      if (rc != SQLITE_DONE) {
        *error = std::string("committing: ") + sqlite3_errmsg(c->db);
        if (no_room(c->db)) *error += " (the disk is full)";
        st = status::kPermanent;
      }
    }
    if (st.ok()) break;
    const bool full = error->find("(the disk is full)") != std::string::npos;
    if (!sqlite3_get_autocommit(c->db)) sqlite3_exec(c->db, "ROLLBACK", nullptr, nullptr, nullptr);
    for (FileStore* f : changed_) f->undo_apply();
    if (full && attempt == 0 && writer.fold()) continue;
    writer.release();
    for (FileStamp& s : stamps) s.after_commit();
    rollback();
    return st;
  }
  // A journal past its bound is folded whole and cut back here, the writer
  // held, so that it stays bounded however steadily the writers go on and
  // whatever reads come and go (store_bounds in root_store.cpp).
  writer.fold_if_past_bound();
  writer.release();
  const uint64_t n = store_->next_commit();
  for (FileStore* f : changed_) f->after_commit(true, n);
  changed_.clear();
  for (FileStamp& s : stamps) s.after_commit();
  if (const std::shared_ptr<JournalFlush>& flush = store_->flush()) note_unflushed(flush, flush->note_commit());
  return status::kOk;
}

Status Session::apply(Connection& c, std::string* error) {
  sqlite3_stmt* b = c.get(Connection::kBeginWrite);
  int rc = b ? sqlite3_step(b) : SQLITE_ERROR;
  if (b) sqlite3_reset(b);
  if (rc != SQLITE_DONE) {
    *error = std::string("beginning the commit: ") + sqlite3_errmsg(c.db);
    return status::kPermanent;
  }
  std::vector<std::shared_ptr<FileEntry>> put;
  std::vector<std::string> gone;
  for (FileStore* f : changed_) {
    Status st = f->apply(c, &put, &gone, error);
    if (!st.ok()) return st;
  }
  // The catalogue learns of the files made or laid anew once they are
  // committed (after_commit); until then no one else sees them.
  return status::kOk;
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
  if (layout_.record_length != spec.record_length || encode_keys(layout_.keys) != encode_keys(spec.keys))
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
  alt_.assign(layout_.keys.size(), {});
  progress_.clear();
  ++changes_;
  session_->note_changed(this);
  if (session_->direct()) return make_change({}, {});
  return status::kOk;
}

// ---------------------------------------------------------------- reads

bool FileStore::read_row(sqlite3_stmt* st, int k, AltKey* pos, Image* img, bool* hide) {
  const void* v = sqlite3_column_blob(st, 0);
  const int vn = sqlite3_column_bytes(st, 0);
  pos->first.assign(static_cast<const char*>(v ? v : ""), static_cast<size_t>(vn));
  pos->second = sqlite3_column_int64(st, 1);
  const void* d = sqlite3_column_blob(st, 2);
  const int dn = sqlite3_column_bytes(st, 2);
  img->removed = false;
  img->data.assign(static_cast<const char*>(d ? d : ""), static_cast<size_t>(dn));
  if (img->data.size() != layout_.record_length) img->data.resize(layout_.record_length, ' ');
  unpack_seqs(sqlite3_column_blob(st, 3), sqlite3_column_bytes(st, 3), layout_.keys.size(), &img->seqs);
  if (k == 0) {
    *hide = hidden(pos->first);
  } else {
    const KeySpec& p = key_spec(0);
    *hide = reset_ || (!records_.empty() && records_.count(img->data.substr(p.offset, p.length)) > 0);
  }
  return true;
}

Status FileStore::store_find_prime(const std::string& prime, Image* out, bool* found, int64_t* id) {
  *found = false;
  if (!entry_) return status::kOk;
  Status st = session_->reading(entry_.get(), &error_);
  if (!st.ok()) return st;
  Connection* c = session_->conn(&st, &error_);
  sqlite3_stmt* s = c->get(Connection::kFindPrime);
  if (!s) return fail_sql("reading a record");
  sqlite3_bind_int64(s, 1, entry_->id);
  bind_blob(s, 2, prime);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    *found = true;
    if (id) *id = sqlite3_column_int64(s, 0);
    const void* d = sqlite3_column_blob(s, 1);
    const int dn = sqlite3_column_bytes(s, 1);
    out->removed = false;
    out->data.assign(static_cast<const char*>(d ? d : ""), static_cast<size_t>(dn));
    if (out->data.size() != layout_.record_length) out->data.resize(layout_.record_length, ' ');
    unpack_seqs(sqlite3_column_blob(s, 2), sqlite3_column_bytes(s, 2), layout_.keys.size(), &out->seqs);
  }
  sqlite3_reset(s);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail_sql("reading a record");
  return status::kOk;
}

void FileStore::end_walk() {
  if (!walk_) return;
  Status st;
  std::string e;
  if (Connection* c = session_->conn(&st, &e)) c->give_back_walk(walk_how_, walk_);
  walk_ = nullptr;
  walk_row_ = false;
}

// A walk is a seek statement left standing on the first row it has not
// passed (walk_pos_): every row of its key beyond walk_lo_ (excluded or not)
// that comes before walk_pos_ is none, since the statement gives the rows
// in order.  A later seek in the same direction whose answer can only be
// such a row is answered from there, by steps of the statement, instead of
// a new search: a read next after a read is one step.  Rows that pending
// changes hide are passed over.
Status FileStore::store_seek(int k, Seek how, const std::string& v, int64_t s, AltKey* pos, const Image** img,
                             bool* found) {
  *found = false;
  if (!entry_ || reset_) return status::kOk;
  Status st = session_->reading(entry_.get(), &error_);
  if (!st.ok()) return st;
  const AltKey from(v, s);
  const int how_i = static_cast<int>(how);
  const bool fwd = forward(how);
  const bool strict = how == Seek::After || how == Seek::Before;
  bool reuse = false;
  if (walk_ && walk_key_ == k && forward(static_cast<Seek>(walk_how_)) == fwd) {
    // The rows the seek asks for all lie among those the walk gives.
    if (fwd) reuse = strict || !walk_lo_excl_ ? from >= walk_lo_ : from > walk_lo_;
    else reuse = strict || !walk_lo_excl_ ? from <= walk_lo_ : from < walk_lo_;
  }
  Connection* c = session_->conn(&st, &error_);
  if (!c) return st;
  if (!reuse) {
    end_walk();
    walk_ = c->take_walk(how_i);
    if (!walk_) return fail_sql("preparing a read");
    walk_how_ = how_i;
    walk_key_ = k;
    walk_lo_ = from;
    walk_lo_excl_ = strict;
    sqlite3_bind_int64(walk_, 1, entry_->id);
    sqlite3_bind_int(walk_, 2, k);
    walk_value_ = v;  // bound without a copy: kept as long as the statement runs
    bind_blob(walk_, 3, walk_value_);
    sqlite3_bind_int64(walk_, 4, s);
    session_->add_walker(this);
    walk_row_ = false;
    walk_started_ = false;
  }
  for (;;) {
    if (walk_started_ && !walk_row_) return status::kOk;  // at the key's end
    if (walk_started_ && beyond(how, walk_pos_, from)) {
      bool hide = false;
      if (k == 0) {
        hide = hidden(walk_pos_.first);
      } else {
        const KeySpec& p = key_spec(0);
        hide = reset_ || (!records_.empty() && records_.count(walk_img_.data.substr(p.offset, p.length)) > 0);
      }
      if (!hide) {
        *pos = walk_pos_;
        *img = &walk_img_;
        *found = true;
        return status::kOk;
      }
    }
    if (walk_started_) {
      walk_lo_ = walk_pos_;  // passed
      walk_lo_excl_ = true;
    }
    int rc = sqlite3_step(walk_);
    walk_started_ = true;
    if (rc == SQLITE_DONE) {
      walk_row_ = false;
      return status::kOk;
    }
    if (rc != SQLITE_ROW) {
      end_walk();
      return fail_sql("reading a record");
    }
    bool hide = false;
    read_row(walk_, k, &walk_pos_, &walk_img_, &hide);
    walk_row_ = true;
  }
}

bool FileStore::pending_seek(int k, Seek how, const std::string& v, int64_t s, AltKey* pos, const Image** img) const {
  const AltKey from(v, s);
  if (k == 0) {
    if (records_.empty()) return false;
    // A prime key's pair is (value, 0).
    if (forward(how)) {
      auto it = records_.lower_bound(v);
      for (; it != records_.end(); ++it) {
        if (it->second.removed || !beyond(how, AltKey(it->first, 0), from)) continue;
        *pos = AltKey(it->first, 0);
        *img = &it->second;
        return true;
      }
    } else {
      auto it = records_.upper_bound(v);
      while (it != records_.begin()) {
        --it;
        if (it->second.removed || !beyond(how, AltKey(it->first, 0), from)) continue;
        *pos = AltKey(it->first, 0);
        *img = &it->second;
        return true;
      }
    }
    return false;
  }
  const auto& m = alt_[static_cast<size_t>(k)];
  if (m.empty()) return false;
  std::map<AltKey, std::string>::const_iterator it;
  if (forward(how)) {
    it = how == Seek::After ? m.upper_bound(from) : m.lower_bound(from);
    if (it == m.end()) return false;
  } else {
    it = how == Seek::Before ? m.lower_bound(from) : m.upper_bound(from);
    if (it == m.begin()) return false;
    --it;
  }
  *pos = it->first;
  *img = &records_.at(it->second);
  return true;
}

Status FileStore::merged_seek(int k, Seek how, const std::string& v, int64_t s, AltKey* pos, const Image** out,
                              bool* found) {
  AltKey dpos;
  const Image* dimg = nullptr;
  bool dfound = false;
  Status st = store_seek(k, how, v, s, &dpos, &dimg, &dfound);
  if (!st.ok()) return st;
  AltKey ppos;
  const Image* pimg = nullptr;
  const bool pfound = pending_seek(k, how, v, s, &ppos, &pimg);
  const bool take_pending = pfound && (!dfound || (forward(how) ? ppos < dpos : ppos > dpos));
  *found = dfound || pfound;
  if (take_pending) {
    *pos = std::move(ppos);
    *out = pimg;
  } else if (dfound) {
    *pos = std::move(dpos);
    *out = dimg;
  }
  return status::kOk;
}

Status FileStore::current(const std::string& prime, Image* out, bool* found) {
  auto it = records_.find(prime);
  if (it != records_.end()) {
    *found = !it->second.removed;
    if (*found) *out = it->second;
    return status::kOk;
  }
  if (reset_) {
    *found = false;
    return status::kOk;
  }
  return store_find_prime(prime, out, found);
}

Status FileStore::find(int key, const char* value, char* area, int64_t* seq) {
  error_.clear();
  const KeySpec& ks = key_spec(key);
  std::string v(value, ks.length);
  if (key == 0) {
    *seq = 0;
    auto it = records_.find(v);
    if (it != records_.end()) {
      if (it->second.removed) return status::kNotFound;
      std::memcpy(area, it->second.data.data(), layout_.record_length);
      return status::kOk;
    }
    if (reset_ || !entry_) return status::kNotFound;
    // Straight from the store into the area.
    Status st = session_->reading(entry_.get(), &error_);
    if (!st.ok()) return st;
    Connection* c = session_->conn(&st, &error_);
    if (!c) return st;
    sqlite3_stmt* q = c->get(Connection::kFindPrime);
    if (!q) return fail_sql("reading a record");
    sqlite3_bind_int64(q, 1, entry_->id);
    bind_blob(q, 2, v);
    int rc = sqlite3_step(q);
    if (rc == SQLITE_ROW) {
      const void* d = sqlite3_column_blob(q, 1);
      const size_t n = std::min<size_t>(static_cast<size_t>(sqlite3_column_bytes(q, 1)), layout_.record_length);
      if (n) std::memcpy(area, d, n);
      if (n < layout_.record_length) std::memset(area + n, ' ', layout_.record_length - n);
    }
    sqlite3_reset(q);
    if (rc == SQLITE_ROW) return status::kOk;
    if (rc == SQLITE_DONE) return status::kNotFound;
    return fail_sql("reading a record");
  }
  AltKey pos;
  const Image* img = nullptr;
  bool found = false;
  Status st = merged_seek(key, Seek::AtOrAfter, v, kSeqLowest, &pos, &img, &found);
  if (!st.ok()) return st;
  if (!found || pos.first != v) return status::kNotFound;
  std::memcpy(area, img->data.data(), layout_.record_length);
  *seq = pos.second;
  return status::kOk;
}

Status FileStore::seek(int key, Seek how, const char* value, int64_t seq, char* area, int64_t* seq_out) {
  error_.clear();
  AltKey pos;
  const Image* img = nullptr;
  bool found = false;
  Status st = merged_seek(key, how, std::string(value, key_spec(key).length), seq, &pos, &img, &found);
  if (!st.ok()) return st;
  if (!found) return status::kNotFound;
  std::memcpy(area, img->data.data(), layout_.record_length);
  *seq_out = pos.second;
  return status::kOk;
}

Status FileStore::equal_follows(int key, bool fwd, const char* value, int64_t seq, bool* found_out) {
  error_.clear();
  *found_out = false;
  if (key == 0 || !key_spec(key).duplicates) return status::kOk;
  AltKey pos;
  const Image* img = nullptr;
  bool found = false;
  std::string v(value, key_spec(key).length);
  Status st = merged_seek(key, fwd ? Seek::After : Seek::Before, v, seq, &pos, &img, &found);
  if (!st.ok()) return st;
  *found_out = found && pos.first == v;
  return status::kOk;
}

// ---------------------------------------------------------------- changes

Status FileStore::value_taken(int k, const std::string& v, const std::string& prime, bool* taken) {
  *taken = false;
  // The pending records first: a record of the request with that value.
  const auto& m = alt_[static_cast<size_t>(k)];
  for (auto it = m.lower_bound(AltKey(v, kSeqLowest)); it != m.end() && it->first.first == v; ++it)
    if (it->second != prime) {
      *taken = true;
      return status::kOk;
    }
  if (!entry_ || reset_) return status::kOk;
  // Then the store's, by the prime keys of its records of that value: one
  // that no pending change hides, other than `prime`, takes it.
  Status st = session_->reading(entry_.get(), &error_);
  if (!st.ok()) return st;
  Connection* c = session_->conn(&st, &error_);
  if (!c) return st;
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
  Connection* c = session_->conn(&st, &error_);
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
    if (!img.removed) add_alt(prime, img);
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
  img.data.assign(area, layout_.record_length);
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
    Status st = value_taken(static_cast<int>(k), value_of(area, static_cast<int>(k)), prime, &taken);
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
  img.data.assign(area, layout_.record_length);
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
  Connection* c = session_->conn(&st, &error_);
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

// ---------------------------------------------------------------- the commit's writes

namespace {

int step_done(sqlite3_stmt* s) {
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  return rc;
}

}  // namespace

Status FileStore::apply(Connection& c, std::vector<std::shared_ptr<FileEntry>>* put, std::vector<std::string>* gone,
                        std::string* error) {
  (void)gone;
  sqlite3* db = c.db;
  auto sql_fail = [&](const char* what) {
    *error = path_ + ": " + what + ": " + sqlite3_errmsg(db);
    if (no_room(db)) *error += " (the disk is full)";
    return status::kPermanent;
  };
  const std::string keys_text = encode_keys(layout_.keys);
  int64_t id = entry_ ? entry_->id : 0;
  std::shared_ptr<FileEntry> fresh;  // the entry the commit leaves, when it is a new one
  if (made_ || relayout_) {
    // Another request may have made the file since this one found it missing.
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT id, record_length, keys FROM ips_files WHERE name = ?1", -1, &s, nullptr) !=
        SQLITE_OK)
      return sql_fail("looking the file up");
    bind_text(s, 1, name_);
    int64_t found_id = 0;
    uint32_t found_len = 0;
    std::string found_keys;
    if (sqlite3_step(s) == SQLITE_ROW) {
      found_id = sqlite3_column_int64(s, 0);
      found_len = static_cast<uint32_t>(sqlite3_column_int64(s, 1));
      found_keys = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
    }
    sqlite3_finalize(s);
    if (found_id != 0 && !reset_ && (found_len != layout_.record_length || found_keys != keys_text)) {
      *error = path_ + ": the file was made meanwhile with another layout";
      return status::kAttributes;
    }
    if (found_id == 0) {
      if (sqlite3_prepare_v2(db, "INSERT INTO ips_files(name, path, record_length, keys) VALUES (?1, ?2, ?3, ?4)", -1,
                             &s, nullptr) != SQLITE_OK)
        return sql_fail("making the file");
      bind_text(s, 1, name_);
      bind_text(s, 2, path_);
      sqlite3_bind_int64(s, 3, layout_.record_length);
      bind_text(s, 4, keys_text);
      int rc = sqlite3_step(s);
      sqlite3_finalize(s);
      if (rc != SQLITE_DONE) return sql_fail("making the file");
      id = sqlite3_last_insert_rowid(db);
    } else {
      id = found_id;
      if (found_len != layout_.record_length || found_keys != keys_text) {
        if (sqlite3_prepare_v2(db, "UPDATE ips_files SET record_length = ?2, keys = ?3 WHERE id = ?1", -1, &s,
                               nullptr) != SQLITE_OK)
          return sql_fail("laying the file out anew");
        sqlite3_bind_int64(s, 1, id);
        sqlite3_bind_int64(s, 2, layout_.record_length);
        bind_text(s, 3, keys_text);
        int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) return sql_fail("laying the file out anew");
      }
    }
    // The process's entry of the file when it knows it already (made by
    // another request meanwhile): one entry a file, one counter of its
    // sequences.
    std::shared_ptr<FileEntry> known_entry = session_->store().find(name_);
    if (known_entry && known_entry->id == id && known_entry->record_length == layout_.record_length &&
        known_entry->keys_text == keys_text && known_entry != entry_) {
      fresh = known_entry;
    } else if (!entry_ || entry_->id != id || relayout_ || found_len != layout_.record_length ||
               found_keys != keys_text) {
      fresh = std::make_shared<FileEntry>();
      fresh->id = id;
      fresh->name = name_;
      fresh->path = path_;
      fresh->record_length = layout_.record_length;
      fresh->keys_text = keys_text;
      fresh->keys = layout_.keys;
    }
  }
  if (reset_ && id != 0) {
    const std::string f = std::to_string(id);
    const std::string lo = std::to_string(id << kIdShift), hi = std::to_string(((id + 1) << kIdShift) - 1);
    const std::string sql = "DELETE FROM ips_keys WHERE file = " + f + "; DELETE FROM ips_records WHERE id BETWEEN " +
                            lo + " AND " + hi + "; DELETE FROM ips_progress WHERE file = " + f + ";";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return sql_fail("emptying the file");
  }
  // The sequences this request gave: a store written by another program
  // since this one last read or wrote the file's next sequence may hold
  // some of them already; they are then moved past what it holds, in order.
  int64_t stored_next = 1, shift = 0;
  const bool dups = any_duplicates(layout_);
  if (dups && !new_seqs_.empty()) {
    sqlite3_stmt* s = c.get(Connection::kFileNextSeq);
    if (!s) return sql_fail("reading the file's sequence");
    sqlite3_bind_int64(s, 1, id);
    if (sqlite3_step(s) == SQLITE_ROW) stored_next = sqlite3_column_int64(s, 0);
    sqlite3_reset(s);
    // The process's entry of the file, whose counter gave the sequences
    // (none for a file the request made: it numbered its own from 1).
    FileEntry* counter = fresh ? fresh.get() : entry_.get();
    const int64_t least = *std::min_element(new_seqs_.begin(), new_seqs_.end());
    const int64_t most = *std::max_element(new_seqs_.begin(), new_seqs_.end());
    std::unique_lock<std::mutex> l;
    int64_t known = 0;
    if (counter) {
      l = std::unique_lock<std::mutex>(counter->seq_mutex);
      known = counter->stored_next_seq;
    }
    // Sequences that the store may hold already: a file made here numbered
    // its own, and another program may have written the file since this
    // one last read or wrote its next sequence.  They move past both what
    // the store holds and what this process's counter gave out, in order.
    const bool foreign = made_ ? !reset_ || entry_ == nullptr : (!reset_ && stored_next != known);
    if (foreign) {
      int64_t base = stored_next;
      if (counter) base = std::max(base, counter->next_seq);
      if (least < base) {
        shift = base - least;
        if (counter) counter->next_seq = std::max(counter->next_seq, most + shift + 1);
      }
    }
    // What another program gave is never given by this one.
    if (counter) counter->next_seq = std::max(counter->next_seq, stored_next);
  }
  // Record ids: the next after the file's highest.
  int64_t next_id = 0;
  auto take_id = [&](int64_t* out) -> bool {
    if (next_id == 0) {
      sqlite3_stmt* s = c.get(Connection::kMaxId);
      if (!s) return false;
      sqlite3_bind_int64(s, 1, id << kIdShift);
      sqlite3_bind_int64(s, 2, ((id + 1) << kIdShift) - 1);
      int64_t most = 0;
      if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL) most = sqlite3_column_int64(s, 0);
      sqlite3_reset(s);
      next_id = std::max(most, id << kIdShift) + 1;
    }
    *out = next_id++;
    return true;
  };
  sqlite3_stmt* find = c.get(Connection::kRecordId);
  sqlite3_stmt* ins_rec = c.get(Connection::kInsertRecord);
  sqlite3_stmt* upd_rec = c.get(Connection::kUpdateRecord);
  sqlite3_stmt* del_rec = c.get(Connection::kDeleteRecord);
  sqlite3_stmt* ins_key = c.get(Connection::kInsertKey);
  sqlite3_stmt* del_key = c.get(Connection::kDeleteKey);
  if (!find || !ins_rec || !upd_rec || !del_rec || !ins_key || !del_key) return sql_fail("preparing the commit");
  auto key_row = [&](sqlite3_stmt* s, size_t k, const std::string& data, int64_t seq, int64_t rid) {
    const KeySpec& ks = layout_.keys[k];
    sqlite3_bind_int64(s, 1, id);
    sqlite3_bind_int(s, 2, static_cast<int>(k));
    sqlite3_bind_blob(s, 3, data.data() + ks.offset, static_cast<int>(ks.length), SQLITE_STATIC);
    sqlite3_bind_int64(s, 4, seq);
    if (rid) sqlite3_bind_int64(s, 5, rid);
    return step_done(s);
  };
  // A key with duplicates whose sequence another program gave meanwhile (a
  // load beside the host) takes the next of this process's counter, past
  // what the store holds, and the record's row keeps it.
  bool reseq = false;
  auto put_key = [&](size_t k, Image& img, int64_t rid) {
    int rc = key_row(ins_key, k, img.data, k == 0 ? 0 : img.seqs[k], rid);
    for (int tries = 0; (rc & 0xff) == SQLITE_CONSTRAINT && k > 0 && layout_.keys[k].duplicates && tries < 16; ++tries) {
      FileEntry* counter = fresh ? fresh.get() : entry_.get();
      int64_t next = std::max(stored_next, img.seqs[k] + 1);
      if (counter) {
        std::lock_guard<std::mutex> l(counter->seq_mutex);
        counter->next_seq = std::max(counter->next_seq, next);
        next = counter->next_seq++;
      }
      img.seqs[k] = next;
      stored_next = std::max(stored_next, next + 1);
      reseq = true;
      rc = key_row(ins_key, k, img.data, img.seqs[k], rid);
    }
    return rc;
  };
  auto keep_seqs = [&](const Image& img, int64_t rid) {
    if (!reseq) return SQLITE_DONE;
    reseq = false;
    const std::string packed = pack_seqs(img.seqs);
    sqlite3_bind_int64(upd_rec, 1, rid);
    bind_blob(upd_rec, 2, img.data);
    bind_blob(upd_rec, 3, packed);
    return step_done(upd_rec);
  };
  // Two passes over the records, so that a key value a record gives up
  // (removed, or rewritten with another value of a key without duplicates)
  // is free before any record of the commit takes it, whatever their order:
  // first every removal and every key a rewrite moves from, then the rows
  // the commit leaves.
  struct Stored {
    int64_t rid = 0;
    std::string old;
    std::vector<int64_t> old_seqs;
  };
  std::vector<Stored> stored(records_.size());
  int64_t most_seq = 0;
  size_t at = 0;
  for (auto& [prime, img] : records_) {
    Stored& was = stored[at++];
    if (shift != 0 && !img.removed)
      for (size_t k = 1; k < img.seqs.size(); ++k)
        if (img.seqs[k] != 0 && std::find(new_seqs_.begin(), new_seqs_.end(), img.seqs[k]) != new_seqs_.end())
          img.seqs[k] += shift;
    for (int64_t q : img.seqs) most_seq = std::max(most_seq, q);
    // The record as the store holds it now.
    if (!reset_ && !img.fresh) {
      sqlite3_bind_int64(find, 1, id);
      bind_blob(find, 2, prime);
      int rc = sqlite3_step(find);
      if (rc == SQLITE_ROW) {
        was.rid = sqlite3_column_int64(find, 0);
        const void* d = sqlite3_column_blob(find, 1);
        was.old.assign(static_cast<const char*>(d ? d : ""), static_cast<size_t>(sqlite3_column_bytes(find, 1)));
        unpack_seqs(sqlite3_column_blob(find, 2), sqlite3_column_bytes(find, 2), layout_.keys.size(), &was.old_seqs);
      }
      sqlite3_reset(find);
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) return sql_fail("reading a record");
    }
    if (was.rid == 0) continue;
    if (was.old.size() < layout_.record_length) was.old.resize(layout_.record_length, ' ');
    if (was.old_seqs.size() < layout_.keys.size()) was.old_seqs.resize(layout_.keys.size(), 0);
    if (img.removed) {
      for (size_t k = 0; k < layout_.keys.size(); ++k)
        if (key_row(del_key, k, was.old, k == 0 ? 0 : was.old_seqs[k], 0) != SQLITE_DONE) return sql_fail("deleting a key");
      sqlite3_bind_int64(del_rec, 1, was.rid);
      if (step_done(del_rec) != SQLITE_DONE) return sql_fail("deleting a record");
      continue;
    }
    for (size_t k = 1; k < layout_.keys.size(); ++k) {
      const KeySpec& ks = layout_.keys[k];
      if (was.old.compare(ks.offset, ks.length, img.data, ks.offset, ks.length) == 0 && was.old_seqs[k] == img.seqs[k])
        continue;
      if (key_row(del_key, k, was.old, was.old_seqs[k], 0) != SQLITE_DONE) return sql_fail("moving a key");
    }
  }
  at = 0;
  for (auto& [prime, img] : records_) {
    Stored& was = stored[at++];
    if (img.removed) continue;
    const std::string seqs = dups ? pack_seqs(img.seqs) : std::string();
    int64_t rid = was.rid;
    if (rid != 0) {
      sqlite3_bind_int64(upd_rec, 1, rid);
      bind_blob(upd_rec, 2, img.data);
      if (dups) bind_blob(upd_rec, 3, seqs);
      else sqlite3_bind_null(upd_rec, 3);
      if (step_done(upd_rec) != SQLITE_DONE) return sql_fail("rewriting a record");
      for (size_t k = 1; k < layout_.keys.size(); ++k) {
        const KeySpec& ks = layout_.keys[k];
        if (was.old.compare(ks.offset, ks.length, img.data, ks.offset, ks.length) == 0 && was.old_seqs[k] == img.seqs[k])
          continue;
        int rc = put_key(k, img, rid);
        if (rc != SQLITE_DONE) {
          if ((rc & 0xff) == SQLITE_CONSTRAINT) {
            *error = path_ + ": an alternate key without duplicates was taken by another program meanwhile";
            return status::kPermanent;
          }
          return sql_fail("moving a key");
        }
      }
      if (keep_seqs(img, rid) != SQLITE_DONE) return sql_fail("rewriting a record");
      for (int64_t q : img.seqs) most_seq = std::max(most_seq, q);
      continue;
    }
    if (!take_id(&rid)) return sql_fail("numbering a record");
    sqlite3_bind_int64(ins_rec, 1, rid);
    bind_blob(ins_rec, 2, img.data);
    if (dups) bind_blob(ins_rec, 3, seqs);
    else sqlite3_bind_null(ins_rec, 3);
    if (step_done(ins_rec) != SQLITE_DONE) return sql_fail("writing a record");
    for (size_t k = 0; k < layout_.keys.size(); ++k) {
      int rc = put_key(k, img, rid);
      if (rc != SQLITE_DONE) {
        if ((rc & 0xff) == SQLITE_CONSTRAINT) {
          *error = path_ + ": a key without duplicates was taken by another program meanwhile";
          return status::kPermanent;
        }
        return sql_fail("writing a key");
      }
    }
    if (keep_seqs(img, rid) != SQLITE_DONE) return sql_fail("writing a record");
    for (int64_t q : img.seqs) most_seq = std::max(most_seq, q);
  }
  for (const auto& [pname, p] : progress_) {
    sqlite3_stmt* s = c.get(p.first ? Connection::kDeleteProgress : Connection::kPutProgress);
    if (!s) return sql_fail("preparing a progress record");
    sqlite3_bind_int64(s, 1, id);
    bind_text(s, 2, pname);
    if (!p.first) bind_text(s, 3, p.second);
    if (step_done(s) != SQLITE_DONE) return sql_fail("writing a progress record");
  }
  // The next sequence moves only past sequences this commit gave (what it
  // kept of the records' own was below it already), never back.
  if (dups && !new_seqs_.empty() && most_seq >= stored_next) {
    sqlite3_stmt* s = c.get(Connection::kSetNextSeq);
    if (!s) return sql_fail("keeping the file's sequence");
    sqlite3_bind_int64(s, 1, id);
    sqlite3_bind_int64(s, 2, most_seq + 1);
    if (step_done(s) != SQLITE_DONE) return sql_fail("keeping the file's sequence");
    committed_next_seq_ = most_seq + 1;
  } else {
    committed_next_seq_ = dups && !new_seqs_.empty() ? stored_next : 0;
  }
  // What the store holds of the next sequence is kept in the process's
  // entry while this transaction holds the store's writer, so that the next
  // commit of the file, of whichever request, compares with it; a commit
  // that then fails puts it back.
  seq_entry_ = fresh ? fresh : entry_;
  if (seq_entry_ && committed_next_seq_ > 0) {
    std::lock_guard<std::mutex> l(seq_entry_->seq_mutex);
    kept_next_seq_ = seq_entry_->stored_next_seq;
    seq_entry_->stored_next_seq = committed_next_seq_;
    if (seq_entry_->next_seq != 0 && seq_entry_->next_seq < committed_next_seq_)
      seq_entry_->next_seq = committed_next_seq_;
  } else {
    seq_entry_.reset();
  }
  if (fresh) put->push_back(fresh);
  pending_entry_ = fresh;

  return status::kOk;
}

void FileStore::undo_apply() {
  if (seq_entry_) {
    std::lock_guard<std::mutex> l(seq_entry_->seq_mutex);
    if (seq_entry_->stored_next_seq == committed_next_seq_) seq_entry_->stored_next_seq = kept_next_seq_;
  }
  seq_entry_.reset();
  pending_entry_.reset();
  committed_next_seq_ = 0;
}

void FileStore::after_commit(bool ok, uint64_t number) {
  end_walk();
  if (ok) {
    if (pending_entry_) {
      if (entry_ && entry_ != pending_entry_) pending_entry_->last_commit.store(entry_->last_commit.load());
      entry_ = std::move(pending_entry_);
      session_->store().catalogue_changed({entry_}, {});
    }
    if (entry_ && number) entry_->last_commit.store(number, std::memory_order_release);
  } else {
    if (seq_entry_) {
      std::lock_guard<std::mutex> l(seq_entry_->seq_mutex);
      if (seq_entry_->stored_next_seq == committed_next_seq_) seq_entry_->stored_next_seq = kept_next_seq_;
    }
    pending_entry_.reset();
    if (entry_) {
      layout_.record_length = entry_->record_length;
      layout_.keys = entry_->keys;
    } else {
      layout_ = FileSpec{};
    }
  }
  made_ = false;
  reset_ = false;
  relayout_ = false;
  changes_ = 0;
  records_.clear();
  for (auto& m : alt_) m.clear();
  alt_.resize(layout_.keys.size());
  progress_.clear();
  new_seqs_.clear();
  committed_next_seq_ = 0;
  seq_entry_.reset();
}

}  // namespace ips::files::store
