// The commit of a request's session (root_session.h): its one transaction
// through the store's writer, and the writes of each file's pending changes
// in it (rows, keys and progress records), undone when that fails, and the
// file's state after it.
#include "platform/files/root_session.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>

#include "platform/common/log.h"
#include "platform/files/durability.h"
#include "platform/files/file_stamps.h"
#include "platform/files/journal_flush.h"
#include "platform/files/record_locks.h"
#include "platform/files/root_session_parts.h"
#include "platform/files/root_store_parts.h"
#include "platform/files/short_run.h"

namespace ips::files::store {

using namespace session_parts;

// ---------------------------------------------------------------- the session's commit

namespace {
// The cache of every connection of the store, the writer's among them (the
// store's connections are opened with it, Store::open_connection), and the
// most a commit grows the writer's to.  SQLite goes over every page a
// connection's cache holds at each of its commits, so that a cache kept
// large would cost every small commit after a large one; a large commit (a
// load's step of long records) has the writer's cache grown to hold its
// pages while it writes, so that it neither spills them to the journal
// before its COMMIT nor reads back those it spilled, and given back after.
constexpr int64_t kCacheKiB = 8192;
constexpr int64_t kMostCacheKiB = 65536;

class GrownCache {
 public:
  GrownCache(sqlite3* db, uint64_t bytes) : db_(bytes / 1024 > static_cast<uint64_t>(kCacheKiB) ? db : nullptr) {
    if (db_) set(std::min<int64_t>(kMostCacheKiB, static_cast<int64_t>(bytes / 1024) * 5 / 4));
  }
  ~GrownCache() { give_back(); }
  // Before the writer is let go: no other commit's connection then.
  void give_back() {
    if (db_) set(kCacheKiB);
    db_ = nullptr;
  }
  GrownCache(const GrownCache&) = delete;
  GrownCache& operator=(const GrownCache&) = delete;

 private:
  void set(int64_t kib) {
    const std::string pragma = "PRAGMA cache_size = -" + std::to_string(kib);
    sqlite3_exec(db_, pragma.c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3* db_;
};
}  // namespace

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
  // A commit whose stamps were mapped anew while it was being written (the
  // stamps file removed, replaced or damaged meanwhile) is made again under
  // the new ones, its changes still pending: twice more at most.
  for (int attempt = 0;; ++attempt) {
    may_retry_ = attempt < 2;
    retry_ = false;
    Status st = commit_once(error);
    if (!retry_) return st;
  }
}

bool Session::again_under_new_stamps(const std::string& error) {
  if (!store_->stamps_moved(commit_stamps_)) return false;
  if (may_retry_) {
    retry_ = true;
    return true;
  }
  log::line("a commit to the data root's store is not made: " + error);
  return false;
}

Status Session::commit_once(std::string* error) {
  // The words of the commit's stamps, moved until committed() has ended.
  WordsHold hold;
  // A commit that no other program could see is not made (stamps_for_commit).
  if (Status seen = store_->stamps_for_commit(error); !seen.ok()) {
    rollback();
    return seen;
  }
  commit_stamps_ = store_->stamps();
  std::vector<FileStamp> stamps;
  stamps.reserve(changed_.size());
  for (FileStore* f : changed_)
    if (f->entry()) stamps.push_back(store_->file_stamp(f->entry()->identity));
  // The store's own word, which tells a read whether its snapshot is still
  // the store as it stands (kept_reads.h).
  stamps.push_back(store_->stamp());
  // The requests of this process take the store's writer in turn, queued
  // on a mutex (a program beside, through SQLite's own lock and its busy
  // wait), and write through the one connection that only commits write:
  // its pages stay in its cache from commit to commit, where a request's
  // own connection would read them anew after every other's commit.  The
  // writer is held for the writes and the COMMIT alone, no sync.
  // A request that commits again and again (batch work that keeps each of
  // its steps) writes its small commits through its own connection: the
  // pages it reads stay in that connection's cache from commit to commit,
  // where after a commit through the writer's connection its next read
  // would find the store changed and read every page anew.  Its first
  // commit, and a large one (a load's step), go through the writer's.
  // A request that runs short waits for another's commit to the end of its
  // time at most, then is moved before its own (short_run.h), as it is where
  // the journal's fold falls to this commit (fold_if_past_bound), which
  // waits for others' reads.
  uint64_t bytes = 0;
  for (FileStore* f : changed_) bytes += f->pending_bytes();
  const bool own = commits_ > 0 && bytes <= kOwnCommitBytes;
  if (!own && shares_commit(bytes)) return commit_in_turn(stamps, bytes, error);
  Status st;
  std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max();
  const bool short_run = runs_short() && short_run_bound(&until);
  Store::Writer writer(*store_, &st, error, short_run ? &until : nullptr);
  if (short_run && (!writer.held() || writer.fold_due()) && moves_before_lasting_change()) {
    if (writer.held()) *error = "the store's journal is to be folded in by this commit";
    writer.release();
    rollback();
    return status::kMoved;
  }
  Connection* c = own && writer.connection() ? conn(&st, error) : writer.connection();
  if (!c) {
    rollback();
    return st;
  }
  GrownCache cache(c == writer.connection() ? c->db : nullptr, bytes);
  for (FileStamp& s : stamps) s.before_commit();
  st = write(*c, writer, error);
  if (!st.ok()) {
    cache.give_back();
    writer.release();
    for (FileStamp& s : stamps) s.after_commit();
    // Moved, it is made again from its start, never here.
    if (st != status::kMoved && again_under_new_stamps(*error)) return st;
    rollback();
    return st;
  }
  // A journal past its bound is folded whole and begun again here, the writer
  // held, so that it stays bounded however steadily the writers go on and
  // whatever reads come and go (store_bounds in root_store.cpp).  Not on
  // the web server's thread: a short run whose commit the fold fell to was
  // moved before it, and one that finds it due only now leaves it to the
  // next commit on a worker, or to the checkpoint thread.
  if (!in_short_run()) writer.fold_if_past_bound(*c);
  cache.give_back();
  writer.release();
  return committed(stamps, error);
}

Status Session::write(Connection& c, Store::Writer& writer, std::string* error) {
  // A commit refused for room (a full disk, a store that may not grow)
  // folds the journal into the store and cuts it back, which gives back
  // the room of every commit folded, and is made once more.
  for (int attempt = 0;; ++attempt) {
    Status st = apply(c, error);
    if (st.ok()) {
      commit_held();
      if (JournalFlush::counted(store_->flush().get(), [&] { return c.run(Connection::kCommit); }) != SQLITE_DONE) {
        *error = std::string("committing: ") + sqlite3_errmsg(c.db);
        if (no_room(c.db)) *error += " (the disk is full)";
        st = status::kPermanent;
      }
    }
    if (st.ok()) {
      // Committed: a short run's answer goes out where it runs (short_run.h).
      settle_short_run();
      return st;
    }
    const bool full = error->find("(the disk is full)") != std::string::npos;
    c.roll_back();
    for (FileStore* f : changed_) f->undo_apply();
    if (st == status::kMoved) return st;
    // The room is made by a fold, which waits for others' reads: a short
    // run, nothing of it committed, is moved first.
    if (full && attempt == 0 && moves_before_lasting_change()) return status::kMoved;
    if (full && attempt == 0 && writer.fold()) continue;
    return st;
  }
}

Status Session::committed(std::vector<FileStamp>& stamps, std::string* error) {
  ++commits_;
  const uint64_t n = store_->next_commit();
  for (FileStore* f : changed_) f->after_commit(true, n);
  changed_.clear();
  for (FileStamp& s : stamps) s.after_commit();
  // The store's word as this commit left it: stamps put back to a moment
  // before it are found so at the next request (StoreStamps::sound).
  if (const StoreStamps* t = store_->stamps()) {
    std::string why;
    (void)t->sound(&why);
  }
  if (const std::shared_ptr<JournalFlush>& flush = store_->flush()) note_unflushed(flush, flush->last_commit());
  // Never answered as saved once the store's name leads to another file:
  // the commit is in the store let go (its flush says the same).
  if (Status st = store_->still_the_store(error); !st.ok()) {
    log::line("a commit is answered as failed: " + *error);
    return st;
  }
  return status::kOk;
}

Status Session::begin(Connection& c, std::string* error) {
  if (c.begin_write() != SQLITE_OK) {
    *error = std::string("beginning the commit: ") + sqlite3_errmsg(c.db);
    // A short run that meets another program's write waits for none
    // (busy_wait): it is moved.
    return moved() ? status::kMoved : status::kPermanent;
  }
  // SQLite's write lock held: the words moved are those every program goes by.
  return store_->stamps_hold(commit_stamps_, true, error);
}

Status Session::apply(Connection& c, std::string* error) {
  if (Status st = begin(c, error); !st.ok()) return st;
  return apply_files(c, error);
}

Status Session::apply_files(Connection& c, std::string* error) {
  if (Status st = store_->stamps_hold(commit_stamps_, false, error); !st.ok()) return st;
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
  // The keys as the catalogue keeps them, for a file this commit makes or
  // lays out anew.
  const std::string keys_text = made_ || relayout_ ? encode_keys(layout_.keys) : std::string();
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
    if (found_id != 0 && only_new_) {
      *error = path_ + ": a file of that name was made meanwhile";
      return status::kNameTaken;
    }
    if (found_id != 0 && !reset_ && (found_len != layout_.record_length || found_keys != keys_text)) {
      *error = path_ + ": the file was made meanwhile with another layout";
      return status::kAttributes;
    }
    if (found_id == 0) {
      if (sqlite3_prepare_v2(db, "INSERT INTO ips_files(name, path, record_length, keys) VALUES (?1, ?2, ?3, ?4)", -1,
                             &s, nullptr) != SQLITE_OK)
        return sql_fail("making the file");
      bind_text(s, 1, name_);
      bind_text(s, 2, stored_path(name_, path_));  // below the root: the store names no folder of the machine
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
  // A file removed since this request opened it (by another request, or by
  // another program beside the host: ips-data remove) takes none of its
  // changes: they would lie in the store under no file, answered as saved.
  if (!made_ && !relayout_ && entry_) {
    sqlite3_stmt* s = c.get(Connection::kFileNextSeq);
    if (!s) return sql_fail("looking the file up");
    sqlite3_bind_int64(s, 1, id);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc == SQLITE_DONE) {
      *error = path_ + ": the file was removed meanwhile";
      return status::kPermanent;
    }
    if (rc != SQLITE_ROW) return sql_fail("looking the file up");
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
  const size_t keep = keys_end(layout_);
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
    std::string old;  // the record's bytes up to its last key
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
        was.old.assign(static_cast<const char*>(d ? d : ""),
                       std::min(keep, static_cast<size_t>(sqlite3_column_bytes(find, 1))));
        unpack_seqs(sqlite3_column_blob(find, 2), sqlite3_column_bytes(find, 2), layout_.keys.size(), &was.old_seqs);
      }
      sqlite3_reset(find);
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) return sql_fail("reading a record");
    }
    if (was.rid == 0) continue;
    if (was.old.size() < keep) was.old.resize(keep, ' ');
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
      const bool same = was.old.compare(ks.offset, ks.length, img.data, ks.offset, ks.length) == 0;
      // A rewrite that leaves a key with duplicates as the store holds it
      // keeps the record's place among its duplicates, whatever place the
      // request read it at (the record rewritten by another request since,
      // or laid anew): a walk of that key under way elsewhere then meets it
      // once.  A place this request gave it (written anew) stays.
      if (same && ks.duplicates && img.seqs[k] != was.old_seqs[k] &&
          std::find(new_seqs_.begin(), new_seqs_.end(), img.seqs[k]) == new_seqs_.end())
        img.seqs[k] = was.old_seqs[k];
      if (same && was.old_seqs[k] == img.seqs[k]) continue;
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
  only_new_ = false;
  changes_ = 0;
  records_.clear();
  hiding_ = 0;
  for (auto& m : alt_) m.clear();
  alt_.resize(layout_.keys.size());
  progress_.clear();
  new_seqs_.clear();
  committed_next_seq_ = 0;
  seq_entry_.reset();
}

}  // namespace ips::files::store
