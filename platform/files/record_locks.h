// Record locks of the record-file runtime: a lock per record (file and
// prime key), owned by a request or by a standalone handle, with a stamp of
// the releases of changed records (see LockTable).
#pragma once

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace ips::files {

// The name of a record's lock (the file's local path, a zero byte, the
// record's prime key) with its hash, made once when the name is made: the
// table finds the lock by the hash, so that taking and giving up a lock
// neither hashes the name again nor compares it with names of other hash.
struct LockKey {
  std::string name;
  size_t hash = 0;

  bool operator==(const LockKey& o) const { return hash == o.hash && name == o.name; }
};

struct LockKeyHash {
  size_t operator()(const LockKey& k) const noexcept { return k.hash; }
};

// Makes `*k` the lock of the record whose prime key is `key` in the file at
// `path`, in the buffer `*k` already has.
void make_lock_key(LockKey* k, const std::string& path, const char* key, uint32_t length);

// A mutex that spins a little before it sleeps (glibc's adaptive kind):
// the lock table's critical sections are a few map operations, and many
// requests may watch one hot record's shard at once.
class AdaptiveMutex {
 public:
  AdaptiveMutex() {
    pthread_mutexattr_t a;
    pthread_mutexattr_init(&a);
    pthread_mutexattr_settype(&a, PTHREAD_MUTEX_ADAPTIVE_NP);
    pthread_mutex_init(&m_, &a);
    pthread_mutexattr_destroy(&a);
  }
  ~AdaptiveMutex() { pthread_mutex_destroy(&m_); }
  AdaptiveMutex(const AdaptiveMutex&) = delete;
  AdaptiveMutex& operator=(const AdaptiveMutex&) = delete;
  void lock() { pthread_mutex_lock(&m_); }
  void unlock() { pthread_mutex_unlock(&m_); }

 private:
  pthread_mutex_t m_;
};

// The release of a lock whose record was changed under it is stamped (per
// bucket of lock names), so a request that read a record before it took the
// record's lock can tell whether the record may have changed after its read
// began: a change is made under the record's lock, and that lock is kept
// until the change is committed.  The release of a lock that only guarded a
// read leaves no stamp: nothing changed.  The table is split in shards by
// lock name.
class LockTable {
 public:
  using Clock = std::chrono::steady_clock;

  uint64_t stamp() const { return clock_.load(); }

  // Takes the lock when it is free or the owner's; *unchanged tells whether
  // no changed record of its bucket was released after `since`.
  bool try_lock(const LockKey& name, const void* owner, uint64_t since, bool* unchanged) {
    const size_t h = name.hash;
    Shard& s = shard_of(h);
    std::lock_guard<AdaptiveMutex> l(s.m);
    if (!s.take(name, owner)) return false;
    *unchanged = s.released[bucket_of(h)] <= since;
    return true;
  }

  // Waits until the lock is free or the deadline passes; true when taken.
  // A record lock is mostly held for a moment (from one operation of a
  // handle to its next), so the wait first watches the shard for a few
  // microseconds, trying again at each release in it, and only then sleeps
  // until a release wakes it.  Taken while watching, *unchanged tells what
  // try_lock tells; taken after a sleep, it is false (the caller reads the
  // record again).
  //
  // `still_waits`, when given, is asked again at each wake of the sleep (and
  // every kRecheck), outside the table's mutex: false ends the wait, not
  // taken (the lock has passed to a request that waits for this one).
  //
  // Past the deadline the wait goes on while the holder commits, unless it
  // is `firm`: a short run's (short_run.h), whose deadline is the end of
  // its time, moves there whatever the holder does.
  bool wait_lock(const LockKey& name, const void* owner, uint64_t since, Clock::time_point deadline,
                 bool* unchanged, const std::function<bool()>* still_waits = nullptr, bool firm = false) {
    const size_t h = name.hash;
    Shard& s = shard_of(h);
    const Clock::time_point start = Clock::now();
    const Clock::time_point spin_end = std::min(deadline, start + kSpin);
    const Clock::time_point yield_from = start + kSpinBusy;
    for (;;) {
      const uint32_t frees = s.frees.load(std::memory_order_acquire);
      {
        std::lock_guard<AdaptiveMutex> l(s.m);
        if (s.take(name, owner)) {
          *unchanged = s.released[bucket_of(h)] <= since;
          return true;
        }
      }
      // Watch for the next release in the shard.
      Clock::time_point now = Clock::now();
      while (s.frees.load(std::memory_order_relaxed) == frees && now < spin_end) {
        if (now < yield_from) {
          for (int i = 0; i < 32; ++i) cpu_relax();
        } else {
          std::this_thread::yield();
        }
        now = Clock::now();
      }
      if (now >= spin_end) break;
    }
    *unchanged = false;
    std::unique_lock<AdaptiveMutex> l(s.m);
    ++s.waiters;
    bool taken = false;
    for (;;) {
      if (s.take(name, owner)) {
        taken = true;
        break;
      }
      // Past the deadline the wait goes on only while the holder commits:
      // its commit waits for nothing but the store's writer, and ends its
      // hold.
      const Clock::time_point now = Clock::now();
      Clock::time_point until = deadline;
      if (now >= deadline) {
        auto it = s.held.find(name);
        if (firm || it == s.held.end() || !commits(it->second.owner)) break;
        until = now + kRecheck;
      }
      if (still_waits) {
        s.cv.wait_until(l, std::min(until, now + kRecheck));
        if (s.take(name, owner)) {
          taken = true;
          break;
        }
        l.unlock();
        const bool go_on = (*still_waits)();
        l.lock();
        if (!go_on) break;
      } else {
        s.cv.wait_until(l, until);
      }
    }
    --s.waiters;
    return taken;
  }

  // The commit of `owner` is under way, from before it waits for the store's
  // writer until after it has given up the locks of the records it changed
  // (CommitUnderWay): a wait for one of its locks is not refused at its
  // deadline meanwhile, since the wait then is for another request's commit,
  // not for the holder's work.
  void begin_commit(const void* owner) {
    CommitShard& c = commit_shard(owner);
    std::lock_guard<AdaptiveMutex> l(c.m);
    c.owners.push_back(owner);
  }
  void end_commit(const void* owner) {
    CommitShard& c = commit_shard(owner);
    std::lock_guard<AdaptiveMutex> l(c.m);
    auto it = std::find(c.owners.begin(), c.owners.end(), owner);
    if (it != c.owners.end()) c.owners.erase(it);
  }
  bool commits(const void* owner) {
    CommitShard& c = commit_shard(owner);
    std::lock_guard<AdaptiveMutex> l(c.m);
    return std::find(c.owners.begin(), c.owners.end(), owner) != c.owners.end();
  }

  // How many waits sleep in the part of the table that holds the lock `name`
  // (its shard): for a test that must see a second clerk waiting before it
  // lets the lock go.
  int sleeping_waits(const LockKey& name) {
    Shard& s = shard_of(name.hash);
    std::lock_guard<AdaptiveMutex> l(s.m);
    return s.waiters;
  }

  // Who holds the lock now, or nullptr.
  const void* holder(const LockKey& name) {
    Shard& s = shard_of(name.hash);
    std::lock_guard<AdaptiveMutex> l(s.m);
    auto it = s.held.find(name);
    return it == s.held.end() ? nullptr : it->second.owner;
  }

  // Gives the lock up; `changed`: the owner changed the record under it.
  void unlock(const LockKey& name, const void* owner, bool changed = false) {
    const size_t h = name.hash;
    Shard& s = shard_of(h);
    bool wake = false;
    {
      std::lock_guard<AdaptiveMutex> l(s.m);
      auto it = s.held.find(name);
      if (it != s.held.end() && it->second.owner == owner) {
        it->second.changed = it->second.changed || changed;
        if (--it->second.count == 0) {
          if (it->second.changed) s.released[bucket_of(h)] = ++clock_;
          s.free(it);
          s.frees.fetch_add(1, std::memory_order_release);
          wake = s.waiters > 0;
        }
      }
    }
    if (wake) s.cv.notify_all();
  }

 private:
  static constexpr size_t kShards = 64;
  static constexpr size_t kBuckets = 256;
  static constexpr std::chrono::microseconds kSpin{50};      // watching, before a sleep
  static constexpr std::chrono::microseconds kSpinBusy{10};  // of which busy, then yielding
  static constexpr std::chrono::milliseconds kRecheck{20};    // a sleeping wait asks still_waits again

  static void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
  }

  struct Entry {
    const void* owner;
    int count;
    bool changed;
  };
  using Held = std::unordered_map<LockKey, Entry, LockKeyHash>;
  // The nodes of freed locks are kept (some per shard) for the next locks,
  // so that taking a lock allocates nothing under the shard's mutex once
  // the shard has served a few: a commit of a thousand changes gives back a
  // thousand locks, some 16 a shard, which the next thousand take again.
  static constexpr size_t kSpareNodes = 32;

  struct alignas(64) Shard {
    AdaptiveMutex m;
    std::condition_variable_any cv;
    Held held;
    std::vector<Held::node_type> spare;
    int waiters = 0;
    std::atomic<uint32_t> frees{0};  // locks of the shard freed so far
    uint64_t released[kBuckets] = {};

    bool take(const LockKey& name, const void* owner) {
      auto it = held.find(name);
      if (it != held.end()) {
        if (it->second.owner != owner) return false;
        ++it->second.count;
        return true;
      }
      if (spare.empty()) {
        held.emplace(name, Entry{owner, 1, false});
      } else {
        Held::node_type node = std::move(spare.back());
        spare.pop_back();
        node.key().name.assign(name.name);
        node.key().hash = name.hash;
        node.mapped() = Entry{owner, 1, false};
        held.insert(std::move(node));
      }
      return true;
    }

    // Frees the lock the iterator points to.
    void free(Held::iterator it) {
      Held::node_type node = held.extract(it);
      if (spare.size() < kSpareNodes) spare.push_back(std::move(node));
    }
  };

  Shard& shard_of(size_t h) { return shards_[h % kShards]; }
  static size_t bucket_of(size_t h) { return (h / kShards) % kBuckets; }

  // The owners whose commit is under way, by owner.
  static constexpr size_t kCommitShards = 16;
  struct alignas(64) CommitShard {
    AdaptiveMutex m;
    std::vector<const void*> owners;
  };
  CommitShard& commit_shard(const void* owner) {
    return commits_[(reinterpret_cast<uintptr_t>(owner) >> 4) % kCommitShards];
  }

  Shard shards_[kShards];
  CommitShard commits_[kCommitShards];
  std::atomic<uint64_t> clock_{0};
};

// The process's lock table.
LockTable& locks();

// While it lives, the commit of `owner` is under way (LockTable::begin_commit);
// made before the commit, ended after its locks are given up.
class CommitUnderWay {
 public:
  explicit CommitUnderWay(const void* owner) : owner_(owner) {
    if (owner_) locks().begin_commit(owner_);
  }
  ~CommitUnderWay() {
    if (owner_) locks().end_commit(owner_);
  }
  CommitUnderWay(const CommitUnderWay&) = delete;
  CommitUnderWay& operator=(const CommitUnderWay&) = delete;

 private:
  const void* owner_;
};


}  // namespace ips::files
