// One connection to one indexed file as an SQLite database (the store of
// sqlite_engine.cpp, which tells how the files are laid out).  Its reads
// (attaching to a file, finding and seeking records, what it keeps of them
// across requests) are in sqlite_store_reads.cpp, its writes, transactions
// and statements in sqlite_store_writes.cpp.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files/engine.h"
#include "platform/files/file_stamps.h"
#include "platform/files/file_types.h"
#include "platform/files/journal_flush.h"
#include "platform/files/waits.h"

namespace ips::files::sqlite {

using Clock = std::chrono::steady_clock;

// Commits made in this process wake the writers that wait for a file, so a
// waiting writer does not sleep longer than it must; writers of other
// processes are noticed by polling.  A commit with nobody waiting costs one
// atomic add.
class CommitSignal {
 public:
  void notify() {
    epoch_.fetch_add(1);
    if (waiters_.load() == 0) return;
    std::lock_guard<std::mutex> l(m_);  // a waiter between its look and its sleep holds it
    cv_.notify_all();
  }
  // One waiter woken, for a file that one writer at a time may take: the
  // one woken takes it and wakes the next at its own end, where waking
  // them all would send every one of them at the lock for one to get it.
  // A waiter that gives up without taking the file leaves the others to
  // their next look (a wait is a few milliseconds at most).
  void notify_one() {
    epoch_.fetch_add(1);
    if (waiters_.load() == 0) return;
    std::lock_guard<std::mutex> l(m_);
    cv_.notify_one();
  }
  uint64_t epoch() const { return epoch_.load(); }
  void wait(uint64_t seen, Clock::time_point until) {
    std::unique_lock<std::mutex> l(m_);
    waiters_.fetch_add(1);
    cv_.wait_until(l, until, [&] { return epoch_.load() != seen; });
    waiters_.fetch_sub(1);
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::atomic<uint64_t> epoch_{0};
  std::atomic<int> waiters_{0};
};

// The commits made to one file in this process, counted once as each
// begins and once as it ends, so that a read held since a count has seen
// every commit to the file as long as the count is the same.  Shared by the
// connections to the file (by its identity: a file made anew counts anew).
// Every read's start loads the count from whichever thread it runs on: it
// has a cache line of its own, so that no write to a neighbour (the
// allocations of the thread that made it) sends that line away from them.
struct alignas(64) FileCommits {
  std::atomic<uint64_t> count{0};
  // Each write transaction's end in this process: the requests that wait
  // for the file, one woken at a time (on a line of its own).
  alignas(64) CommitSignal ended;
};

// The commit count of the file `id` (shared by its connections).
std::shared_ptr<FileCommits> commits_of(const FileIdentity& id);

// Clean pages a connection keeps (dirty ones are bounded by kSpillPages): enough
// for the masters of lookups; a scan of a large file reads through the map
// after kMapAfterReads, and the pages it read before stay in this much.
inline constexpr int kCacheKiB = 8192;
// A connection that makes kWriterAfterChanges changes in a request (batch
// work: an import, a rewrite of many records) keeps up to kWriterCachePages
// pages, twice a commit's kChangesPerCommit, until it goes back to the pool:
// the indexes of a large file, which each write reaches in several places,
// stay in it beside the transaction's own changed pages, instead of being
// read again from the file at every write.  Counted in pages, since a
// commit changes pages: a file of large pages (16 KiB, 32 MiB) grows its
// cache, one of 4 KiB pages holds as many in kCacheKiB already, and a
// cache grown past that would only be memory that the request takes from
// the system page by page and gives back at its end, for pages of records
// read once.
inline constexpr int kWriterAfterChanges = 256;
// Changes asked of a connection in a request after which its rewrites of
// the record read last go through a handle on that record's bytes
// (rewrite_in_place) instead of an UPDATE: batch work, which makes the
// handle once a transaction; a request of a few rewrites keeps the UPDATE,
// whose statement is kept across requests.
inline constexpr int kInPlaceAfterChanges = 16;
// Whether a table leaf of `page` bytes holds the cell of a record of
// `record_bytes` (the record with its keys) whole, without overflow pages:
// SQLite keeps a payload on its leaf up to the page less 35 bytes, and 64
// bytes are left for the cell's own.
inline bool leaf_holds(uint64_t record_bytes, int page) {
  return record_bytes + 64 <= static_cast<uint64_t>(page - 35);
}
inline constexpr int kWriterCachePages = 2048;
// reads of a request after which its connection maps the file, when it has
// not written to it (map_after_reads)
inline constexpr int kMapAfterReads = 1024;
// The most of a file a connection maps: the whole of the largest files (a
// patient file of 100,000 records is 1.65 GB); the library maps no more than
// its own limit (2 GiB as built here).  The map is the file's pages, not the
// process's memory.
inline constexpr int64_t kMapBytes = int64_t{1} << 31;
// Dirty pages a transaction keeps before it spills them into the journal.
// The library takes a number for this setting also as a yes or no, by its
// lowest byte (16384 would turn spilling off): it is turned on after it.
inline constexpr int kSpillPages = 16384;
inline constexpr int64_t kWalLimit = 288 << 20;  // a WAL file is cut back to this after a checkpoint
inline constexpr int64_t kCheckpointBytes = 32 << 20;  // journal bytes that make a checkpoint due
// Journal bytes past which the writer folds the journal in itself, when the
// checkpoints of the checkpoint thread have not let it start over.
inline constexpr int64_t kCheckpointNowBytes = 256 << 20;

// Queues a checkpoint of the file at `path`, whose journal holds `frames`
// pages, for the checkpoint thread (sqlite_engine.cpp): false when the thread
// cannot take it; true too when the thread's last checkpoint folded the same
// journal whole to fewer than `due_frames` pages before.
bool queue_checkpoint(const std::string& path, int frames, int due_frames);

// A file's keys as the layout table keeps them ("offset:length:dup,...").
std::string encode_keys(const std::vector<KeySpec>& keys);
// Whether the two describe the same file: what encode_keys keeps is equal.
bool same_spec(const FileSpec& a, const FileSpec& b);

// Statement slots of one key.  The walks are the seeks without their limit
// of one record: a walk left on the record it returned last gives the next
// one by a step, without a new search (see walk()).
enum Slot {
  kFind, kGreater, kGreaterEqual, kLess, kLessEqual, kExists, kEqualAfter, kEqualBefore,
  kWalkGreater, kWalkGreaterEqual, kWalkLess, kWalkLessEqual, kSlots
};

class SqliteStore final : public IndexedStore {
 public:
  // `work`: the connection of a work file (work_files.h), never pooled.
  SqliteStore(sqlite3* db, std::string path, FileIdentity id, int64_t page_size, bool work = false);
  ~SqliteStore() override;
  Status attach(const FileSpec& spec) override;

  Status attach_held(const FileSpec& spec) override;
  Status begin_read() override;

  bool holds_read() const override { return held_; }

 private:
  // Before a read in the held read: a commit to the file since it began
  // ends it, so that every read sees what is committed.
  void keep_read_current() {
    if (held_ && commits_->count.load(std::memory_order_acquire) != read_count_) {
      end_held_read();
      begin_read();
    }
  }

 public:

  void end_held_read() override;

 private:
  Status check_layout(const FileSpec& spec);

  // The layout was checked in a read that began under the word view_: while
  // the word stays, a read of this connection may start in what it kept.
  void note_layout_word() {
    if (held_ && !in_txn_ && FileStamp::quiet(view_)) {
      if (layout_word_ != view_) forget_kept();
      layout_word_ = view_;
    }
  }

  // The file's schema cookie, which every change of its tables moves.
  bool schema_cookie(int64_t* cookie);

 public:
  Status attach_or_create(const FileSpec& spec) override;
  Status reset(const FileSpec& spec) override { return change(Change::kReset, nullptr, &spec); }

  Status find(int key, const char* value, char* area, int64_t* seq) override;

  Status seek(int key, Seek how, const char* value, int64_t seq, char* area,
              int64_t* seq_out) override;
  Status equal_follows(int key, bool forward, const char* value, int64_t seq, bool* found) override;

  Status insert(const char* area) override { return change(Change::kInsert, area); }
  Status update(const char* area) override { return change(Change::kUpdate, area); }

  Status remove(const char* area) override { return change(Change::kRemove, area); }

  Status put_progress(std::string_view name, std::string_view line) override;
  Status remove_progress(std::string_view name) override;
  Status get_progress(std::string_view name, std::string* line) override;

  bool in_transaction() const override { return in_txn_ || undone_; }
  uint64_t pending_changes() const override { return in_txn_ ? changes_ : 0; }

  Status prepare_commit(const std::string& log, int64_t seq, FileImage* image) override;
  Status commit_prepared(std::shared_ptr<JournalFlush>* flush, uint64_t* number) override;
  Status redo(const FileImage& image, const std::string& log, int64_t seq, bool* applied) override;

  void checkpoint_if_due() override;
  void start_writeback() override {
    if (flush_) flush_->start_writeback();
  }
  void leave_journal_at_close() override;
  Status commit() override;

 private:
  Status commit_pending();
  // The sequence of duplicates of the pending transaction into the layout
  // row, when it moved.
  Status write_sequence();

  // ---- a full journal
  //
  // A write or commit that finds no room (the disk full, or the file-size
  // limit reached) folds the journal into the file and starts it anew, then
  // makes the transaction's changes again and tries once more: a journal
  // that filled with commits since the last fold gives its room back as soon
  // as no reader needs it, instead of refusing every write from then on.
  // The changes are kept in buffers that a transaction reuses (the records
  // one after another in kept_areas_), so keeping them costs a copy and no
  // allocation once the buffers have grown.
  struct Change {
    enum Kind : char { kInsert, kUpdate, kRemove, kReset } kind;
    Status status;  // what it answered: it answers the same when made again
    size_t at;      // the record's place in kept_areas_; kReset: in kept_specs_
  };
  static constexpr size_t kChangeBytes = 8 << 20;  // kept per transaction at most
  Status insert_once(const char* area);
  Status update_once(const char* area);
  // ---- reads and rewrites in place, in batch work
  //
  // In a write transaction of a connection that has made
  // kInPlaceAfterChanges changes in the request, a read by the prime key
  // finds the record's row in the key's index alone and reads the record
  // through rewrite_blob_, a handle on the row's record kept open from read
  // to read of the transaction; the rewrite of that record that follows
  // writes through the same handle, where it stands, without a second
  // search.  Only for records that lie whole on their page (a write to one
  // page, whole or not at all).
  bool in_place() const {
    if (!in_txn_ || written_ < kInPlaceAfterChanges || spec_.record_length == 0) return false;
    uint64_t bytes = spec_.record_length;
    for (const KeySpec& k : spec_.keys) bytes += k.length;
    return leaf_holds(bytes, static_cast<int>(page_size_));
  }
  // The read by the prime key in place: false when it cannot be made so
  // (the statements then read), else *st what it found.
  bool find_in_place(const char* value, char* area, int64_t* seq, Status* st);
  // Puts the handle on `row` and reads its record into rewrite_old_: false
  // when the handle cannot be had or the row holds no record of the file's
  // length.
  bool place_rewrite_blob(int64_t row);
  // The rewrite of the row read last (found_row_) through the handle (which
  // stands on it with its record read when `placed` is that row): when
  // that row still holds a record with the area's keys, the record is
  // compared with the area and written over when it differs (a record
  // rewritten unchanged writes nothing, as with an UPDATE).  False: not made
  // so (the row holds another record, or the handle cannot be had); the
  // UPDATE then does it.  True with *rc the write's failure, or SQLITE_OK.
  bool rewrite_in_place(const char* area, int64_t placed, int* rc);
  // The handle given up: before a commit or a rollback (an open handle that
  // can write is a statement running, which a commit refuses) and with the
  // statements.
  void close_rewrite_blob() {
    if (rewrite_blob_) sqlite3_blob_close(rewrite_blob_);
    rewrite_blob_ = nullptr;
    rewrite_blob_row_ = 0;
  }
  Status remove_once(const char* area);
  Status reset_once(const FileSpec& spec);
  Status make(Change::Kind kind, const char* area, const FileSpec* spec);
  Status change(Change::Kind kind, const char* area, const FileSpec* spec = nullptr);
  // Whether the last failure was for want of room.
  bool no_room() const;
  // Folds the journal and starts it anew: false when a reader or another
  // writer keeps it (past busy_wait_ms) or the fold fails.
  bool fold_journal();
  // Rolls back, folds, and makes the kept changes again in a new
  // transaction: true when they answered as before.  When false the changes
  // are undone and the commit says so.
  bool fold_and_redo();
  void forget_changes() {
    changes_kept_.clear();
    kept_areas_.clear();
    kept_specs_.clear();
    kept_all_ = true;
  }

 public:
  void rollback() override;

  void set_wait_listener(WaitListener* listener) override { listener_ = listener; }

  void idle() override {
    progress_.clear();
    close_rewrite_blob();
    rewrite_old_.clear();  // no record of the request stays with the pooled connection
    reads_ = 0;
    wrote_ = false;
    written_ = 0;
    if (mapped_) set_map(0);
    if (cache_kib_ != kCacheKiB) set_cache(kCacheKiB);
  }
  FileIdentity identity() const override { return id_; }
  bool pooled() const override { return !work_; }
  const std::string& error() const override { return error_; }

 private:
  bool has_seq(int key) const { return key > 0 && spec_.keys[key].duplicates; }

  // Before a read: the read that makes kMapAfterReads maps the file, in a
  // request whose connection has not written to it.  A write copies each
  // page it changes into the page cache (from the map: a second touch of a
  // page the read has just faulted in), so a connection that writes reads
  // through its page cache, where the page a read found is the very page
  // the write then changes.
  void map_after_reads() {
    if (++reads_ == kMapAfterReads && !wrote_) set_map(kMapBytes);
  }

  // The most clean pages the connection keeps (SQLite frees those past it
  // as it shrinks).
  void set_cache(int kib) {
    if (exec(("PRAGMA cache_size = -" + std::to_string(kib)).c_str()) == SQLITE_OK) cache_kib_ = kib;
  }

  // Between statements (none is running): maps up to `bytes` of the file,
  // or gives the map up (0).  A failure leaves reads to the file.
  void set_map(int64_t bytes) {
    end_walk();
    const std::string sql = "PRAGMA mmap_size = " + std::to_string(bytes);
    mapped_ = exec(sql.c_str()) == SQLITE_OK && bytes > 0;
  }

  static void finalize(sqlite3_stmt** s) {
    if (*s) sqlite3_finalize(*s);
    *s = nullptr;
  }

  bool prepare(sqlite3_stmt** slot, const std::string& sql);

  int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

  Status fail(const char* what) { return fail_rc(sqlite3_errcode(db_), what); }

  Status fail_rc(int rc, const char* what);

  Status fail_and_rollback(const char* what) {
    Status st = fail(what);
    rollback();
    return st;
  }

  void clear_statements();

  void use_spec(const FileSpec& spec) {
    if (has_spec_ && same_spec(spec, spec_)) return;
    end_walk();
    clear_statements();
    spec_ = spec;
    has_spec_ = true;
    key_stmts_.assign(spec_.keys.size() * kSlots, nullptr);  // prepared at first use
  }

  static std::string kcol(size_t k) { return "k" + std::to_string(k); }
  static std::string scol(size_t k) { return "s" + std::to_string(k); }

  std::string insert_sql() const;
  std::string select_old_sql() const;

  // The rewrite of the row read last: the same condition as update_same_sql
  // (?1 the prime key, ?2 the record, ?k+2 the alternate keys), and the row.
  std::string update_row_sql() const {
    std::string where = "id = ?" + std::to_string(spec_.keys.size() + 2) + " AND k0 = ?1";
    for (size_t k = 1; k < spec_.keys.size(); ++k) where += " AND " + kcol(k) + " = ?" + std::to_string(k + 2);
    return "UPDATE records SET data = ?2 WHERE " + where;
  }

  std::string update_same_sql() const {
    std::string where = "k0 = ?1";
    for (size_t k = 1; k < spec_.keys.size(); ++k) where += " AND " + kcol(k) + " = ?" + std::to_string(k + 2);
    return "UPDATE records SET data = ?2 WHERE " + where;
  }

  std::string update_sql() const;
  std::string key_sql(int key, Slot slot) const;

  sqlite3_stmt* statement(int key, Slot slot) {
    sqlite3_stmt*& s = key_stmts_[static_cast<size_t>(key) * kSlots + slot];
    if (!s) prepare(&s, key_sql(key, slot));
    return s;
  }

  void bind_key(sqlite3_stmt* s, int n, int key, const char* area) {
    const KeySpec& ks = spec_.keys[key];
    sqlite3_bind_blob(s, n, area + ks.offset, static_cast<int>(ks.length), SQLITE_STATIC);
  }

  // 1 when a record with the area's value of key `key` exists, 0 when not, -1 on failure.
  int exists(int key, const char* area);

  // ---- reads kept across requests
  //
  // A connection keeps what its held reads found (records, "not found", the
  // duplicate checks), each under the file's stamp word (file_stamps.h) of
  // the read it was found in; a later read under the same quiet word finds
  // the same, since nothing was committed to the file in between.  Only held
  // reads outside a write transaction keep or use what is kept.
  struct Kept {
    uint64_t word = 0;
    Status status;
    int64_t seq = 0;
    int64_t row = 0;
    bool found = false;
    bool walked = false;  // in the walk room
    std::string record;
  };
  static constexpr size_t kKeptBytes = 64 << 10;  // per connection
  // Kept reads by name, found by a name made in place.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using KeptMap = std::unordered_map<std::string, Kept, NameHash, std::equal_to<>>;

  // Only the first reads of each held read: a request that reads a few
  // records of a file (a lookup, a session check) reads them again in the
  // next request; one that walks a file would only pay for keeping.
  static constexpr int kKeptPerRead = 8;

  bool can_keep() {
    return held_ && !in_txn_ && !undone_ && FileStamp::quiet(view_) && reads_in_read_++ < kKeptPerRead;
  }
  // A record larger than its share of that room (12 KB patients) would push
  // the others out before the next request came for them.  A seek keeps such
  // records in a room of their own instead: the first records of a walk,
  // in order, as many as the room holds, so that the next request's walk
  // over a quiet file (a list of the same records) finds them there and
  // reaches the file, if at all, only past them.  A full room keeps no more
  // and lets go of nothing: a walk longer than it pays no copy for records
  // the next request would not find.  Every connection's rooms together
  // hold kWalkKeptAll at most.
  static constexpr size_t kWalkKeptBytes = 256 << 10;  // per connection
  static constexpr size_t kWalkKeptAll = 32 << 20;     // per process
  bool keeps_in_walk_room() const { return spec_.record_length > kKeptBytes / kKeptPerRead; }
  bool can_keep_seek() {
    if (!keeps_in_walk_room()) return can_keep();
    return held_ && !in_txn_ && !undone_ && FileStamp::quiet(view_);
  }

  // The row of the record a read found last, and its prime key: a rewrite
  // of that record (the usual read-then-rewrite) goes to the row at once,
  // on the condition that it still holds that record with the same keys.
  void note_found(int64_t row, const char* area) {
    const KeySpec& prime = spec_.keys[0];
    found_row_ = row;
    found_prime_.resize(prime.length);  // the same length at every read: no new room
    std::memcpy(found_prime_.data(), area + prime.offset, prime.length);
  }

  // What names a read: the operation, the key, the kind of seek, the
  // sequence and the key value; made in the connection's own room, good
  // until the next name is made.
  std::string_view kept_name(char op, int key, char how, int64_t seq, const char* value);

  const Kept* kept(std::string_view name) const {
    auto it = kept_.find(name);
    return it != kept_.end() && it->second.word == view_ ? &it->second : nullptr;
  }

  Status from_kept(const Kept& k, char* area, int64_t* seq);
  void keep(std::string name, Status st, const char* area, int64_t seq, bool found);
  void drop_kept(KeptMap::iterator it);

  void forget_kept() {
    kept_.clear();
    kept_bytes_ = 0;
    give_back_walk_room();
  }
  // The walk room's bytes given back to the process's share.
  void give_back_walk_room();

  // A held read that so far found everything in what was kept starts its
  // read of the file now (its word was taken before: what it keeps from
  // here belongs to that word or to none).
  Status reach_file() {
    if (!kept_only_) return status::kOk;
    kept_only_ = false;
    Status st = begin_sqlite_read();
    if (!st.ok()) held_ = false;
    return st;
  }

  Status begin_sqlite_read() {
    if (!begin_read_ && !prepare(&begin_read_, "BEGIN DEFERRED")) return fail("starting a read");
    int rc = sqlite3_step(begin_read_);
    sqlite3_reset(begin_read_);
    if (rc != SQLITE_DONE) return fail_rc(rc, "starting a read");
    return status::kOk;
  }

  Status fetch(sqlite3_stmt* s, int key, char* area, int64_t* seq);
  // The row a statement stands on into `area` (and *seq, the found row).
  void take_row(sqlite3_stmt* s, int key, char* area, int64_t* seq);

  // ---- a walk through a key
  //
  // In a held read, a seek in a key's order (after, at or after, before, at
  // or before a pair) runs as a walk: the statement is left on the record
  // it found.  The next seek in the same direction from that record's own
  // pair (a read next or previous) is then one step of the statement, and
  // the same seek again (the first read after a start) is the record it
  // stands on.  The held read is one view of the file, so the step finds
  // what a new search would.  The walk ends with the held read, at any
  // write of the connection, and when the connection maps the file.
  //
  // A walk's statement steps through the key's index alone (its sequence
  // and row), and the record of each row it finds is read once, straight
  // into the caller's area, through a blob handle moved from row to row.
  bool can_walk() const { return held_ && !kept_only_ && !in_txn_ && !undone_ && !sqlite3_get_autocommit(db_); }
  Status walk(int key, Slot slot, const char* value, int64_t seq, char* area, int64_t* seq_out);
  // The record of the row the walk's statement stands on into `area`.  The
  // blob handle stays open from walk to walk of the held read (opening
  // it costs more than moving it), and closes with the walk's end.
  Status take_walked(sqlite3_stmt* s, int key, char* area, int64_t* seq);
  // The walk's statement given up (a new walk follows, or the key's end).
  void stop_walk() {
    if (!walk_) return;
    sqlite3_reset(walk_);
    walk_ = nullptr;
  }
  void end_walk() {
    stop_walk();
    if (walk_blob_) {
      sqlite3_blob_close(walk_blob_);
      walk_blob_ = nullptr;
    }
  }
  Status read_layout(bool* present, FileSpec* found);

  Status create_schema(const FileSpec& spec, bool drop_old);
  Status ensure_transaction();

  // After each commit: how many pages the journal holds.
  static int wal_callback(void* self, sqlite3*, const char*, int frames) {
    static_cast<SqliteStore*>(self)->wal_frames_ = frames;
    return SQLITE_OK;
  }

  static int busy_callback(void* self, int count) {
    return static_cast<SqliteStore*>(self)->on_busy(count);
  }

  // Another connection holds the file.  First let the request commit what
  // it holds elsewhere (so two requests never wait for each other), then
  // wait, woken in turn as the file's writers in this process end (a
  // writer of another program is looked for again every few
  // milliseconds), until busy_wait_ms.
  int on_busy(int count);

  sqlite3* db_;
  bool work_ = false;
  bool completing_ = false;  // a redo of an entry: begins on a file held back (commit_log.h)
  std::string path_;
  FileIdentity id_;
  std::shared_ptr<FileCommits> commits_;
  // The flushes of the file's journal that its commits wait for before
  // their answer (journal_flush.h); none for a work file and with the
  // durability "process".
  std::shared_ptr<JournalFlush> flush_;
  uint64_t read_count_ = 0;  // the file's commit count when the held read began
  FileStamp stamp_;
  uint64_t view_ = 0;            // the stamp word taken as the held read began
  uint64_t layout_word_ = 0xFFFF;  // the quiet word the layout was last checked under
  bool kept_only_ = false;       // the held read has not reached the file yet
  int reads_in_read_ = 0;        // reads made in the held read so far
  KeptMap kept_;
  std::string kept_name_room_;  // where kept_name makes its names
  int64_t found_row_ = 0;      // the row of the record read last (0: none)
  std::string found_prime_;    // and its prime key
  size_t kept_bytes_ = 0;
  size_t walk_kept_bytes_ = 0;   // what the walk room holds
  bool walk_room_full_ = false;  // it kept all it can until it is forgotten
  FileSpec spec_;
  bool has_spec_ = false;
  std::vector<sqlite3_stmt*> key_stmts_;
  sqlite3_stmt* walk_ = nullptr;  // the walk standing on a record (one of key_stmts_), or none
  sqlite3_blob* walk_blob_ = nullptr;  // the record the walk read last, or none
  int64_t walk_blob_row_ = 0;          // and its row
  int walk_key_ = 0;
  bool walk_forward_ = true;
  std::string walk_value_;  // the key value of the record it stands on
  int64_t walk_seq_ = 0;    // and its sequence
  sqlite3_blob* rewrite_blob_ = nullptr;  // on the record read or rewritten last in place, or none
  // The row the handle stands on, its record as stored in rewrite_old_ (0:
  // none known; every change through the statements forgets it).
  int64_t rewrite_blob_row_ = 0;
  std::string rewrite_old_;
  sqlite3_stmt* find_row_ = nullptr;  // the row of a prime key
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* update_ = nullptr;
  sqlite3_stmt* update_same_ = nullptr;
  sqlite3_stmt* update_row_ = nullptr;
  sqlite3_stmt* select_old_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* begin_read_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* layout_get_ = nullptr;
  sqlite3_stmt* cookie_get_ = nullptr;
  sqlite3_stmt* seq_get_ = nullptr;
  sqlite3_stmt* seq_put_ = nullptr;
  bool in_txn_ = false;
  bool held_ = false;    // a read left running by attach_held for the next find or seek
  bool undone_ = false;  // a failure undid the transaction; the commit reports it
  bool layout_present_ = false;
  // The layout this connection checked, and the schema cookie it was read under.
  bool verified_ = false;
  int64_t verified_cookie_ = -1;
  FileSpec verified_spec_;
  uint64_t changes_ = 0;   // changes of the pending transaction
  // The pending transaction's progress records, written just before its
  // commit (table ips_progress): name, line, whether it is removed.
  struct Progress {
    std::string name, line;
    bool removed = false;
  };
  std::vector<Progress> progress_;
  Status write_progress();
  int wal_frames_ = 0;     // pages in the journal after the last commit seen
  int reads_ = 0;          // records read since the connection was taken from the pool
  bool mapped_ = false;    // the file is mapped for this request's work
  bool wrote_ = false;     // a write transaction began since the connection was taken from the pool
  int written_ = 0;        // changes asked of it since it was taken from the pool
  int cache_kib_ = kCacheKiB;  // the most clean pages the connection keeps now
  int64_t page_size_ = 8192;
  int64_t next_seq_ = 1;
  int64_t seq_at_begin_ = 1;
  std::vector<int64_t> old_seq_;
  std::vector<bool> changed_;
  WaitListener* listener_ = nullptr;
  bool waited_ = false;  // a wait for another writer began in the busy handler
  bool beginning_ = false;     // the statement running is the begin of a write
  bool refused_wait_ = false;  // the busy handler refused the wait (a circle)
  // The transaction is prepared for an entry of the commit log: its commit
  // is not flushed for the answer (the entry holds it), and its number is
  // logged_n_ (prepare_commit, commit_prepared).
  bool logged_ = false;
  uint64_t logged_n_ = 0;
  Status prepare_once(const std::string& log, int64_t seq, FileImage* image);
  Status write_mark(const std::string& log, int64_t seq);
  Status take_commit_room();
  // The prime keys of the records the pending transaction changed, one
  // after another (duplicates too), for its image (prepare_commit); whether it
  // emptied the file, or made its tables anew.
  std::string touched_;
  bool touched_all_ = false;
  bool made_tables_ = false;
  // The transaction's end: the writer of the file is nobody in this process.
  void end_of_transaction() {
    in_txn_ = false;
    forget_file_writer(id_, listener_ ? listener_->wait_owner() : nullptr);
  }
  std::vector<Change> changes_kept_;  // the pending transaction's changes
  std::string kept_areas_;            // their records
  std::vector<FileSpec> kept_specs_;  // their resets' descriptions
  bool kept_all_ = true;              // changes_kept_ holds every one of them
  int last_rc_ = SQLITE_OK;           // the last failure's result code
  int last_errno_ = 0;                // and the system's error number with it
  Clock::time_point busy_deadline_{};
  uint64_t seen_epoch_ = 0;
  std::string error_;
};

}  // namespace ips::files::sqlite
