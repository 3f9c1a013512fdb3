// Commits flushed before their answer (journal_flush.h).
//
// Why a flush of the journal alone is enough, at every moment of the
// journal's life (SQLite's WAL, synchronous=NORMAL):
// - A commit is the journal's frames up to one marked as a commit, each
//   checked by a checksum that chains from the journal's header.  After a
//   power cut the journal is read up to the last frame whose checksum
//   holds: a commit whose frames a flush synced is whole, one that the cut
//   caught half written is dropped whole.
// - A fold (checkpoint) copies frames into the file, but SQLite syncs the
//   journal before it copies the first page and the file after the last,
//   and only then records that the frames are folded in.  A cut in the
//   middle of a fold finds every frame still in the journal (synced), and
//   the next opening folds them again.
// - The journal starts over from its beginning (new salts in its header)
//   only when every frame of it is folded in and synced into the file; the
//   new header is synced before the first frame written over the old ones
//   (SQLite syncs the journal's header when it starts it over).  Frames written over old ones before
//   our flush are of commits that wait for it; a cut before it finds them
//   torn or of the new salts without a synced commit, and reads the file.
// - A journal is cut short (journal_size_limit) only past its last frame in
//   use after it started over, and emptied or removed only by the last
//   connection's close after a fold of everything into the synced file.
//   The program's hold on its store (journal_syncer.h) is a connection open
//   from the store's opening to its close: no other connection is ever the
//   last meanwhile, so the journal a commit went to is the file the hold
//   syncs, through SQLite's own handle of it, and the name still leads to
//   it after the sync (else the flush fails).  SQLite syncs a journal's
//   folder with the first sync of a journal it made, for its name.
// What is not covered: a change of a file made by something else than
// these stores (a copy over it, an SQL tool), and sequential files, which
// are written as they stand.
#include "platform/files/journal_flush.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <thread>


namespace ips::files {
namespace {

// What a flush's failure says after the store's name (kStoreNotUnderName).
constexpr const char* kNotUnderNameWords =
    " is no longer the file under its name: the changes went to the store let go, not to the one the data root "
    "holds now";

std::atomic<uint64_t> g_commits{0};
std::atomic<uint64_t> g_transactions{0};  // COMMITs counted, each of one commit or of several
std::atomic<uint64_t> g_flushes{0};
std::atomic<uint64_t> g_failed{0};
std::atomic<uint64_t> g_made{0};     // flushes begun in this process
std::atomic<uint64_t> g_fail_at{0};  // the flush that fails on purpose (tests), 0: none

// Threads that make the flushes nobody waits for on their own thread (the
// host's answers): one per file being
// flushed at a time, up to kThreads; files wait in turn beyond that.  In a
// process made by fork the threads are not there: the flush runs on the
// thread that asks.
class Flushers {
 public:
  void take(std::shared_ptr<JournalFlush> file) {
    if (::getpid() != pid_) {
      file->flush_once();
      return;
    }
    std::unique_lock<std::mutex> l(m_);
    queue_.push_back(std::move(file));
    if (idle_ == 0 && threads_ < kThreads) {
      try {
        std::thread([this] { run(); }).detach();
        ++threads_;
        return;
      } catch (const std::exception&) {
        if (threads_ == 0) {
          // No thread at all: the flush runs here.
          std::shared_ptr<JournalFlush> f = std::move(queue_.back());
          queue_.pop_back();
          l.unlock();
          f->flush_once();
          return;
        }
      }
    }
    wake_.notify_one();
  }

 private:
  static constexpr int kThreads = 8;

  void run() {
    std::unique_lock<std::mutex> l(m_);
    for (;;) {
      ++idle_;
      wake_.wait(l, [&] { return !queue_.empty(); });
      --idle_;
      std::shared_ptr<JournalFlush> f = std::move(queue_.front());
      queue_.pop_front();
      l.unlock();
      f->flush_once();
      f.reset();
      l.lock();
    }
  }

  const pid_t pid_ = ::getpid();
  std::mutex m_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<JournalFlush>> queue_;
  int threads_ = 0;
  int idle_ = 0;
};

Flushers& flushers() {
  static Flushers* f = new Flushers;  // lives as long as the process, as its threads
  return *f;
}

}  // namespace

JournalFlush::JournalFlush(std::string name, Sync sync) : name_(std::move(name)), sync_(std::move(sync)) {}

JournalFlush::Counted::Counted(JournalFlush* file) : file_(file) {
  if (!file_) return;
  file_->begun_.fetch_add(1, std::memory_order_seq_cst);
  g_transactions.fetch_add(1, std::memory_order_relaxed);
}

JournalFlush::Counted::~Counted() {
  if (file_) (void)file_->end_commit();
}

void JournalFlush::want(uint64_t n) {
  wanted_ = std::max(wanted_, n);
  wanted_seen_.store(wanted_, std::memory_order_seq_cst);
}

uint64_t JournalFlush::end_commit() {
  const uint64_t n = committed_.fetch_add(1, std::memory_order_seq_cst) + 1;
  // A wait for a commit whose COMMIT had not ended when it began waits for
  // this end (flush_once makes no flush that covers nothing new): it
  // published what it waits for before it looked at committed_, and this
  // looks after the count moved (both sequentially consistent), so one of
  // the two sees the other.
  if (wanted_seen_.load(std::memory_order_seq_cst) < n) return n;
  std::unique_lock<std::mutex> l(m_);
  ended_.notify_all();  // the waits on their own threads look again
  const bool hand = !running_ && !waiters_.empty() && take_queue_slot();
  l.unlock();
  if (hand) flushers().take(shared_from_this());
  return n;
}

std::string JournalFlush::outcome(uint64_t n) const {
  for (const Failed& f : failed_)
    if (n > f.from && n <= f.to) return f.why;
  return {};
}

bool JournalFlush::take_queue_slot() {
  if (queued_) return false;
  queued_ = true;
  return true;
}

void JournalFlush::flush_once() {
  std::unique_lock<std::mutex> l(m_);
  queued_ = false;
  if (running_ || wanted_ <= done_) return;
  // Every commit counted so far was written before this moment.  None
  // since the last flush: the waits left are for commits whose COMMIT runs
  // still, and its end hands them on (end_commit).
  const uint64_t target = committed_.load(std::memory_order_seq_cst);
  if (target <= done_) return;
  running_ = true;
  const uint64_t from = done_;
  l.unlock();
  const uint64_t made = g_made.fetch_add(1, std::memory_order_relaxed) + 1;
  const uint64_t fail_at = g_fail_at.load(std::memory_order_relaxed);
  const int err = fail_at != 0 && made == fail_at ? EIO : sync_();
  flushes_.fetch_add(1, std::memory_order_relaxed);
  g_flushes.fetch_add(1, std::memory_order_relaxed);
  l.lock();
  running_ = false;
  std::string why;
  if (err == kStoreNotUnderName) {
    g_failed.fetch_add(1, std::memory_order_relaxed);
    why = "the store " + name_ + kNotUnderNameWords;
    if (failed_.size() >= 64) failed_.erase(failed_.begin());
    failed_.push_back(Failed{from, target, why});
  } else if (err != 0) {
    // A journal that could not be synced holds commits that other requests
    // may already read, and whose place on disk is unknown: none of them
    // may be answered as done, nor as failed (it may land yet).  The
    // process stops at once, answering none; its next start reads what the
    // disk holds.
    std::fprintf(stderr, "ips: the journal of %s could not be synced to disk (%s): stopping without answering "
                 "the requests that wait for it\n", name_.c_str(), std::strerror(err));
    std::fflush(stderr);
    std::_Exit(kSyncFailedExit);
    g_failed.fetch_add(1, std::memory_order_relaxed);
    why = "the journal of " + name_ + " could not be flushed to disk: " + std::strerror(err);
    // A few failures are remembered; a waiter older than them all was
    // answered already.
    if (failed_.size() >= 64) failed_.erase(failed_.begin());
    failed_.push_back(Failed{from, target, why});
  }
  done_ = std::max(done_, target);
  flushed_.store(done_, std::memory_order_release);
  std::vector<Waiter> ready;
  for (auto it = waiters_.begin(); it != waiters_.end();) {
    if (it->n <= done_) {
      ready.push_back(std::move(*it));
      it = waiters_.erase(it);
    } else {
      ++it;
    }
  }
  // Waiters on their own threads run the next flush themselves; those
  // left to a flushing thread need one.
  const bool again = !waiters_.empty() && take_queue_slot();
  std::vector<std::string> outcomes;
  outcomes.reserve(ready.size());
  for (const Waiter& w : ready) outcomes.push_back(outcome(w.n));
  ended_.notify_all();
  l.unlock();
  for (size_t i = 0; i < ready.size(); ++i) ready[i].done(outcomes[i]);
  if (again) flushers().take(shared_from_this());
}

std::string JournalFlush::wait(uint64_t n) {
  std::unique_lock<std::mutex> l(m_);
  want(n);
  while (done_ < n) {
    // A flush runs, or every commit ended is flushed and the one waited
    // for runs its COMMIT still: its end, or the flush's, wakes this.
    if (!running_ && committed_.load(std::memory_order_seq_cst) > done_) {
      l.unlock();
      flush_once();
      l.lock();
      continue;
    }
    ended_.wait(l);
  }
  return outcome(n);
}

void JournalFlush::when(uint64_t n, std::function<void(const std::string&)> done) {
  std::unique_lock<std::mutex> l(m_);
  if (done_ >= n) {
    std::string why = outcome(n);
    l.unlock();
    done(why);
    return;
  }
  want(n);
  waiters_.push_back(Waiter{n, std::move(done)});
  const bool hand = !running_ && take_queue_slot();
  l.unlock();
  if (hand) flushers().take(shared_from_this());
}


namespace {

// This thread's commits waiting for their flush, each file's last.
thread_local std::vector<std::pair<std::shared_ptr<JournalFlush>, uint64_t>> t_unflushed;
thread_local bool t_left_to_caller = false;

void wait_for(const std::shared_ptr<JournalFlush>& file, uint64_t n) {
  for (auto& [f, last] : t_unflushed) {
    if (f == file) {
      last = std::max(last, n);
      return;
    }
  }
  t_unflushed.emplace_back(file, n);
}

}  // namespace

void note_unflushed(const std::shared_ptr<JournalFlush>& file, uint64_t n) {
  g_commits.fetch_add(1, std::memory_order_relaxed);
  wait_for(file, n);
}

void note_read_unflushed(const std::shared_ptr<JournalFlush>& file) {
  if (!file) return;
  if (const uint64_t n = file->unflushed_begun()) wait_for(file, n);
}

Unflushed take_unflushed() {
  Unflushed u;
  u.commits.swap(t_unflushed);
  return u;
}

std::string wait_flushed(const Unflushed& u) {
  std::string first;
  for (const auto& [f, n] : u.commits) {
    std::string why = f->wait(n);
    if (first.empty()) first = std::move(why);
  }
  return first;
}

std::string wait_own_commits() {
  if (t_left_to_caller || t_unflushed.empty()) return {};
  return wait_flushed(take_unflushed());
}

void when_flushed(Unflushed u, std::function<void(const std::string&)> done) {
  if (u.empty()) {
    done({});
    return;
  }
  // The last flush to end calls `done`, with the first failure seen.
  struct Join {
    std::mutex m;
    size_t left;
    std::string why;
    std::function<void(const std::string&)> done;
  };
  auto join = std::make_shared<Join>();
  join->left = u.commits.size();
  join->done = std::move(done);
  for (auto& [f, n] : u.commits) {
    f->when(n, [join](const std::string& why) {
      std::unique_lock<std::mutex> l(join->m);
      if (join->why.empty()) join->why = why;
      if (--join->left > 0) return;
      std::string outcome = join->why;
      l.unlock();
      join->done(outcome);
    });
  }
}

FlushLeftToCaller::FlushLeftToCaller() : before_(t_left_to_caller) { t_left_to_caller = true; }
FlushLeftToCaller::~FlushLeftToCaller() { t_left_to_caller = before_; }

bool missed_the_store(const std::string& why) {
  return why.rfind("the store ", 0) == 0 && why.find(kNotUnderNameWords) != std::string::npos;
}

void fail_flush_at(uint64_t n) { g_fail_at.store(n, std::memory_order_relaxed); }

FlushCounts flush_counts() {
  return {g_commits.load(std::memory_order_relaxed), g_flushes.load(std::memory_order_relaxed),
          g_failed.load(std::memory_order_relaxed), g_transactions.load(std::memory_order_relaxed)};
}

}  // namespace ips::files
