// Commits flushed to disk before their answer, many requests sharing one
// flush (group commit).
//
// A commit to the data root's store (or a work file's) is written to its
// journal (the -wal file beside it) before the commit returns, with
// SQLite's synchronous=NORMAL: in the system's page cache, where it
// survives the death of the process but not a power cut.  With the
// durability "flushed" (set_durability) each commit is counted with the
// store's JournalFlush, and the request that made it is answered only
// after a flush of that journal that began after the commit has ended: a
// flush syncs everything written to the journal before it began, so the
// commits made while one flush runs all wait for the next one and share
// it.  One flush of a journal runs at a time.  A request that opened a
// file to change it also waits for the flush of the commits of others that
// it may have read, where one is still to come: a save that finds its work
// made (a receipt sent again, a record changed to what it holds) writes
// nothing, and answers done what those commits made.  A request that only
// read (its files opened for input, or opened for update as a look that
// changed no record: RecordFile::may_change_at_write) waits for nothing.
//
// Who waits: the host answers a request once its commits are flushed
// without holding its worker thread meanwhile (FlushLeftToCaller,
// take_unflushed, when_flushed); everywhere else (the tools, the tests
// and benchmarks that run endpoints in their own process) the end of a
// request (RequestScope) or the close of a handle opened without one waits
// on its own thread.  Batch work that commits as it goes waits for one
// flush after its last commit, which syncs every commit before it (a flush
// at each of its commits, made by a flushing thread while the work went
// on, slowed an import by a fifth).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/durability.h"

namespace ips::files {

// The exit status of a process whose store's journal could not be synced:
// it stops at once without answering what waits for the sync.
inline constexpr int kSyncFailedExit = 6;

// What a sync answers, in place of an error number, when the journal is
// whole but its store is no longer the file under the store's name (a
// backup's store moved over the served one): the commits it covers are
// in the store let go, which a later start serves only if it comes back
// under its name, and are never answered as done; the process goes on.
inline constexpr int kStoreNotUnderName = -1;

// The flushes of one store's journal.  Shared by the store (Store::flush)
// and by the requests that wait for them.
class JournalFlush : public std::enable_shared_from_this<JournalFlush> {
 public:
  // Syncs the journal: 0, kStoreNotUnderName, or the system's error number.
  using Sync = std::function<int()>;
  // `name`: the file, for messages.
  JournalFlush(std::string name, Sync sync);
  JournalFlush(const JournalFlush&) = delete;
  JournalFlush& operator=(const JournalFlush&) = delete;

  // A commit counted from before its COMMIT to after it, SQLite's write
  // lock on the store held from before this is made: begun (a request may
  // read its changes from the moment the COMMIT has written them), then
  // ended, written or not.  Null: nothing counted.
  class Counted {
   public:
    explicit Counted(JournalFlush* file);
    ~Counted();
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

   private:
    JournalFlush* file_;
  };
  // commit() (a COMMIT, its answer returned) inside a Counted of `file`.
  template <class Commit>
  static auto counted(JournalFlush* file, Commit&& commit) {
    Counted c(file);
    return commit();
  }
  // After a commit written without a Counted around its COMMIT: its number,
  // which every flush that begins from now on covers.
  uint64_t note_commit() {
    begun_.fetch_add(1, std::memory_order_seq_cst);
    return end_commit();
  }
  // The number of the last commit counted so far (0: none): after a
  // Counted of this thread has ended, one that covers its commit.
  uint64_t last_commit() const { return committed_.load(std::memory_order_acquire); }
  // What a request that read the store waits for: the number of the last
  // commit begun, whose changes it may have read, when a flush has not
  // covered it yet; 0 when every commit begun is on the disk.  Two atomic
  // loads.
  uint64_t unflushed_begun() const {
    const uint64_t b = begun_.load(std::memory_order_seq_cst);
    return b > flushed_.load(std::memory_order_acquire) ? b : 0;
  }
  // Returns once the first flush that began after commit `n` has ended
  // (after the COMMITs of the first `n` commits begun have ended, for a
  // number unflushed_begun gave), running it on this thread when no flush
  // runs: "" when it reached the disk, else what went wrong.
  std::string wait(uint64_t n);
  // Calls done("" or what went wrong) once that flush has ended: at once
  // when it has, else on the thread that ends it (a flushing thread).
  void when(uint64_t n, std::function<void(const std::string&)> done);

  const std::string& name() const { return name_; }
  uint64_t flushes() const { return flushes_.load(std::memory_order_relaxed); }

  // The flushing threads' part: makes one flush unless one runs; hands the
  // file on to a flushing thread when commits that someone waits for are
  // left after it.
  void flush_once();

 private:
  struct Waiter {
    uint64_t n;
    std::function<void(const std::string&)> done;
  };
  // Whether commit n was in a flush that failed (m_ held).
  std::string outcome(uint64_t n) const;
  // Hands the file to a flushing thread unless one has it (m_ held; the
  // hand-over itself happens after m_ is let go, through the result).
  bool take_queue_slot();
  // Counts a commit's end: its number.  Wakes the waits for it, which no
  // flush could serve before (m_ taken only when one waits for it).
  uint64_t end_commit();
  // wanted_ raised to n (m_ held), and its mirror with it.
  void want(uint64_t n);

  // The invariant of the counts: commits begin (begun_) with SQLite's
  // write lock held, so in the order of their COMMITs, and each COMMIT
  // has ended before the next one's begins; each ends (committed_) after
  // its COMMIT, written or not.  So once committed_ reads n, the COMMITs
  // of the first n begun have all ended, whatever order their ends were
  // counted in, and a flush that begins then covers all of them.  A
  // commit read by a request was begun before the read: a flush that
  // covers the count begun at the request's end covers it.
  const std::string name_;
  const Sync sync_;
  std::atomic<uint64_t> begun_{0};
  std::atomic<uint64_t> committed_{0};
  std::atomic<uint64_t> flushed_{0};      // done_, for the looks without m_
  std::atomic<uint64_t> wanted_seen_{0};  // wanted_, for the ends of commits
  std::atomic<uint64_t> flushes_{0};
  mutable std::mutex m_;
  std::condition_variable ended_;
  uint64_t wanted_ = 0;   // the highest commit somebody waits for or started a flush for
  uint64_t done_ = 0;     // the highest commit a flush that ended covered
  bool running_ = false;  // a flush runs now
  bool queued_ = false;   // a flushing thread has the file in its queue
  std::vector<Waiter> waiters_;
  // Commits (from, to] of the flushes that failed, with what went wrong.
  struct Failed {
    uint64_t from, to;
    std::string why;
  };
  std::vector<Failed> failed_;
};

// Whether a flush's failure `why` is that of commits made to a store no
// longer under its name (kStoreNotUnderName), not of a journal the disk
// refused.
bool missed_the_store(const std::string& why);

// ---- a thread's commits that wait for their flush

// Notes that this thread's request made commit `n` of `file` (a later
// commit of the same file stands for the earlier ones).
void note_unflushed(const std::shared_ptr<JournalFlush>& file, uint64_t n);
// Notes that this thread's request read `file` (it may be null) and may
// answer what the commits it read made: it waits, as for its own, for the
// flush of every commit begun so far that no flush has covered yet
// (JournalFlush::unflushed_begun); nothing when every one is on the disk.
void note_read_unflushed(const std::shared_ptr<JournalFlush>& file);

// The commits a request made, each file's last.
struct Unflushed {
  std::vector<std::pair<std::shared_ptr<JournalFlush>, uint64_t>> commits;
  bool empty() const { return commits.empty(); }
};
// Takes this thread's commits that wait for their flush (and forgets them).
Unflushed take_unflushed();
// Waits for the flush of each: "" when all reached the disk, else what
// went wrong with the first that did not.
std::string wait_flushed(const Unflushed& u);
// Waits for this thread's commits (take_unflushed, wait_flushed), unless a
// FlushLeftToCaller of this thread lives.
std::string wait_own_commits();
// Calls done("" or what went wrong) once every flush of `u` has ended, on
// the thread that ends the last one (at once when all have).
void when_flushed(Unflushed u, std::function<void(const std::string&)> done);

// While one lives, the ends of the requests of this thread leave their
// commits for the caller to take (take_unflushed) instead of waiting.
class FlushLeftToCaller {
 public:
  FlushLeftToCaller();
  ~FlushLeftToCaller();
  FlushLeftToCaller(const FlushLeftToCaller&) = delete;
  FlushLeftToCaller& operator=(const FlushLeftToCaller&) = delete;

 private:
  bool before_;
};

// In this process: commits counted for a flush, flushes made, flushes
// failed, and the transactions the commits were written in (one COMMIT may
// hold the commits of several requests: Session::commit).
struct FlushCounts {
  uint64_t commits = 0;
  uint64_t flushes = 0;
  uint64_t failed = 0;
  uint64_t transactions = 0;
};
FlushCounts flush_counts();

// For tests: the n-th flush of this process (0: none) fails as a disk that
// refuses the sync would (the setting test-fail-journal-sync).
void fail_flush_at(uint64_t n);

}  // namespace ips::files
