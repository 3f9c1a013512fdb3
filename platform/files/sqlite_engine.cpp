// Indexed files as SQLite databases: one database per data file, the record
// in a blob column, each key in an indexed column of its own, and for each
// key with duplicates a write-sequence column beside it.  The record length
// and the keys are kept in the table ips_layout so that a program with
// another file description finds out ("39").  WAL journal with
// synchronous=NORMAL: a committed transaction survives the death of the
// process.  The journal is folded into the file after the commits that let
// it grow past a few megabytes (checkpoint_if_due), never inside a commit,
// by a thread of its own (Checkpointer) unless the journal outgrows it.
// The journal's writes go through the gathering layer (wal_writes.h).
//
// A memory map only for the work of a request that reads many records
// (kMapAfterReads), given up when the connection goes back to the pool:
// SQLite drops a connection's map of a file whenever another connection has
// committed to it, which for the few reads of a lookup under many writers
// costs more than the reads it saves.  The map is read only (SQLite writes
// through the file as without it).
#include <pthread.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/files/engine.h"
#include "platform/files/file_stamps.h"
#include "platform/files/local_fs.h"
#include "platform/files/wal_writes.h"

namespace ips::files {
namespace {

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

CommitSignal& commit_signal() {
  static CommitSignal* s = new CommitSignal;  // lives as long as the process
  return *s;
}

// The commits made to one file in this process, counted once as each
// begins and once as it ends, so that a read held since a count has seen
// every commit to the file as long as the count is the same.  Shared by the
// connections to the file (by its identity: a file made anew counts anew).
struct FileCommits {
  std::atomic<uint64_t> count{0};
};

std::shared_ptr<FileCommits> commits_of(const FileIdentity& id) {
  struct Hash {
    size_t operator()(const FileIdentity& i) const { return std::hash<uint64_t>{}(i.inode * 31 + i.device); }
  };
  static std::mutex* m = new std::mutex;
  static auto* files = new std::unordered_map<FileIdentity, std::weak_ptr<FileCommits>, Hash>;
  std::lock_guard<std::mutex> l(*m);
  std::weak_ptr<FileCommits>& slot = (*files)[id];
  std::shared_ptr<FileCommits> c = slot.lock();
  if (!c) {
    if (files->size() > 4096) {
      for (auto it = files->begin(); it != files->end();) it = it->second.expired() ? files->erase(it) : std::next(it);
    }
    c = std::make_shared<FileCommits>();
    (*files)[id] = c;
  }
  return c;
}

constexpr int kCacheKiB = 16384;          // page cache per connection
constexpr int kMapAfterReads = 1024;     // reads of a request after which its connection maps the file
// The most of a file a connection maps: the whole of the largest files (a
// patient file of 100,000 records is 1.65 GB); the library maps no more than
// its own limit (2 GiB as built here).  The map is the file's pages, not the
// process's memory.
constexpr int64_t kMapBytes = int64_t{1} << 31;
constexpr int kSpillPages = 16384;       // dirty pages a transaction keeps before it spills
constexpr int64_t kWalLimit = 288 << 20;  // a WAL file is cut back to this after a checkpoint
constexpr int64_t kCheckpointBytes = 32 << 20;  // journal bytes that make a checkpoint due
// Journal bytes past which the writer folds the journal in itself, when the
// checkpoints of the checkpoint thread have not let it start over.
constexpr int64_t kCheckpointNowBytes = 256 << 20;

// Checkpoints made by a thread of their own, so that the writer whose commit
// made one due goes on at once; only the checkpoint's own connection waits
// for the journal and the file to reach the disk.  A passive checkpoint:
// it copies what no reader still needs and waits for nobody, and a writer
// may go on writing meanwhile (what it writes is folded in by a later
// checkpoint).  The checkpoint's connection keeps the journal when it
// closes (it never removes a journal by its name, which after a removal of
// the file may name another file's journal); the connections of the
// requests remove it as before.  In a process made by fork the thread is
// not there: the writer checkpoints itself.
class Checkpointer {
 public:
  // Queues a checkpoint of the file at `path`: false when the thread cannot
  // take it.
  bool take(const std::string& path) {
    if (::getpid() != pid_) return false;
    std::lock_guard<std::mutex> l(m_);
    if (!started_) {
      try {
        std::thread([this] { run(); }).detach();
      } catch (const std::exception&) {
        return false;
      }
      started_ = true;
    }
    if (queued_.size() >= kQueueLimit && !queued_.count(path)) return false;
    if (queued_.insert(path).second) queue_.push_back(path);
    wake_.notify_one();
    return true;
  }

  // Runs `removal` (which removes the file at `path` and what lies beside
  // it) when no checkpoint of the file runs, and with none starting
  // meanwhile: a checkpoint's connection opened during a removal could make
  // a journal or shared-memory file anew beside a file made there next.
  template <typename F>
  auto removing(const std::string& path, F removal) {
    if (::getpid() != pid_) return removal();
    std::unique_lock<std::mutex> l(m_);
    if (queued_.erase(path)) queue_.erase(std::find(queue_.begin(), queue_.end(), path));
    idle_.wait(l, [&] { return !(running_ && running_path_ == path); });
    return removal();
  }

  // Returns when no checkpoint is queued or running.
  void wait_idle() {
    if (::getpid() != pid_) return;
    std::unique_lock<std::mutex> l(m_);
    idle_.wait(l, [&] { return queue_.empty() && !running_; });
  }

 private:
  static constexpr size_t kQueueLimit = 1024;

  void run() {
    std::unique_lock<std::mutex> l(m_);
    for (;;) {
      wake_.wait(l, [&] { return !queue_.empty(); });
      std::string path = std::move(queue_.front());
      queue_.pop_front();
      queued_.erase(path);
      running_ = true;
      running_path_ = path;
      l.unlock();
      checkpoint(path);
      l.lock();
      running_ = false;
      running_path_.clear();
      idle_.notify_all();
    }
  }

  static void checkpoint(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, gathering_vfs()) ==
        SQLITE_OK) {
      int keep = 1;
      sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
      sqlite3_busy_timeout(db, 100);
      // Closing as the file's last connection, it empties the journal it
      // keeps.  A first read opens the journal, which the checkpoint needs.
      if (sqlite3_exec(db, "PRAGMA journal_size_limit = 0; PRAGMA schema_version", nullptr, nullptr, nullptr) ==
          SQLITE_OK)
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
  }

  const pid_t pid_ = ::getpid();
  std::mutex m_;
  std::condition_variable wake_, idle_;
  std::deque<std::string> queue_;
  std::unordered_set<std::string> queued_;
  bool started_ = false;
  bool running_ = false;
  std::string running_path_;
};

Checkpointer& checkpointer() {
  static Checkpointer* c = new Checkpointer;  // lives as long as the process, as its thread
  return *c;
}

// The page size of a new file: the smallest from 4 KiB up whose leaf holds
// one record whole (`record_bytes`: the record with its keys, and the cell's
// own bytes), so that a rewrite writes one small page; 8 KiB when the record
// length is unknown.
int page_size_for(uint32_t record_bytes) {
  if (record_bytes == 0) return 8192;
  const uint64_t cell = static_cast<uint64_t>(record_bytes) + 64;
  int page = 4096;
  while (page < 65536 && cell > static_cast<uint64_t>(page - 35)) page *= 2;
  return page;
}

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
    if (x.offset != y.offset || x.length != y.length || (i > 0 && x.duplicates != y.duplicates)) return false;
  }
  return true;
}

// Statement slots of one key.
enum Slot { kFind, kGreater, kGreaterEqual, kLess, kLessEqual, kExists, kEqualAfter, kEqualBefore, kSlots };

class SqliteStore final : public IndexedStore {
 public:
  SqliteStore(sqlite3* db, std::string path, FileIdentity id, int64_t page_size)
      : db_(db), path_(std::move(path)), id_(id), commits_(commits_of(id)), stamp_(id), page_size_(page_size) {
    sqlite3_busy_handler(db_, &SqliteStore::busy_callback, this);
    // In place of SQLite's own checkpoint inside the commit.
    sqlite3_wal_hook(db_, &SqliteStore::wal_callback, this);
  }
  ~SqliteStore() override {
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
  }

  Status attach(const FileSpec& spec) override {
    if (held_ || in_txn_) return check_layout(spec);
    // The check reads in one read of its own, so that what it remembers
    // (the layout and the schema it was read under) belongs together.
    Status st = begin_read();
    if (!st.ok()) return check_layout(spec);
    st = check_layout(spec);
    end_held_read();
    return st;
  }

  Status attach_held(const FileSpec& spec) override {
    if (held_ || in_txn_ || undone_) return check_layout(spec);
    Status st = begin_read();
    if (!st.ok()) return check_layout(spec);
    st = check_layout(spec);
    if (!st.ok() || (!kept_only_ && sqlite3_get_autocommit(db_))) end_held_read();
    return st;
  }

  Status begin_read() override {
    if (held_ || in_txn_ || undone_ || !sqlite3_get_autocommit(db_)) return status::kOk;
    read_count_ = commits_->count.load(std::memory_order_acquire);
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

  void end_held_read() override {
    if (!held_) return;
    held_ = false;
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

 private:
  Status check_layout(const FileSpec& spec) {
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
    if (verified_ && have_cookie && cookie == verified_cookie_ && same_spec(spec, verified_spec_)) {
      use_spec(spec);
      note_layout_word();
      return status::kOk;
    }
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
    if (have_cookie) {
      verified_ = true;
      verified_cookie_ = cookie;
      verified_spec_ = spec;
      note_layout_word();
    }
    return status::kOk;
  }

  // The layout was checked in a read that began under the word view_: while
  // the word stays, a read of this connection may start in what it kept.
  void note_layout_word() {
    if (held_ && !in_txn_ && FileStamp::quiet(view_)) {
      if (layout_word_ != view_) forget_kept();
      layout_word_ = view_;
    }
  }

  // The file's schema cookie, which every change of its tables moves.
  bool schema_cookie(int64_t* cookie) {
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

 public:
  Status attach_or_create(const FileSpec& spec) override {
    end_held_read();
    error_.clear();
    bool present = false;
    FileSpec found;
    Status st = read_layout(&present, &found);
    if (!st.ok()) return st;
    if (present) return attach(spec);
    bool mine = !in_txn_;
    st = ensure_transaction();
    if (!st.ok()) return st;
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

  Status reset(const FileSpec& spec) override {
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
    clear_statements();
    st = create_schema(spec, /*drop_old=*/true);
    if (!st.ok()) return st;
    use_spec(spec);
    return status::kOk;
  }

  Status find(int key, const char* value, char* area, int64_t* seq) override {
    keep_read_current();
    std::string name;
    if (can_keep()) {
      name = kept_name('F', key, 0, 0, value);
      if (const Kept* k = kept(name)) return from_kept(*k, area, seq);
    }
    Status reached = reach_file();
    if (!reached.ok()) return reached;
    sqlite3_stmt* s = statement(key, kFind);
    if (!s) return fail("preparing a read");
    sqlite3_bind_blob(s, 1, value, static_cast<int>(spec_.keys[key].length), SQLITE_STATIC);
    Status st = fetch(s, key, area, seq);
    if (!name.empty()) keep(std::move(name), st, area, *seq, false);
    return st;
  }

  Status seek(int key, Seek how, const char* value, int64_t seq, char* area,
              int64_t* seq_out) override {
    Slot slot;
    if (has_seq(key)) {
      slot = how == Seek::After       ? kGreater
             : how == Seek::AtOrAfter ? kGreaterEqual
             : how == Seek::Before    ? kLess
                                      : kLessEqual;
    } else {
      // Records of a unique key stand at sequence 0.
      switch (how) {
        case Seek::After: slot = seq < 0 ? kGreaterEqual : kGreater; break;
        case Seek::AtOrAfter: slot = seq <= 0 ? kGreaterEqual : kGreater; break;
        case Seek::Before: slot = seq > 0 ? kLessEqual : kLess; break;
        default: slot = seq >= 0 ? kLessEqual : kLess; break;
      }
    }
    keep_read_current();
    std::string name;
    if (can_keep()) {
      name = kept_name('S', key, static_cast<char>(slot), has_seq(key) ? seq : 0, value);
      if (const Kept* k = kept(name)) return from_kept(*k, area, seq_out);
    }
    Status reached = reach_file();
    if (!reached.ok()) return reached;
    sqlite3_stmt* s = statement(key, slot);
    if (!s) return fail("preparing a read");
    sqlite3_bind_blob(s, 1, value, static_cast<int>(spec_.keys[key].length), SQLITE_STATIC);
    if (has_seq(key)) sqlite3_bind_int64(s, 2, seq);
    Status st = fetch(s, key, area, seq_out);
    if (!name.empty()) keep(std::move(name), st, area, *seq_out, false);
    return st;
  }

  Status equal_follows(int key, bool forward, const char* value, int64_t seq, bool* found) override {
    *found = false;
    if (!has_seq(key)) return status::kOk;
    std::string name;
    if (can_keep()) {
      name = kept_name(forward ? 'A' : 'B', key, 0, seq, value);
      if (const Kept* k = kept(name)) {
        *found = k->found;
        return status::kOk;
      }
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
    if (!name.empty()) keep(std::move(name), status::kOk, nullptr, 0, *found);
    return status::kOk;
  }

  Status insert(const char* area) override {
    error_.clear();
    Status st = ensure_transaction();
    if (!st.ok()) return st;
    bool duplicated = false;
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
    sqlite3_bind_blob(insert_, n, area, static_cast<int>(spec_.record_length), SQLITE_STATIC);
    int rc = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    if (rc == SQLITE_DONE) {
      ++next_seq_;
      ++changes_;
      return duplicated ? status::kDuplicateAlt : status::kOk;
    }
    if ((rc & 0xff) == SQLITE_CONSTRAINT) {
      error_ = sqlite3_errmsg(db_);
      return status::kDuplicate;
    }
    return fail_rc(rc, "writing a record");
  }

  Status update(const char* area) override {
    error_.clear();
    Status st = ensure_transaction();
    if (!st.ok()) return st;
    // The record read last, its keys unchanged, is found by its row,
    // without a look in an index.
    const KeySpec& prime = spec_.keys[0];
    if (found_row_ != 0 && found_prime_.size() == prime.length &&
        std::memcmp(found_prime_.data(), area + prime.offset, prime.length) == 0) {
      if (!update_row_ && !prepare(&update_row_, update_row_sql())) return fail("preparing a rewrite");
      bind_key(update_row_, 1, 0, area);
      sqlite3_bind_blob(update_row_, 2, area, static_cast<int>(spec_.record_length), SQLITE_STATIC);
      for (size_t k = 1; k < spec_.keys.size(); ++k)
        bind_key(update_row_, static_cast<int>(k) + 2, static_cast<int>(k), area);
      sqlite3_bind_int64(update_row_, static_cast<int>(spec_.keys.size()) + 2, found_row_);
      int rc = sqlite3_step(update_row_);
      sqlite3_reset(update_row_);
      if (rc != SQLITE_DONE) return fail_rc(rc, "rewriting a record");
      if (sqlite3_changes(db_) > 0) {
        ++changes_;
        return status::kOk;
      }
    }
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
    int64_t rowid = sqlite3_column_int64(select_old_, 0);
    old_seq_.assign(spec_.keys.size(), 0);
    changed_.assign(spec_.keys.size(), false);
    int col = 1;
    for (size_t k = 1; k < spec_.keys.size(); ++k) {
      const KeySpec& ks = spec_.keys[k];
      const void* old = sqlite3_column_blob(select_old_, col);
      int len = sqlite3_column_bytes(select_old_, col);
      ++col;
      changed_[k] = !(len == static_cast<int>(ks.length) && std::memcmp(old, area + ks.offset, ks.length) == 0);
      if (has_seq(static_cast<int>(k))) old_seq_[k] = sqlite3_column_int64(select_old_, col++);
    }
    sqlite3_reset(select_old_);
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

  Status remove(const char* area) override {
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

  bool in_transaction() const override { return in_txn_ || undone_; }
  uint64_t pending_changes() const override { return in_txn_ ? changes_ : 0; }

  void checkpoint_if_due() override {
    const int64_t journal = static_cast<int64_t>(wal_frames_) * page_size_;
    if (journal < kCheckpointBytes || in_txn_) return;
    if (journal < kCheckpointNowBytes && checkpointer().take(path_)) return;
    end_held_read();
    wal_frames_ = 0;
    // Passive: copies what no reader still needs, waits for nobody.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }

  Status commit() override {
    end_held_read();
    Status st = commit_pending();
    if (undone_ && st.ok()) {
      error_ = "a failure undid earlier writes of the request";
      st = status::kPermanent;
    }
    undone_ = false;
    return st;
  }

 private:
  Status commit_pending() {
    if (!in_txn_) return status::kOk;
    if (next_seq_ != seq_at_begin_ && layout_present_) {
      if (!seq_put_ && !prepare(&seq_put_, "UPDATE ips_layout SET next_seq = ?1 WHERE id = 1"))
        return fail_and_rollback("preparing a commit");
      sqlite3_bind_int64(seq_put_, 1, next_seq_);
      int rc = sqlite3_step(seq_put_);
      sqlite3_reset(seq_put_);
      if (rc != SQLITE_DONE) return fail_and_rollback("committing");
    }
    if (!commit_ && !prepare(&commit_, "COMMIT")) return fail_and_rollback("preparing a commit");
    commits_->count.fetch_add(1, std::memory_order_acq_rel);
    stamp_.before_commit();
    int rc = sqlite3_step(commit_);
    sqlite3_reset(commit_);
    stamp_.after_commit();
    commits_->count.fetch_add(1, std::memory_order_acq_rel);
    if (rc != SQLITE_DONE) {
      Status st = fail_rc(rc, "committing");
      rollback();
      return st;
    }
    in_txn_ = false;
    commit_signal().notify();
    return status::kOk;
  }

 public:
  void rollback() override {
    end_held_read();
    undone_ = false;
    if (!sqlite3_get_autocommit(db_)) {
      if (rollback_ || prepare(&rollback_, "ROLLBACK")) {
        sqlite3_step(rollback_);
        sqlite3_reset(rollback_);
      }
    }
    in_txn_ = false;
    commit_signal().notify();
  }

  void set_wait_listener(WaitListener* listener) override { listener_ = listener; }

  void idle() override {
    reads_ = 0;
    if (mapped_) set_map(0);
  }
  FileIdentity identity() const override { return id_; }
  const std::string& error() const override { return error_; }

 private:
  bool has_seq(int key) const { return key > 0 && spec_.keys[key].duplicates; }

  // Between statements (none is running): maps up to `bytes` of the file,
  // or gives the map up (0).  A failure leaves reads to the file.
  void set_map(int64_t bytes) {
    const std::string sql = "PRAGMA mmap_size = " + std::to_string(bytes);
    mapped_ = exec(sql.c_str()) == SQLITE_OK && bytes > 0;
  }

  static void finalize(sqlite3_stmt** s) {
    if (*s) sqlite3_finalize(*s);
    *s = nullptr;
  }

  bool prepare(sqlite3_stmt** slot, const std::string& sql) {
    int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                                SQLITE_PREPARE_PERSISTENT, slot, nullptr);
    if (rc != SQLITE_OK) {
      *slot = nullptr;
      return false;
    }
    return true;
  }

  int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

  Status fail(const char* what) { return fail_rc(sqlite3_errcode(db_), what); }

  Status fail_rc(int rc, const char* what) {
    error_ = std::string(what) + ": " + sqlite3_errstr(rc) + " (" + sqlite3_errmsg(db_) + ")";
    if ((rc & 0xff) == SQLITE_NOTADB) return status::kAttributes;
    // A failed statement may have undone the transaction by itself: the
    // commit that the runtime makes later must not report success.
    if (in_txn_ && sqlite3_get_autocommit(db_)) {
      in_txn_ = false;
      undone_ = true;
    }
    return status::kPermanent;
  }

  Status fail_and_rollback(const char* what) {
    Status st = fail(what);
    rollback();
    return st;
  }

  void clear_statements() {
    for (auto& s : key_stmts_) finalize(&s);
    finalize(&insert_);
    finalize(&update_);
    finalize(&update_same_);
    finalize(&update_row_);
    finalize(&select_old_);
    finalize(&delete_);
  }

  void use_spec(const FileSpec& spec) {
    if (has_spec_ && same_spec(spec, spec_)) return;
    clear_statements();
    spec_ = spec;
    has_spec_ = true;
    key_stmts_.assign(spec_.keys.size() * kSlots, nullptr);  // prepared at first use
  }

  static std::string kcol(size_t k) { return "k" + std::to_string(k); }
  static std::string scol(size_t k) { return "s" + std::to_string(k); }

  std::string insert_sql() const {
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

  std::string select_old_sql() const {
    std::string cols = "id";
    for (size_t k = 1; k < spec_.keys.size(); ++k) {
      cols += ", " + kcol(k);
      if (has_seq(static_cast<int>(k))) cols += ", " + scol(k);
    }
    return "SELECT " + cols + " FROM records WHERE k0 = ?1";
  }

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

  std::string update_sql() const {
    std::string set;
    int n = 1;
    for (size_t k = 1; k < spec_.keys.size(); ++k) {
      set += kcol(k) + " = ?" + std::to_string(n++) + ", ";
      if (has_seq(static_cast<int>(k))) set += scol(k) + " = ?" + std::to_string(n++) + ", ";
    }
    set += "data = ?" + std::to_string(n++);
    return "UPDATE records SET " + set + " WHERE id = ?" + std::to_string(n);
  }

  std::string key_sql(int key, Slot slot) const {
    std::string k = kcol(key);
    bool seq = has_seq(key);
    std::string s = seq ? scol(key) : "";
    std::string cols = seq ? "data, " + s + ", id" : "data, id";
    std::string pair = seq ? "(" + k + ", " + s + ")" : k;
    std::string arg = seq ? "(?1, ?2)" : "?1";
    std::string asc = seq ? k + ", " + s : k;
    std::string desc = seq ? k + " DESC, " + s + " DESC" : k + " DESC";
    switch (slot) {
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
      case kEqualAfter:
        return "SELECT 1 FROM records WHERE " + k + " = ?1 AND " + s + " > ?2 LIMIT 1";
      case kEqualBefore:
        return "SELECT 1 FROM records WHERE " + k + " = ?1 AND " + s + " < ?2 LIMIT 1";
      default:
        return "SELECT 1 FROM records WHERE " + k + " = ?1 LIMIT 1";
    }
  }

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
  int exists(int key, const char* area) {
    sqlite3_stmt* s = statement(key, kExists);
    if (!s) return -1;
    bind_key(s, 1, key, area);
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_ROW ? 1 : rc == SQLITE_DONE ? 0 : -1;
  }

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
    std::string record;
  };
  static constexpr size_t kKeptBytes = 64 << 10;  // per connection

  // Only the first reads of each held read: a request that reads a few
  // records of a file (a lookup, a session check) reads them again in the
  // next request; one that walks a file would only pay for keeping.
  static constexpr int kKeptPerRead = 8;

  bool can_keep() {
    return held_ && !in_txn_ && !undone_ && FileStamp::quiet(view_) && reads_in_read_++ < kKeptPerRead;
  }

  // The row of the record a read found last, and its prime key: a rewrite
  // of that record (the usual read-then-rewrite) goes to the row at once,
  // on the condition that it still holds that record with the same keys.
  void note_found(int64_t row, const char* area) {
    const KeySpec& prime = spec_.keys[0];
    found_row_ = row;
    found_prime_.assign(area + prime.offset, prime.length);
  }

  // What names a read: the operation, the key, the kind of seek, the
  // sequence and the key value.
  std::string kept_name(char op, int key, char how, int64_t seq, const char* value) const {
    const uint32_t n = spec_.keys[key].length;
    std::string name;
    name.reserve(3 + sizeof seq + n);
    name.push_back(op);
    name.push_back(static_cast<char>(key));
    name.push_back(how);
    name.append(reinterpret_cast<const char*>(&seq), sizeof seq);
    name.append(value, n);
    return name;
  }

  const Kept* kept(const std::string& name) const {
    auto it = kept_.find(name);
    return it != kept_.end() && it->second.word == view_ ? &it->second : nullptr;
  }

  Status from_kept(const Kept& k, char* area, int64_t* seq) {
    if (k.status.ok()) {
      std::memcpy(area, k.record.data(), k.record.size());
      *seq = k.seq;
      note_found(k.row, area);
    }
    return k.status;
  }

  void keep(std::string name, Status st, const char* area, int64_t seq, bool found) {
    if (!st.ok() && st != status::kNotFound) return;
    const size_t n = st.ok() && area ? spec_.record_length : 0;
    if (kept_bytes_ + n + name.size() > kKeptBytes) forget_kept();
    Kept& k = kept_[name];
    kept_bytes_ -= std::min(kept_bytes_, k.record.size() + name.size());
    k.word = view_;
    k.status = st;
    k.seq = seq;
    k.row = st.ok() && area ? found_row_ : 0;
    k.found = found;
    k.record.assign(n ? area : "", n);
    kept_bytes_ += n + name.size();
  }

  void forget_kept() {
    kept_.clear();
    kept_bytes_ = 0;
  }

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

  Status fetch(sqlite3_stmt* s, int key, char* area, int64_t* seq) {
    if (++reads_ == kMapAfterReads) set_map(kMapBytes);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      const void* data = sqlite3_column_blob(s, 0);
      size_t n = static_cast<size_t>(sqlite3_column_bytes(s, 0));
      size_t len = spec_.record_length;
      if (n >= len) {
        std::memcpy(area, data, len);
      } else {
        if (n) std::memcpy(area, data, n);
        std::memset(area + n, ' ', len - n);
      }
      *seq = has_seq(key) ? sqlite3_column_int64(s, 1) : 0;
      note_found(sqlite3_column_int64(s, has_seq(key) ? 2 : 1), area);
      sqlite3_reset(s);
      return status::kOk;
    }
    sqlite3_reset(s);
    if (rc == SQLITE_DONE) return status::kNotFound;
    return fail_rc(rc, "reading a record");
  }

  Status read_layout(bool* present, FileSpec* found) {
    *present = false;
    if (!layout_get_) {
      int rc = sqlite3_prepare_v3(db_, "SELECT record_length, keys FROM ips_layout WHERE id = 1", -1,
                                  SQLITE_PREPARE_PERSISTENT, &layout_get_, nullptr);
      if (rc != SQLITE_OK) {
        layout_get_ = nullptr;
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

  Status create_schema(const FileSpec& spec, bool drop_old) {
    if (spec.keys.empty() || spec.record_length == 0) {
      error_ = "an indexed file needs a record length and a prime key";
      return status::kAttributes;
    }
    for (const KeySpec& k : spec.keys) {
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
    for (size_t k = 0; k < spec.keys.size(); ++k) {
      sql += ", " + kcol(k) + " BLOB NOT NULL";
      if (k > 0 && spec.keys[k].duplicates) sql += ", " + scol(k) + " INTEGER NOT NULL";
    }
    sql += ", data BLOB NOT NULL);";
    for (size_t k = 0; k < spec.keys.size(); ++k) {
      bool dup = k > 0 && spec.keys[k].duplicates;
      sql += std::string("CREATE ") + (dup ? "" : "UNIQUE ") + "INDEX records_" + kcol(k) +
             " ON records(" + kcol(k) + (dup ? ", " + scol(k) : "") + ");";
    }
    if (next_seq_ < 1) next_seq_ = 1;
    sql += "INSERT OR REPLACE INTO ips_layout(id, record_length, keys, next_seq) VALUES (1, " +
           std::to_string(spec.record_length) + ", '" + encode_keys(spec.keys) + "', " +
           std::to_string(next_seq_) + ");";
    finalize(&layout_get_);
    if (exec(sql.c_str()) != SQLITE_OK) return fail("making the file");
    layout_present_ = true;
    seq_at_begin_ = next_seq_;
    return status::kOk;
  }

  Status ensure_transaction() {
    if (in_txn_) return status::kOk;
    end_held_read();
    if (!begin_ && !prepare(&begin_, "BEGIN IMMEDIATE")) return fail("starting a transaction");
    int rc = sqlite3_step(begin_);
    sqlite3_reset(begin_);
    if (rc != SQLITE_DONE) {
      Status st = fail_rc(rc, "starting a transaction");
      if ((rc & 0xff) == SQLITE_BUSY)
        error_ = "another request kept the file busy longer than " +
                 std::to_string(config().busy_wait_ms) + " ms";
      return st;
    }
    in_txn_ = true;
    changes_ = 0;
    next_seq_ = 1;
    if (!seq_get_) prepare(&seq_get_, "SELECT next_seq FROM ips_layout WHERE id = 1");
    if (seq_get_) {
      if (sqlite3_step(seq_get_) == SQLITE_ROW) next_seq_ = sqlite3_column_int64(seq_get_, 0);
      sqlite3_reset(seq_get_);
    }
    seq_at_begin_ = next_seq_;
    return status::kOk;
  }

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
  // wait, waking at each commit in this process, until busy_wait_ms.
  int on_busy(int count) {
    Clock::time_point now = Clock::now();
    if (count == 0) {
      busy_deadline_ = now + std::chrono::milliseconds(std::max(0, config().busy_wait_ms));
      if (listener_) listener_->before_wait(this);
      seen_epoch_ = commit_signal().epoch();
      return 1;
    }
    if (now >= busy_deadline_) return 0;
    uint64_t epoch = commit_signal().epoch();
    if (epoch != seen_epoch_) {
      seen_epoch_ = epoch;
      return 1;
    }
    auto step = std::chrono::milliseconds(std::min(count, 20));
    commit_signal().wait(seen_epoch_, std::min(busy_deadline_, now + step));
    seen_epoch_ = commit_signal().epoch();
    return 1;
  }

  sqlite3* db_;
  std::string path_;
  FileIdentity id_;
  std::shared_ptr<FileCommits> commits_;
  uint64_t read_count_ = 0;  // the file's commit count when the held read began
  FileStamp stamp_;
  uint64_t view_ = 0;            // the stamp word taken as the held read began
  uint64_t layout_word_ = 0xFFFF;  // the quiet word the layout was last checked under
  bool kept_only_ = false;       // the held read has not reached the file yet
  int reads_in_read_ = 0;        // reads made in the held read so far
  std::unordered_map<std::string, Kept> kept_;
  int64_t found_row_ = 0;      // the row of the record read last (0: none)
  std::string found_prime_;    // and its prime key
  size_t kept_bytes_ = 0;
  FileSpec spec_;
  bool has_spec_ = false;
  std::vector<sqlite3_stmt*> key_stmts_;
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
  int wal_frames_ = 0;     // pages in the journal after the last commit seen
  int reads_ = 0;          // records read since the connection was taken from the pool
  bool mapped_ = false;    // the file is mapped for this request's work
  int64_t page_size_ = 8192;
  int64_t next_seq_ = 1;
  int64_t seq_at_begin_ = 1;
  std::vector<int64_t> old_seq_;
  std::vector<bool> changed_;
  WaitListener* listener_ = nullptr;
  Clock::time_point busy_deadline_{};
  uint64_t seen_epoch_ = 0;
  std::string error_;
};

class SqliteEngine final : public Engine {
 public:
  Status probe(const std::string& path, bool writing, FileIdentity* id, const struct stat* known) override {
    return probe_local(path, writing, id, known);
  }

  std::unique_ptr<IndexedStore> connect(const std::string& path, bool create, uint32_t record_bytes,
                                        Status* status, std::string* error) override {
    // A file made here is news to whoever remembers what stat told of its
    // name (told after the file is there, made or not).
    struct MadeNews {
      const std::string& path;
      bool create;
      ~MadeNews() {
        if (create) NameStamp(path).changed();
      }
    } news{path, create};
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, gathering_vfs());
    auto give_up = [&](Status st, const char* what) -> std::unique_ptr<IndexedStore> {
      if (error) *error = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
      if (db) sqlite3_close_v2(db);
      *status = st;
      return nullptr;
    };
    if (rc != SQLITE_OK) return give_up(status::kPermanent, "opening the file");
    sqlite3_extended_result_codes(db, 1);
    // Other requests may be opening or writing the file right now: setting
    // it up waits for them as any writer does (the store's own busy handler
    // takes over once it is made).
    sqlite3_busy_timeout(db, config().busy_wait_ms);
    if (create) {
      std::string ps = "PRAGMA page_size = " + std::to_string(page_size_for(record_bytes));
      sqlite3_exec(db, ps.c_str(), nullptr, nullptr, nullptr);
    }
    // Switching to WAL reads the file's header: a file that is not a
    // database shows here.  Requests that make the same missing file at
    // once all switch it; the switch needs the file to itself for a moment,
    // and SQLite answers the others "busy" at once instead of waiting (they
    // hold a read of it): they try again until busy_wait_ms.
    std::string mode;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(std::max(0, config().busy_wait_ms));
    for (int attempt = 1;; ++attempt) {
      mode.clear();
      rc = sqlite3_exec(
          db, "PRAGMA journal_mode = WAL",
          [](void* out, int, char** values, char**) {
            if (values && values[0]) *static_cast<std::string*>(out) = values[0];
            return 0;
          },
          &mode, nullptr);
      if ((rc & 0xff) != SQLITE_BUSY || Clock::now() >= until) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(attempt, 10)));
    }
    if ((rc & 0xff) == SQLITE_NOTADB) return give_up(status::kAttributes, "not an indexed file");
    if (rc != SQLITE_OK) return give_up(status::kPermanent, "opening the file");
    if (mode != "wal") return give_up(status::kPermanent, "the file cannot keep a WAL journal");
    std::string pragmas = "PRAGMA synchronous = NORMAL; PRAGMA temp_store = MEMORY;"
                          "PRAGMA cache_size = -" + std::to_string(kCacheKiB) + ";"
                          "PRAGMA cache_spill = " + std::to_string(kSpillPages) + ";"
                          "PRAGMA mmap_size = 0;"
                          "PRAGMA journal_size_limit = " + std::to_string(kWalLimit) + ";";
    rc = sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return give_up(status::kPermanent, "setting up the file");
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return give_up(status::kPermanent, "the file went away");
    int64_t page_size = 8192;
    sqlite3_exec(
        db, "PRAGMA page_size",
        [](void* out, int, char** values, char**) {
          if (values && values[0]) *static_cast<int64_t*>(out) = std::atoll(values[0]);
          return 0;
        },
        &page_size, nullptr);
    *status = status::kOk;
    return std::make_unique<SqliteStore>(
        db, path, FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}, page_size);
  }

  void wait_for_checkpoints() override { checkpointer().wait_idle(); }

  bool journal_left(const std::string& path) override {
    struct stat st;
    return ::stat((path + "-wal").c_str(), &st) == 0 && st.st_size > 0;
  }

  Status remove(const std::string& path) override {
    return checkpointer().removing(path, [&] { return remove_now(path); });
  }

 private:
  static Status remove_now(const std::string& path) {
    bool missing = false;
    if (::unlink(path.c_str()) != 0) {
      if (errno != ENOENT) return errno == EACCES || errno == EPERM ? status::kNoPermission : status::kPermanent;
      missing = true;
    }
    for (const char* side : {"-wal", "-shm", "-journal"}) ::unlink((path + side).c_str());
    NameStamp(path).changed();
    return missing ? status::kMissing : status::kOk;
  }
};

// SQLite's process-wide settings, made once before its first use.  Each
// connection is used by one thread at a time (a request, or the pool
// between requests), so SQLite keeps no mutex of its own per connection;
// and it keeps no count of the memory it uses, a count that every
// allocation of every connection would otherwise update under one mutex.
// When SQLite was started already (by a test that opened a database
// itself, say) these settings are refused and its defaults stay, which is
// slower and as correct.
// SQLite's mutexes: glibc's adaptive mutexes, which spin a little before
// they sleep.  What SQLite guards with them is short (the shared-memory
// locks of a file's WAL index, taken twice by every read), and under load a
// thread that sleeps on such a mutex costs the system more than the wait.
struct SpinMutexes {
  static constexpr int kStatic = 12;  // SQLITE_MUTEX_STATIC_MAIN .. STATIC_VFS3
};

}  // namespace
}  // namespace ips::files

struct sqlite3_mutex {
  pthread_mutex_t m;
};

namespace ips::files {
namespace {

sqlite3_mutex g_static_mutexes[SpinMutexes::kStatic];

void init_mutex(sqlite3_mutex* p, bool recursive) {
  pthread_mutexattr_t a;
  pthread_mutexattr_init(&a);
  pthread_mutexattr_settype(&a, recursive ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_ADAPTIVE_NP);
  pthread_mutex_init(&p->m, &a);
  pthread_mutexattr_destroy(&a);
}

int mutex_init() {
  for (auto& m : g_static_mutexes) init_mutex(&m, false);
  return SQLITE_OK;
}
int mutex_end() { return SQLITE_OK; }
sqlite3_mutex* mutex_alloc(int type) {
  if (type == SQLITE_MUTEX_FAST || type == SQLITE_MUTEX_RECURSIVE) {
    auto* p = static_cast<sqlite3_mutex*>(std::malloc(sizeof(sqlite3_mutex)));
    if (p) init_mutex(p, type == SQLITE_MUTEX_RECURSIVE);
    return p;
  }
  int i = type - 2;
  if (i < 0 || i >= SpinMutexes::kStatic) return nullptr;
  return &g_static_mutexes[i];
}
void mutex_free(sqlite3_mutex* p) {
  pthread_mutex_destroy(&p->m);
  std::free(p);
}
void mutex_enter(sqlite3_mutex* p) { pthread_mutex_lock(&p->m); }
int mutex_try(sqlite3_mutex* p) { return pthread_mutex_trylock(&p->m) == 0 ? SQLITE_OK : SQLITE_BUSY; }
void mutex_leave(sqlite3_mutex* p) { pthread_mutex_unlock(&p->m); }
int mutex_held(sqlite3_mutex*) { return 1; }
int mutex_notheld(sqlite3_mutex*) { return 1; }

const sqlite3_mutex_methods kMutexMethods = {mutex_init, mutex_end,  mutex_alloc,   mutex_free, mutex_enter,
                                             mutex_try,  mutex_leave, mutex_held, mutex_notheld};

void configure_sqlite() {
  sqlite3_config(SQLITE_CONFIG_MUTEX, &kMutexMethods);
  sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  sqlite3_initialize();
}

}  // namespace

Engine& default_engine() {
  static SqliteEngine* e = [] {
    configure_sqlite();
    return new SqliteEngine;
  }();
  return *e;
}

}  // namespace ips::files
