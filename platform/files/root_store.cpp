// The stores (root_store.h): opening and making them, their connections and
// statements, and the checkpoints that keep the root store's journal
// bounded.  The catalogue of their files is root_catalogue.cpp.
#include "platform/files/root_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <shared_mutex>
#include <sstream>
#include <thread>

#include "platform/common/log.h"
#include "platform/files/close_fold.h"
#include "platform/files/durability.h"
#include "platform/files/file_stamps.h"
#include "platform/files/journal_flush.h"
#include "platform/files/journal_syncer.h"
#include "platform/files/local_fs.h"
#include "platform/files/root_lock.h"
#include "platform/files/unsynced_store.h"
#include "platform/files/wal_writes.h"

namespace ips::files::store {

using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------- layouts

std::string encode_keys(const std::vector<KeySpec>& keys) {
  std::string out;
  for (const KeySpec& k : keys) {
    if (!out.empty()) out += ',';
    out += std::to_string(k.offset) + ':' + std::to_string(k.length) + ':' + (k.duplicates ? '1' : '0');
  }
  return out;
}

bool same_keys(const std::vector<KeySpec>& a, const std::vector<KeySpec>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const KeySpec& x, const KeySpec& y) {
    return x.offset == y.offset && x.length == y.length && x.duplicates == y.duplicates;
  });
}

bool decode_keys(std::string_view text, std::vector<KeySpec>* keys) {
  keys->clear();
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view one = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    unsigned off = 0, len = 0, dup = 0;
    if (std::sscanf(std::string(one).c_str(), "%u:%u:%u", &off, &len, &dup) != 3 || len == 0) return false;
    keys->push_back(KeySpec{off, len, dup != 0});
  }
  return !keys->empty();
}

bool same_layout(const FileSpec& a, uint32_t record_length, const std::string& keys_text) {
  return a.record_length == record_length && encode_keys(a.keys) == keys_text;
}

std::string store_name(const std::string& root, const std::string& local_path) {
  std::string_view r = root;
  while (r.size() > 1 && r.back() == '/') r.remove_suffix(1);
  if (local_path.size() <= r.size() + 1 || local_path.compare(0, r.size(), r) != 0 || local_path[r.size()] != '/')
    return {};
  std::string name = local_path.substr(r.size() + 1);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

// ---------------------------------------------------------------- statements

namespace {

const char* sql_of(Connection::Stmt s) {
  switch (s) {
    case Connection::kBegin: return "BEGIN DEFERRED";
    case Connection::kBeginWrite: return "BEGIN IMMEDIATE";
    case Connection::kCommit: return "COMMIT";
    case Connection::kRollback: return "ROLLBACK";
    case Connection::kFindPrime:
    case Connection::kRecordId:
      return "SELECT r.id, r.data, r.seqs FROM ips_keys k JOIN ips_records r ON r.id = k.id "
             "WHERE k.file = ?1 AND k.k = 0 AND k.v = ?2 AND k.s = 0";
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
      return "SELECT substr(r.data, ?4, ?5) FROM ips_keys k JOIN ips_records r ON r.id = k.id "
             "WHERE k.file = ?1 AND k.k = ?2 AND k.v = ?3 ORDER BY k.s LIMIT 8";
    case Connection::kHasValue: return "SELECT 1 FROM ips_keys WHERE file = ?1 AND k = ?2 AND v = ?3 LIMIT 1";
    case Connection::kSnapshot: return "SELECT 1 FROM ips_meta LIMIT 1";
    case Connection::kCount: break;
  }
  return "";
}

}  // namespace

Connection::~Connection() {
  for (sqlite3_stmt*& s : stmts) sqlite3_finalize(s);
  for (auto& v : spare_walks)
    for (sqlite3_stmt* s : v) sqlite3_finalize(s);
  if (db) sqlite3_close_v2(db);
}

sqlite3_stmt* Connection::get(Stmt s) {
  sqlite3_stmt*& st = stmts[s];
  if (!st && sqlite3_prepare_v3(db, sql_of(s), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
    st = nullptr;
    return nullptr;
  }
  return st;
}

int Connection::run(Stmt s) {
  sqlite3_stmt* st = get(s);
  if (!st) return SQLITE_ERROR;
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  return rc;
}

void Connection::roll_back() {
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

sqlite3_stmt* Connection::take_walk(int how) {
  auto& spare = spare_walks[how];
  if (!spare.empty()) {
    sqlite3_stmt* s = spare.back();
    spare.pop_back();
    return s;
  }
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v3(db, sql_of(static_cast<Stmt>(kSeekAfter + how)), -1, SQLITE_PREPARE_PERSISTENT, &s,
                         nullptr) != SQLITE_OK)
    return nullptr;
  return s;
}

void Connection::give_back_walk(int how, sqlite3_stmt* s) {
  sqlite3_reset(s);
  if (spare_walks[how].size() < 8) spare_walks[how].push_back(s);
  else sqlite3_finalize(s);
}

// ---------------------------------------------------------------- the checkpoints

// The root store's journal is folded into it by a thread of its own, so that
// no request's commit waits for a fold.  A passive checkpoint each time the
// journal has grown by a quarter of its bound (16 MB) copies what no read
// still needs, waiting for nobody.  Readers that are always there (one
// request's read begins before the last one's ends) keep the journal from
// starting over, so that it would only grow: past its bound (64 MB) the
// thread asks every read of this process to begin anew at its next record
// (Store::read_epoch), holds this process's writers off (the writer mutex:
// they would take the store's writer from it at every turn) and makes a
// checkpoint that folds the journal whole and waits until no read needs it,
// so that the next commit writes it from its start again.  Its file is kept
// (cut back to the bound, the store's journal_size_limit, by that next
// commit): the commits after write over pages the system holds already,
// where a file cut back to nothing would be grown anew, a page taken at each
// write.  Its size past the bound is then what the journal holds past it.
//
// That wait, the writers held, is short (kHeldFoldWaitMs at first): the
// reads of this process move on at their next record, and a program that
// reads again and again, each read begun before the last one ends, leaves
// the journal to the fold once the reads it had begun before it end.  A read
// of another program that holds on (an ips-data dump of a large file read
// slowly, an SQLite tool's open transaction) is waited for no longer: the
// fold gives up, the figures it found are noted (the journal's pages and
// those folded), and it is not tried again while the passive folds, looked
// at every kHoldLookMs, stop at the same page: that read still holds the
// state of the store it began on, which only the journal keeps.  The
// journal grows past its bound meanwhile, the writers going on; the log
// says so once (and once more past twice the bound), and the first look
// after that read has ended folds the journal whole.  Where the passive
// folds do move on and the fold whole still finds reads that need the
// journal (a program whose every read is long, each begun before the last
// ends), each next fold waits twice as long, up to kLongestFoldWaitMs, so
// that reads of up to half that keep the journal bounded as before, and no
// clerk waits a second for any of them.  A commit that finds the journal
// past twice its bound already (the thread fell behind) folds it itself
// before it lets the writer go (Writer::fold_if_past_bound), unless such a
// read holds it.
namespace {

constexpr int64_t kBound = int64_t{64} << 20;
std::atomic<int64_t> g_bound{kBound};  // set_journal_bound
// The journal begins again past this (and its file is cut back to it).
int64_t restart_bytes() { return g_bound.load(std::memory_order_relaxed); }
// A passive fold each time the journal has grown by this many pages.
int passive_frames() { return static_cast<int>(std::max<int64_t>(restart_bytes() / 4 / kPageSize, 1)); }
// Past this many pages a commit folds the journal itself (the thread behind).
int force_frames() { return static_cast<int>(restart_bytes() * 2 / kPageSize); }
// How long a fold at the close or for room waits for the reads that need the journal.
constexpr int kRestartWaitMs = 2000;
// How long a fold whole, this process's writers held, waits for them.
constexpr int kHeldFoldWaitMs = 100;
// The longest of them, after folds that found reads on the move.
constexpr int kLongestFoldWaitMs = 1000;
// How often the thread looks whether a read that holds the journal has ended.
constexpr int kHoldLookMs = 100;
// The most passive folds that catch up with the commits before a fold whole.
constexpr int kCatchUpPasses = 8;

// A size as the log tells it.
std::string size_text(int64_t bytes) {
  if (bytes >= (int64_t{10} << 20)) return std::to_string((bytes + (1 << 19)) >> 20) + " MB";
  return std::to_string((bytes + 512) >> 10) + " KB";
}
std::string pages_text(int64_t pages) { return size_text(pages * kPageSize); }

// The processes but this one that hold a read of the store at `path`, as
// "process N, NAME" each: those /proc/locks shows holding one of SQLite's
// read marks (bytes 123 to 127 of its shared index, `path`-shm), looked at
// by the file's device and inode, no descriptor of it opened.  "" when
// none is seen.
std::string readers_seen(const std::string& path) {
  struct stat shm;
  if (::stat((path + "-shm").c_str(), &shm) != 0) return {};
  std::ifstream locks("/proc/locks");
  std::set<long> pids;
  for (std::string line; std::getline(locks, line);) {
    if (line.find("->") != std::string::npos) continue;  // a lock waited for
    std::istringstream in(line);
    std::string number, kind, advisory, type, device, start, end;
    long pid = 0;
    if (!(in >> number >> kind >> advisory >> type >> pid >> device >> start >> end)) continue;
    unsigned major_of = 0, minor_of = 0;
    unsigned long long inode = 0;
    if (kind != "POSIX" || type != "READ" || pid <= 0 || pid == ::getpid() ||
        std::sscanf(device.c_str(), "%x:%x:%llu", &major_of, &minor_of, &inode) != 3 || inode != shm.st_ino ||
        major_of != major(shm.st_dev) || minor_of != minor(shm.st_dev))
      continue;
    const long long first = std::atoll(start.c_str()), last = end == "EOF" ? LLONG_MAX : std::atoll(end.c_str());
    if (first <= 127 && last >= 123) pids.insert(pid);
  }
  std::string out;
  for (long pid : pids) {
    std::string name;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), name);
    out += (out.empty() ? "" : "; ") + ("process " + std::to_string(pid)) + (name.empty() ? "" : ", " + name);
  }
  return out;
}

int busy_wait(void*, int count);

// A checkpoint that folds the journal whole, on `db`, its wait for the
// readers bounded: whether it was made.  The journal then begins again from
// its start; with SQLITE_CHECKPOINT_TRUNCATE its file is cut back to nothing
// as well (what gives a full disk its room back).
bool whole_checkpoint(sqlite3* db, int mode) {
  sqlite3_busy_timeout(db, kRestartWaitMs);
  int log = 0, done = 0;
  return sqlite3_wal_checkpoint_v2(db, nullptr, mode, &log, &done) == SQLITE_OK;
}

// A fold whole's wait for a lock: until the deadline its argument points to.
int fold_wait(void* until, int count) {
  if (Clock::now() >= *static_cast<const Clock::time_point*>(until)) return 0;
  std::this_thread::sleep_for(std::chrono::microseconds(count < 20 ? 50 : count < 100 ? 200 : 1000));
  return 1;
}

// How a fold whole ended.
enum class Fold {
  kDone,    // folded whole, the journal begun again
  kHeld,    // a read (or another program's write) kept it from ending within the wait
  kNotNow,  // another checkpoint ran (another program's), or SQLite failed: nothing learnt of the reads
};

// A fold whole (SQLITE_CHECKPOINT_RESTART) on `db`, each of its waits for a
// lock ending within wait_ms of its start; *log and *done, the journal's
// pages and those folded as it ended (-1 when it could not begin).
Fold whole_fold(sqlite3* db, int wait_ms, int* log, int* done) {
  Clock::time_point until = Clock::now() + std::chrono::milliseconds(wait_ms);
  sqlite3_busy_handler(db, fold_wait, &until);
  *log = *done = -1;
  const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_RESTART, log, done);
  sqlite3_busy_handler(db, busy_wait, nullptr);  // the connection's own wait again
  if (rc == SQLITE_OK) return Fold::kDone;
  return (rc & 0xff) == SQLITE_BUSY && *log >= 0 ? Fold::kHeld : Fold::kNotNow;
}

}  // namespace

void set_journal_bound(int64_t bytes) {
  g_bound.store(bytes > 0 ? std::max<int64_t>(bytes, int64_t{16} * kPageSize) : kBound, std::memory_order_relaxed);
}

class Checkpoints {
 public:
  static Checkpoints& get() {
    static Checkpoints* c = new Checkpoints;  // as long as the process: its thread
    return *c;
  }

  void wake(std::shared_ptr<Store> s) {
    if (::getpid() != pid_) return;
    std::lock_guard<std::mutex> l(m_);
    if (!started_) {
      try {
        std::thread([this] { run(); }).detach();
        started_ = true;
      } catch (const std::exception&) {
        return;
      }
    }
    due_ = s;
    cv_.notify_one();
  }

  // Returns once no checkpoint runs, and none begins until resume().
  void pause() {
    std::unique_lock<std::mutex> l(m_);
    paused_ = true;
    due_.reset();
    watched_.reset();
    idle_.wait(l, [&] { return !running_; });
  }
  void resume() {
    std::lock_guard<std::mutex> l(m_);
    paused_ = false;
  }

 private:
  void run() {
    std::unique_lock<std::mutex> l(m_);
    for (;;) {
      // A store whose journal a read holds is looked at again every
      // kHoldLookMs, commits or none.
      auto due = [&] { return due_ && !paused_; };
      if (watched_.expired()) cv_.wait(l, due);
      else cv_.wait_for(l, std::chrono::milliseconds(kHoldLookMs), due);
      if (paused_) continue;
      std::shared_ptr<Store> s = due_ ? std::move(due_) : watched_.lock();
      due_.reset();
      watched_.reset();
      if (!s) continue;
      running_ = true;
      l.unlock();
      std::weak_ptr<Store> again;
      if (s->checkpoint_pass()) again = s;
      s.reset();
      l.lock();
      if (!paused_ && watched_.expired()) watched_ = again;
      running_ = false;
      idle_.notify_all();
    }
  }

  const pid_t pid_ = ::getpid();
  std::mutex m_;
  std::condition_variable cv_, idle_;
  std::shared_ptr<Store> due_;
  std::weak_ptr<Store> watched_;  // a store whose journal a read of another program holds
  bool started_ = false, running_ = false, paused_ = false;
};

void Store::committed(int frames) {
  const int before = frames_.exchange(frames);
  if (work_) return;
  // Past twice the bound before this commit, and not begun again since.
  behind_.store(before >= force_frames() && frames >= before, std::memory_order_relaxed);
  const int passive = passive_frames();
  const bool grown = frames / passive != before / passive || frames < before;
  if (grown && frames >= passive) {
    std::shared_ptr<Store> self;
    {
      // The registry holds the store; a pass holds it while it runs.
      extern std::shared_ptr<Store> root_store_now();
      self = root_store_now();
    }
    if (self.get() == this) Checkpoints::get().wake(std::move(self));
  }
}

void Store::note_held(int log, int done) {
  std::lock_guard<std::mutex> l(hold_m_);
  // The next fold, once the passive folds move on, waits twice as long.
  if (!hold_.held) hold_ = JournalHold{true};
  hold_.wait_ms = std::min(2 * std::max(hold_.wait_ms, kHeldFoldWaitMs), kLongestFoldWaitMs);
  hold_.log = log;
  hold_.done = done;
  journal_held_.store(true, std::memory_order_release);
}

bool Store::still_held(int log, int done) {
  std::lock_guard<std::mutex> l(hold_m_);
  // The passive folds went past the page they stopped at, or the journal
  // began again: that read has ended (or another began), the fold is tried.
  if (!hold_.held || log < hold_.log || done != hold_.done) return false;
  if (!hold_.told) {
    hold_.told = true;
    const std::string who = readers_seen(path_);
    log::line("the store's journal holds " + pages_text(log) + ", past its bound of " + size_text(restart_bytes()) +
              ", and cannot be folded in whole and begun again: a read of another program (" +
              (who.empty() ? std::string("an ips-data dump, an SQLite tool") : who) +
              ") holds the state of the store it began on; the requests go on, and the journal grows until that "
              "read ends");
  }
  if (!hold_.told_past_force && log >= force_frames()) {
    hold_.told_past_force = true;
    log::line("the store's journal holds " + pages_text(log) + ", past twice its bound (" +
              size_text(restart_bytes() * 2) + "): the read of another program still holds it");
  }
  return true;
}

void Store::end_hold(int log) {
  if (!journal_held()) return;
  std::lock_guard<std::mutex> l(hold_m_);
  if (hold_.told)
    log::line("the store's journal (" + pages_text(std::max(log, hold_.log)) +
              ") is folded in whole and begun again: the read of another program that held it has ended");
  hold_ = JournalHold{};
  journal_held_.store(false, std::memory_order_release);
}

Store::Writer::Writer(Store& s, Status* st, std::string* error) : store_(s) {
  store_.writer_.lock();
  held_ = true;
  if (!store_.writer_conn_) {
    store_.writer_conn_ = store_.new_connection(st, error);
    if (!store_.writer_conn_) {
      release();
      return;
    }
    // Its cache is the connections' own; a large commit grows it while it
    // writes (Session::commit).
  }
  *st = status::kOk;
  c_ = store_.writer_conn_.get();
}

void Store::Writer::fold_if_past_bound(Connection& c) {
  if (!held_ || store_.work_ || !store_.behind_.load(std::memory_order_relaxed) || store_.journal_held()) return;
  store_.read_epoch_.fetch_add(1, std::memory_order_acq_rel);
  int log = 0, done = 0;
  if (whole_fold(c.db, kHeldFoldWaitMs, &log, &done) != Fold::kHeld) return;
  // The thread looks at the hold from here.
  store_.note_held(log, done);
  extern std::shared_ptr<Store> root_store_now();
  std::shared_ptr<Store> self = root_store_now();
  if (self.get() == &store_) Checkpoints::get().wake(std::move(self));
}

bool Store::Writer::fold() {
  release();
  const bool folded = store_.fold_now();
  store_.writer_.lock();
  held_ = true;
  return folded;
}

namespace {
// A connection of a checkpoint's own, closed without a fold of its own.
struct CheckpointConnection {
  sqlite3* db = nullptr;
  bool opened = false;
  ~CheckpointConnection() {
    if (opened) fold_at_close(db, false);
    sqlite3_close(db);
  }
};
}  // namespace

bool Store::fold_now() {
  // A read of another program that holds the journal is not waited for:
  // it would hold every writer as long.
  if (journal_held()) return false;
  CheckpointConnection c;
  std::string error;
  if (!(c.opened = open_connection(&c.db, &error, false).ok())) return false;
  read_epoch_.fetch_add(1, std::memory_order_acq_rel);
  return whole_checkpoint(c.db, SQLITE_CHECKPOINT_TRUNCATE);
}

bool Store::checkpoint_pass() {
  // The thread's own connection, kept from pass to pass (closed with the
  // store, or by close_all with the others).
  if (!checkpoint_conn_) {
    Status st;
    std::string error;
    if (!(checkpoint_conn_ = new_connection(&st, &error))) return false;
  }
  sqlite3* db = checkpoint_conn_->db;
  int log = 0, done = 0;
  // Whether SQLite told the journal's pages and those folded (not when
  // another program's checkpoint runs).
  auto passive = [&] {
    log = done = -1;
    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &done);
    // Folded whole: the reads of the host begin anew at their next record,
    // from the store alone, so that the next commit writes the journal from
    // its start again instead of growing it (a read begun before would keep
    // it).
    if (rc == SQLITE_OK && log > 0 && done == log) read_epoch_.fetch_add(1, std::memory_order_acq_rel);
    return rc == SQLITE_OK && log >= 0;
  };
  if (!passive()) return journal_held();
  if (int64_t{log} * kPageSize <= restart_bytes()) {
    end_hold(log);  // begun again by a commit, once nothing read it
    return false;
  }
  if (still_held(log, done)) return true;
  const int before = log;
  // The fold whole holds this process's writers off while it runs: what it
  // has to copy and to sync then is only what came after the passes here,
  // made without holding anyone off (the commits made while the one before
  // copied, again while they are more than a passive fold's share: a
  // journal that grew far while a read held it takes several, and the
  // store's file synced through SQLite's own handle of it on the thread's
  // connection, which syncs what any connection wrote to it).  No
  // descriptor of the store's file is opened here: closing one would let go
  // of the process's locks on it.
  for (int pass = 0; pass < kCatchUpPasses && passive() && log - done > passive_frames() / 4; ++pass) {
  }
  sqlite3_file* main = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &main) == SQLITE_OK && main && main->pMethods)
    main->pMethods->xSync(main, SQLITE_SYNC_NORMAL);
  int wait_ms = kHeldFoldWaitMs;
  {
    std::lock_guard<std::mutex> l(hold_m_);
    if (hold_.held) wait_ms = hold_.wait_ms;
  }
  Fold fold;
  {
    std::lock_guard<std::mutex> held(writer_);
    read_epoch_.fetch_add(1, std::memory_order_acq_rel);
    fold = whole_fold(db, wait_ms, &log, &done);
  }
  if (fold == Fold::kDone) {
    end_hold(before);
    return false;
  }
  if (fold == Fold::kHeld) {
    note_held(log, done);
    return true;
  }
  return journal_held();
}

// ---------------------------------------------------------------- opening

namespace {

struct Registry {
  std::mutex m;
  // Moved whenever `store` is given up or replaced, so that what a thread
  // keeps of it (of_root) is looked at again.
  std::atomic<uint64_t> generation{1};
  std::string root;
  std::shared_ptr<Store> store;
  uint64_t outside = 0;  // outside_changes() when the store was last looked at
};
Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

// A writer waits for another's commit (a short transaction of the store's)
// up to busy_wait_ms, sleeping a little longer each time.
// A wait past a tenth of a second is logged, once: another program writes
// the store for that long (an ips-data load beside the host).
int busy_wait(void*, int count) {
  static thread_local Clock::time_point since;
  static thread_local bool told;
  if (count == 0) {
    since = Clock::now();
    told = false;
  }
  const Clock::duration waited = Clock::now() - since;
  if (!told && waited > std::chrono::milliseconds(100)) {
    told = true;
    log::line("a commit waits for another program writing the data root's store");
  }
  if (waited > std::chrono::milliseconds(std::max(0, config().busy_wait_ms))) return 0;
  const int us = count < 20 ? 50 : count < 100 ? 200 : 1000;
  std::this_thread::sleep_for(std::chrono::microseconds(us));
  return 1;
}

int on_wal(void* store, sqlite3*, const char*, int frames) {
  static_cast<Store*>(store)->committed(frames);
  return SQLITE_OK;
}

}  // namespace

Status sql_failure(sqlite3* db, const std::string& what, std::string* error) {
  *error = what + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
  return status::kPermanent;
}

std::shared_ptr<Store> root_store_now() {
  Registry& r = registry();
  std::lock_guard<std::mutex> l(r.m);
  return r.store;
}

namespace {

// A connection of the store at `path` set up as every connection of a store
// is (open_connection adds what the store itself needs).
Status open_db(const std::string& path, bool work, bool owner, bool create, sqlite3** out, std::string* error) {
  sqlite_settings_taken();
  // The store's connections write its journal through the gathering layer
  // (wal_writes.h), over the test store of unsynced writes when the tests
  // ask for it; a work file's own store, whose journal is in memory, through
  // SQLite's own files.
  const char* vfs = work ? nullptr : gathering_vfs();
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, vfs);
  *out = db;
  if (rc != SQLITE_OK) {
    Status st = rc == SQLITE_CANTOPEN ? status::kMissing : status::kPermanent;
    *error = "cannot open the store " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    return st;
  }
  sqlite3_extended_result_codes(db, 1);
  // A program that does not own the root (ips-data beside a host) leaves
  // the journal to the owner: its connections' close never folds it in or
  // removes it (close_all says when it may after all).
  if (!work && !owner) fold_at_close(db, false);
  std::string pragmas = work ? "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF;"
                             : "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 0;"
                               "PRAGMA journal_size_limit = " + std::to_string(restart_bytes()) + ";";
  pragmas += "PRAGMA mmap_size = 0; PRAGMA temp_store = MEMORY; PRAGMA cache_size = -8192;";
  if (create) pragmas = "PRAGMA page_size = " + std::to_string(kPageSize) + ";" + pragmas;
  sqlite3_busy_handler(db, busy_wait, nullptr);
  if (sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    return sql_failure(db, "cannot set up the store " + path, error);
  return status::kOk;
}

}  // namespace

Status Store::open_connection(sqlite3** out, std::string* error, bool create) {
  Status st = open_db(path_, work_, owner_, create, out, error);
  if (st.ok() && !work_) sqlite3_wal_hook(*out, on_wal, this);
  return st;
}

namespace {

// Makes the store's tables unless they are there, in one transaction.
Status make_tables(sqlite3* db, const std::string& path, std::string* error) {
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    return sql_failure(db, "cannot make the store " + path, error);
  sqlite3_stmt* s = nullptr;
  bool there = false;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = 'ips_files'", -1, &s, nullptr) == SQLITE_OK)
    there = sqlite3_step(s) == SQLITE_ROW;
  sqlite3_finalize(s);
  int rc = SQLITE_OK;
  if (!there) {
    rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
      rc = sqlite3_exec(db, (std::string("INSERT INTO ips_meta VALUES ('layout', '") + kLayoutVersion + "')").c_str(),
                        nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    Status st = sql_failure(db, "cannot make the store " + path, error);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return st;
  }
  return status::kOk;
}

// The store's own word, apart from its files' words (they are made of the
// store's identity and their ids).
FileStamp store_stamp(const FileIdentity& store) { return FileStamp(FileIdentity{store.device ^ 0x49505353544f5245ull, 0}); }

FileIdentity identity_of_path(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  return FileIdentity{static_cast<uint64_t>(st.st_ino), 0};
}

}  // namespace

std::shared_ptr<Store> Store::open_root(Status* st, std::string* error) {
  Registry& r = registry();
  std::lock_guard<std::mutex> l(r.m);
  const std::string& root = config().root;
  if (r.store && r.root == root) {
    // Files replaced by other means (a root copied over the served one, as
    // the tests do) are told through outside_changes(): a store file that is
    // another one now is opened anew, and the sessions of the old one go
    // at their next request.
    const uint64_t w = outside_changes();
    if (w == r.outside) {
      *st = status::kOk;
      return r.store;
    }
    r.outside = w;
    struct stat now;
    if (::stat(r.store->path().c_str(), &now) == 0 && static_cast<uint64_t>(now.st_ino) == r.store->identity().device) {
      *st = status::kOk;
      return r.store;
    }
    r.store->replaced_.store(true, std::memory_order_release);
    r.store.reset();
    r.generation.fetch_add(1, std::memory_order_acq_rel);
  }
  if (root.empty()) {
    *st = status::kMissing;
    *error = "no data root";
    return nullptr;
  }
  std::shared_ptr<Store> s(new Store);
  s->root_ = root;
  while (s->root_.size() > 1 && s->root_.back() == '/') s->root_.pop_back();
  s->path_ = s->root_ + "/" + kStoreFile;
  s->owner_ = RootLock::held_here(s->root_);
  struct stat sb;
  const bool fresh = ::stat(s->path_.c_str(), &sb) != 0;
  if (fresh) {
    std::vector<std::string> old = old_layout_files(s->root_, 1);
    if (!old.empty()) {
      *st = status::kAttributes;
      *error = "the data root " + s->root_ + " holds indexed files of the older layout, a database a file (" + old[0] +
               "): bring them into the root's store with `ips-data --root " + s->root_ + " convert`";
      return nullptr;
    }
    *st = make_parent_folders(s->path_);
    if (!st->ok()) {
      *error = "cannot make the data root " + s->root_;
      return nullptr;
    }
  }
  sqlite3* db = nullptr;
  *st = s->open_connection(&db, error, true);
  if (st->ok()) *st = make_tables(db, s->path_, error);
  if (!st->ok()) {
    sqlite3_close(db);
    return nullptr;
  }
  if (fresh) sync_parent_folder(s->path_);
  s->identity_ = identity_of_path(s->path_);
  {
    std::string why;
    if (std::unique_ptr<StoreStamps> t = s->map_stamps(&why)) {
      s->catalogue_stamp_ = t->catalogue();
      s->stamps_.store(t.get(), std::memory_order_release);
      s->stamp_files_.push_back(std::move(t));
    }
  }
  auto c = std::make_unique<Connection>();
  c->db = db;
  s->idle_.push_back(std::move(c));
  // The program's hold on its store, from here to close_all, and the
  // journal's syncs of the flushes (journal_syncer.h).
  std::shared_ptr<JournalSyncer> syncer = JournalSyncer::hold(
      [path = s->path_, owner = s->owner_](std::string* why) -> sqlite3* {
        sqlite3* held = nullptr;
        if (open_db(path, false, owner, false, &held, why).ok()) return held;
        sqlite3_close(held);
        return nullptr;
      },
      s->path_, s->owner_, error);
  if (!syncer) {
    *st = status::kPermanent;
    return nullptr;
  }
  s->syncer_ = syncer;
  if (durability() == Durability::kFlushed)
    s->flush_ = std::make_shared<JournalFlush>(s->path_, [syncer] { return syncer->sync(); });
  r.root = root;
  r.store = s;
  r.outside = outside_changes();
  r.generation.fetch_add(1, std::memory_order_acq_rel);
  *st = status::kOk;
  return s;
}

// What a thread keeps of the registry: the store it had last, for as long as
// the registry's generation, the runtime's root and the word of outside
// changes stay, so that each open of a file costs no lock.
const std::shared_ptr<Store>& Store::of_root(Status* st, std::string* error) {
  struct Kept {
    uint64_t generation = 0, outside = 0;
    std::string root;
    std::shared_ptr<Store> store;
  };
  static thread_local Kept kept;
  Registry& r = registry();
  const uint64_t g = r.generation.load(std::memory_order_acquire);
  const uint64_t w = outside_changes();
  if (kept.store && kept.generation == g && kept.outside == w && kept.root == config().root) {
    *st = status::kOk;
    return kept.store;
  }
  kept.store = open_root(st, error);
  kept.generation = r.generation.load(std::memory_order_acquire);
  kept.outside = w;
  kept.root = config().root;
  if (!kept.store) kept.generation = 0;
  return kept.store;
}

std::shared_ptr<Store> Store::work_file(const std::string& path, bool fresh, Status* st, std::string* error) {
  std::shared_ptr<Store> s(new Store);
  s->work_ = true;
  s->path_ = path;
  if (fresh) {
    for (const char* tail : {"", "-wal", "-shm", "-journal"}) ::unlink((path + tail).c_str());
    *st = make_parent_folders(path);
    if (!st->ok()) {
      *error = "cannot make the folders of " + path;
      return nullptr;
    }
  }
  sqlite3* db = nullptr;
  *st = s->open_connection(&db, error, fresh);
  if (st->ok() && fresh) *st = make_tables(db, path, error);
  if (!st->ok()) {
    sqlite3_close(db);
    return nullptr;
  }
  s->identity_ = identity_of_path(path);
  s->stamp_ = store_stamp(s->identity_);
  auto c = std::make_unique<Connection>();
  c->db = db;
  s->idle_.push_back(std::move(c));
  *st = status::kOk;
  return s;
}

std::unique_ptr<StoreStamps> Store::map_stamps(std::string* why) const {
  struct stat st;
  if (::stat(path_.c_str(), &st) != 0) {
    *why = "cannot see the store " + path_ + ": " + std::strerror(errno);
    return nullptr;
  }
  // A program beside a host that serves the root never makes the stamps
  // anew: the host goes on with the words it mapped, and would not see
  // what this program moved in others.
  const bool may_make = owner_ || RootLock::holder(root_).empty();
  std::unique_ptr<StoreStamps> t = StoreStamps::map(root_, st, may_make, why);
  if (!t && !may_make) *why += ", and a host serves the data root: it could not see this program's changes";
  return t;
}

void Store::check_stamps() {
  if (work_) return;
  const StoreStamps* t = stamps();
  if (t && !t->unlinked()) return;
  if (!t) {
    // None could be made: tried again once a second at most, not at every
    // request (each try takes the store's writer).
    timespec now;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    const int64_t s = now.tv_sec;
    int64_t last = stamps_tried_s_.load(std::memory_order_relaxed);
    if (s == last || !stamps_tried_s_.compare_exchange_strong(last, s)) return;
  }
  std::string why;
  (void)renew_stamps(&why);
}

Status Store::stamps_for_commit(std::string* error) {
  if (work_) return status::kOk;
  const StoreStamps* t = stamps();
  if (t && !t->unlinked()) return status::kOk;
  // The owner of the root without stamps (a disk too full to make them)
  // keeps nothing it reads, and no other program writes beside it then.
  std::string why;
  if (Status st = renew_stamps(&why); !st.ok() && !owner_) {
    *error = why;
    return st;
  }
  return status::kOk;
}

Status Store::stamps_hold(const StoreStamps* under, bool look, std::string* error) {
  if (work_) return status::kOk;
  const StoreStamps* t = stamps();
  std::string why;
  if (t && t == under && (!look || t->in_place(&why))) return status::kOk;
  if (!t && !under && owner_) return status::kOk;  // as stamps_for_commit
  if (why.empty()) why = "the store's change stamps were mapped anew meanwhile";
  *error = why + ": the commit is not made, as the programs beside it could not see it";
  return status::kNoPermission;
}

// The stamps are mapped anew while no commit of any program is under way:
// SQLite's write lock is held meanwhile (when it can be had within the
// store's busy wait), so that a commit of another program that moved the
// words of the stamps let go is visible to every read this process makes
// under the new ones.  The catalogue is looked up again, and what each
// connection kept under the old words is let go at its next read.
Status Store::renew_stamps(std::string* error) {
  std::lock_guard<std::mutex> g(stamps_m_);
  std::string why;
  if (const StoreStamps* t = stamps(); t && t->in_place(&why)) return status::kOk;
  Status st;
  std::string wrote;
  Writer writer(*this, &st, &wrote);
  Connection* c = writer.connection();
  const bool locked = c && c->run(Connection::kBeginWrite) == SQLITE_DONE;
  std::unique_ptr<StoreStamps> t = map_stamps(&why);
  StoreStamps* now = t.get();
  if (t) stamp_files_.push_back(std::move(t));
  {
    std::unique_lock<std::shared_mutex> l(catalogue_m_);
    catalogue_stamp_ = now ? now->catalogue() : NameStamp();
    catalogue_word_ = ~uint64_t{0};
    stamps_.store(now, std::memory_order_release);
    catalogue_version_.fetch_add(1, std::memory_order_release);
  }
  read_epoch_.fetch_add(1, std::memory_order_acq_rel);  // every read begins again
  if (locked) c->roll_back();
  writer.release();
  if (now) return status::kOk;
  *error = why;
  return status::kNoPermission;
}

Store::~Store() {
  if (!replaced_.load(std::memory_order_acquire)) return;
  auto leave = [](const std::unique_ptr<Connection>& c) {
    if (c && c->db) fold_at_close(c->db, false);
  };
  for (const auto& c : idle_) leave(c);
  leave(writer_conn_);
  leave(checkpoint_conn_);
  if (syncer_) syncer_->let_go(false);
}

void Store::flush_root() {
  std::shared_ptr<Store> s;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> l(r.m);
    s = r.store;
  }
  if (s && s->flush_ && s->root_ == config().root) s->flush_->wait(s->flush_->last_commit());
}

std::vector<Store::KeptJournal> Store::close_all() {
  std::vector<KeptJournal> left;
  Checkpoints::get().pause();
  std::shared_ptr<Store> s;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> l(r.m);
    s = std::move(r.store);
    r.root.clear();
    r.generation.fetch_add(1, std::memory_order_acq_rel);
  }
  if (s) {
    // Every commit counted is flushed before the hold lets go (a flush
    // that fails stops the process, as at any other time).
    if (s->flush_) s->flush_->wait(s->flush_->last_commit());
    // The journal is folded in and removed at the close only by the owner
    // of the root, or by a program that finds nobody owning it: a program
    // beside a host leaves it to the host.  (A host that starts meanwhile
    // is kept safe by SQLite's own locks: the last connection's close
    // folds and removes the journal only while no connection has the
    // store open, and the host's first read waits for that close.)
    const bool fold = s->owner_ || (!s->work_ && RootLock::holder(s->root_).empty());
    std::vector<std::unique_ptr<Connection>> closing;
    // The journal folded in whole first, the readers of other programs
    // waited for a moment: what this fold cannot do for them (one still
    // reading, SQLITE_BUSY) their connection's end does.
    int folded = SQLITE_OK;
    std::string why;
    {
      std::lock_guard<std::mutex> w(s->writer_);
      if (s->writer_conn_ && !s->work_ && fold) {
        sqlite3_busy_timeout(s->writer_conn_->db, kRestartWaitMs);
        int log = 0, done = 0;
        folded = sqlite3_wal_checkpoint_v2(s->writer_conn_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &log, &done);
        if (folded != SQLITE_OK && folded != SQLITE_BUSY) why = sqlite3_errmsg(s->writer_conn_->db);
      }
      if (s->writer_conn_) closing.push_back(std::move(s->writer_conn_));
      if (s->checkpoint_conn_) closing.push_back(std::move(s->checkpoint_conn_));
      std::lock_guard<std::mutex> l(s->m_);
      for (auto& c : s->idle_) closing.push_back(std::move(c));
      s->idle_.clear();
    }
    for (auto& c : closing)
      if (c && c->db && !s->work_) fold_at_close(c->db, fold);
    closing.clear();
    // The hold's connection last: as the last connection of the store it
    // folds the journal in and removes it, when it may.
    if (s->syncer_) s->syncer_->let_go(fold);
    struct stat sb;
    if (::stat((s->path_ + "-wal").c_str(), &sb) == 0) {
      if (!why.empty()) left.push_back({s->path_, "folding its journal in failed: " + why, true});
      else left.push_back({s->path_, "another program has the store open", false});
    }
  }
  Checkpoints::get().resume();
  return left;
}

std::unique_ptr<Connection> Store::checkout(Status* st, std::string* error) {
  {
    std::lock_guard<std::mutex> l(m_);
    if (!idle_.empty()) {
      std::unique_ptr<Connection> c = std::move(idle_.back());
      idle_.pop_back();
      *st = status::kOk;
      return c;
    }
  }
  return new_connection(st, error);
}

std::unique_ptr<Connection> Store::new_connection(Status* st, std::string* error) {
  sqlite3* db = nullptr;
  *st = open_connection(&db, error, false);
  if (!st->ok()) {
    sqlite3_close(db);
    return nullptr;
  }
  auto c = std::make_unique<Connection>();
  c->db = db;
  return c;
}

void Store::checkin(std::unique_ptr<Connection> c) {
  if (!c) return;
  if (!sqlite3_get_autocommit(c->db)) sqlite3_exec(c->db, "ROLLBACK", nullptr, nullptr, nullptr);
  if (work_) return;  // a work file's connection closes with its request
  std::lock_guard<std::mutex> l(m_);
  if (idle_.size() < 64) idle_.push_back(std::move(c));
}

}  // namespace ips::files::store
