// The checkpoints that keep the root store's journal bounded (root_store.h):
// a thread that folds the journal in while the writers go on, and the folds
// a commit or a close makes itself.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "platform/common/log.h"
#include "platform/files/close_fold.h"
#include "platform/files/root_store.h"
#include "platform/files/root_store_parts.h"

namespace ips::files::store {

using Clock = std::chrono::steady_clock;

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
// The reads that need the journal are waited for before the writers are
// held, the writers going on (kHeldFoldWaitMs at first): the reads of this
// process move on at their next record, and a program that reads again and
// again, each read begun before the last one ends, leaves the journal to the
// fold once the reads it had begun before it end; passive folds meanwhile
// copy what they let go of, until every page the journal held as the wait
// began is folded.  Held, the writers then wait only for the pages that came
// meanwhile and the reads begun in that moment (kHeldFoldWaitMs at most).
// (Waited for with the writers held, a read of another program would hold
// every commit of this process for the whole wait, up to a second.)  A read of another program that holds on (an ips-data dump of a
// large file, an ips-data list of a grown store, an SQLite tool's open
// transaction) is thus found without holding anyone: the wait ends with
// pages it still needs, the figures found are noted (the journal's pages and
// those folded), and the fold is not tried again while the passive folds,
// looked at every kHoldLookMs, stop at the same page: that read still holds
// the state of the store it began on, which only the journal keeps.  The
// journal grows past its bound meanwhile, the writers going on; the log
// says so once (and once more past twice the bound), and the first look
// after that read has ended folds the journal whole.  Where the passive
// folds do move on and the wait still ends with reads that need the journal
// (a program whose every read is long, each begun before the last ends),
// each next wait is twice as long, up to kLongestFoldWaitMs, so that reads
// of up to half that keep the journal bounded as before.  A commit that finds
// the journal past twice its bound already (the thread fell behind, and is
// not waiting for the reads) folds it itself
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
// How long a fold whole, this process's writers held, waits for them.
constexpr int kHeldFoldWaitMs = 100;
// The longest of them, after folds that found reads on the move.
constexpr int kLongestFoldWaitMs = 1000;
// How often the thread looks whether a read that holds the journal has ended.
constexpr int kHoldLookMs = 100;
// How often a fold whole, before it holds the writers, looks whether the
// reads it waits for have let go of the journal.
constexpr int kReadsLookMs = 20;
// The most passive folds that catch up with the commits before a fold whole.
constexpr int kCatchUpPasses = 8;

// A size as the log tells it.
std::string size_text(int64_t bytes) {
  if (bytes >= (int64_t{10} << 20)) return std::to_string((bytes + (1 << 19)) >> 20) + " MB";
  return std::to_string((bytes + 512) >> 10) + " KB";
}
std::string pages_text(int64_t pages) { return size_text(pages * kPageSize); }

// One process that holds each of SQLite's read marks (bytes 123 to 127 of
// the shared index whose file is `shm`), as the kernel answers F_GETLK on
// this process's own descriptor of that file, SQLite's (found among the
// descriptors of /proc/self/fd by device and inode; none opened, as a close
// of one would let go of SQLite's locks of the file).  The kernel answers
// each question whole, whoever takes or lets go of other locks meanwhile.
void mark_holders(const struct stat& shm, std::set<long>* pids) {
  DIR* fds = ::opendir("/proc/self/fd");  // not SQLite's: this process's descriptors
  if (!fds) return;
  int fd = -1;
  for (dirent* e; fd < 0 && (e = ::readdir(fds)) != nullptr;) {
    struct stat st;
    const int n = std::atoi(e->d_name);
    if (e->d_name[0] != '.' && n != ::dirfd(fds) && ::fstat(n, &st) == 0 && st.st_dev == shm.st_dev &&
        st.st_ino == shm.st_ino)
      fd = n;
  }
  ::closedir(fds);
  if (fd < 0) return;
  for (off_t mark = 123; mark <= 127; ++mark) {
    struct flock would{};
    would.l_type = F_WRLCK;
    would.l_whence = SEEK_SET;
    would.l_start = mark;
    would.l_len = 1;
    if (::fcntl(fd, F_GETLK, &would) == 0 && would.l_type == F_RDLCK && would.l_pid > 0) pids->insert(would.l_pid);
  }
  // Still the same file: the descriptor was not closed and its number
  // given to another meanwhile.
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_dev != shm.st_dev || st.st_ino != shm.st_ino) pids->clear();
}

}  // namespace

// The processes but this one that hold a read of the store at `path`, as
// "process N, NAME" each: those that hold one of SQLite's read marks, by
// the kernel's answers for each mark (mark_holders) and its table of locks
// (/proc/locks: every holder, where several share a mark), looked at by the
// file's device and inode.  "" when none is seen.
std::string readers_seen(const std::string& path) {
  struct stat shm;
  if (::stat((path + "-shm").c_str(), &shm) != 0) return {};
  std::set<long> pids;
  mark_holders(shm, &pids);
  // The table is given a page at a time, each read taking up where the last
  // one stopped by a count of lines, so that locks taken and let go
  // meanwhile may move a line past the reads: it adds the holders that
  // share a mark with another, and may miss some.
  std::ifstream locks("/proc/locks");  // not SQLite's: the kernel's table of locks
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
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), name);  // not SQLite's: a process's name
    out += (out.empty() ? "" : "; ") + ("process " + std::to_string(pid)) + (name.empty() ? "" : ", " + name);
  }
  return out;
}

namespace {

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

int64_t journal_restart_bytes() { return restart_bytes(); }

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

Store::Writer::Writer(Store& s, Status* st, std::string* error, const Clock::time_point* until) : store_(s) {
  if (!store_.writer_.try_lock()) {
    note_commit_waits();
    if (!until) {
      store_.writer_.lock();
    } else {
      // Another's commit is short: looked at again every few microseconds.
      while (!store_.writer_.try_lock()) {
        if (Clock::now() >= *until) {
          *st = status::kMoved;
          *error = "another commit holds the store's writer";
          return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(20));
      }
    }
  }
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

bool Store::Writer::fold_due() const {
  return held_ && !store_.work_ && store_.behind_.load(std::memory_order_relaxed) && !store_.journal_held() &&
         !store_.awaiting_reads_.load(std::memory_order_acquire);
}

void Store::Writer::fold_if_past_bound(Connection& c) {
  if (!fold_due()) return;
  store_.read_epoch_.fetch_add(1, std::memory_order_acq_rel);
  int log = 0, done = 0;
  if (whole_fold(c.db, kHeldFoldWaitMs, &log, &done) != Fold::kHeld) return;
  store_.held_folds_.fetch_add(1, std::memory_order_relaxed);
  // The thread looks at the hold from here.
  store_.note_held(log, done);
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
  int wait_ms = kHeldFoldWaitMs;
  {
    std::lock_guard<std::mutex> l(hold_m_);
    if (hold_.held) wait_ms = hold_.wait_ms;
  }
  // The reads that need the journal as it stands are waited for first with
  // the writers going on: those of this process begin anew at their next
  // record, and passive folds copy what the reads begun since let go of.
  // Once every page the journal held here is folded, no read begun before
  // is left; a read still there after the wait holds on (another
  // program's), and the fold whole is not tried: it would hold every
  // writer of this process for that read.
  read_epoch_.fetch_add(1, std::memory_order_acq_rel);
  const int needed = log;
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(wait_ms);
  struct Awaiting {
    std::atomic<bool>& on;
    explicit Awaiting(std::atomic<bool>& a) : on(a) { on.store(true, std::memory_order_release); }
    ~Awaiting() { on.store(false, std::memory_order_release); }
  } awaiting(awaiting_reads_);
  while (done < needed) {
    if (Clock::now() >= until) {
      note_held(log, done);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kReadsLookMs));
    if (!passive()) return journal_held();
  }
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
  // Held, it waits only for the reads begun since (this process's move on
  // at their next record), a tenth of a second at most.
  Fold fold;
  {
    std::lock_guard<std::mutex> held(writer_);
    read_epoch_.fetch_add(1, std::memory_order_acq_rel);
    fold = whole_fold(db, kHeldFoldWaitMs, &log, &done);
    if (fold == Fold::kHeld) held_folds_.fetch_add(1, std::memory_order_relaxed);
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

void pause_checkpoints() { Checkpoints::get().pause(); }
void resume_checkpoints() { Checkpoints::get().resume(); }

}  // namespace ips::files::store
