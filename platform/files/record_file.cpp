// The record-file runtime: handles, requests, record locks and the pool of
// indexed-file connections.
//
// Within a request (RequestScope) every handle on one indexed file uses one
// connection (a FileLink), so the handles see each other's writes at once.
// The writes of a link form one transaction, opened at the first write and
// committed when the last handle of the file in the request closes, when the
// request ends, before the request waits for anything, or after every
// thousand changes (so that batch work keeps the journal small).  The reads
// of a link form one read, from the first of them until a change through the
// link, the last close, a commit of the request or a wait: a request reads
// each file as it stood at its first read of it.  Connections go back to a
// pool per file at the end of the request (a request that has opened many
// files gives back, at a last close, those of the files it closed longest
// ago).
//
// Record locks: a read through a handle opened for update locks the record
// (file + prime key) for the request until the handle's next operation.  A
// rewrite or delete takes the lock of the record it changes (the one just
// read, or the one the area's prime key names) and keeps it until its
// transaction is committed, so no other request reads or changes the record
// before the change is visible to it.  A request never waits for its own
// locks.
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/files/engine.h"
#include "platform/files/file_stamps.h"
#include "platform/files/local_fs.h"
#include "platform/files/record_file.h"
#include "platform/files/record_counts.h"

namespace ips::files {
namespace {

using Clock = std::chrono::steady_clock;

RuntimeConfig& runtime_config() {
  static RuntimeConfig* c = new RuntimeConfig;  // set once, read by every request
  return *c;
}

thread_local RequestScope* tl_scope = nullptr;

// ---------------------------------------------------------------- locks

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
  uint64_t stamp() const { return clock_.load(); }

  // Takes the lock when it is free or the owner's; *unchanged tells whether
  // no changed record of its bucket was released after `since`.
  bool try_lock(const std::string& name, const void* owner, uint64_t since, bool* unchanged) {
    const size_t h = std::hash<std::string>{}(name);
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
  bool wait_lock(const std::string& name, const void* owner, uint64_t since, Clock::time_point deadline,
                 bool* unchanged) {
    const size_t h = std::hash<std::string>{}(name);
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
      if (Clock::now() >= deadline) break;
      s.cv.wait_until(l, deadline);
    }
    --s.waiters;
    return taken;
  }

  // Gives the lock up; `changed`: the owner changed the record under it.
  void unlock(const std::string& name, const void* owner, bool changed = false) {
    const size_t h = std::hash<std::string>{}(name);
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
  using Held = std::unordered_map<std::string, Entry>;
  // The nodes of freed locks are kept (a few per shard) for the next locks,
  // so that taking a lock allocates nothing under the shard's mutex once
  // the shard has served a few.
  static constexpr size_t kSpareNodes = 8;

  struct alignas(64) Shard {
    AdaptiveMutex m;
    std::condition_variable_any cv;
    Held held;
    std::vector<Held::node_type> spare;
    int waiters = 0;
    std::atomic<uint32_t> frees{0};  // locks of the shard freed so far
    uint64_t released[kBuckets] = {};

    bool take(const std::string& name, const void* owner) {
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
        node.key().assign(name);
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

  Shard shards_[kShards];
  std::atomic<uint64_t> clock_{0};
};

LockTable& locks() {
  static LockTable* t = new LockTable;  // lives as long as the process
  return *t;
}

// ---------------------------------------------------------------- pool

constexpr size_t kIdlePerFile = 32;
constexpr size_t kIdlePerShard = 64;
constexpr size_t kPoolShards = 16;

// The idle connections, split in shards by thread: a thread hands its
// connections back to its own shard and takes them from there, so the
// worker threads of a host, each serving request after request on the same
// files, do not queue for one mutex.  (A thread whose shard has no idle
// connection to a file makes a new one.)  A full shard lets go of the
// connection that has been idle longest, so that the files in use keep
// theirs while files opened once (a run's work files) drop out.  Each shard
// has cache lines of its own, so that checkouts and checkins of different
// threads write nothing that another thread's write to its shard moves.
class Pool {
 public:
  // An idle connection to the file `id`, or nullptr.
  std::unique_ptr<IndexedStore> checkout(const std::string& path, const FileIdentity& id) {
    std::vector<std::unique_ptr<IndexedStore>> stale;
    std::unique_ptr<IndexedStore> found;
    {
      Shard& sh = own_shard();
      std::lock_guard<std::mutex> l(sh.m);
      auto it = sh.idle.find(path);
      if (it == sh.idle.end()) return nullptr;
      auto& list = it->second;
      while (!list.empty() && !found) {
        std::unique_ptr<IndexedStore> s = std::move(list.back().store);
        list.pop_back();
        --sh.count;
        if (s->identity() == id) {
          found = std::move(s);
        } else {
          stale.push_back(std::move(s));  // the file was removed and made anew
        }
      }
      if (list.empty()) sh.idle.erase(it);
    }
    return found;  // `stale` closes outside the lock
  }

  void checkin(const std::string& path, std::unique_ptr<IndexedStore> store) {
    if (!store) return;
    store->end_held_read();
    if (store->in_transaction()) store->rollback();
    store->set_wait_listener(nullptr);
    store->idle();
    std::unique_ptr<IndexedStore> closing;
    {
      Shard& sh = own_shard();
      std::lock_guard<std::mutex> l(sh.m);
      auto it = sh.idle.find(path);
      if (it != sh.idle.end() && it->second.size() >= kIdlePerFile) {
        closing = std::move(store);  // enough of them for this file
      } else {
        if (sh.count >= kIdlePerShard) closing = sh.take_oldest();
        sh.idle[path].push_back(Idle{std::move(store), ++sh.clock});
        ++sh.count;
      }
    }
    // `closing` closes outside the lock
  }

  // Closes the idle connections of one file (all files when path is empty);
  // *closed (when given) gets the paths of the files closed.
  void purge(const std::string& path, std::vector<std::string>* closed = nullptr) {
    std::vector<std::unique_ptr<IndexedStore>> closing;
    for (Shard& sh : shards_) {
      std::lock_guard<std::mutex> l(sh.m);
      for (auto it = sh.idle.begin(); it != sh.idle.end();) {
        if (path.empty() || it->first == path) {
          if (closed && !it->second.empty()) closed->push_back(it->first);
          for (auto& s : it->second) closing.push_back(std::move(s.store));
          sh.count -= it->second.size();
          it = sh.idle.erase(it);
        } else {
          ++it;
        }
      }
    }
  }

 private:
  struct Idle {
    std::unique_ptr<IndexedStore> store;
    uint64_t handed_back = 0;  // the shard's count of hand-backs when it came
  };
  struct alignas(64) Shard {
    std::mutex m;
    std::unordered_map<std::string, std::vector<Idle>> idle;  // each file's, oldest first
    size_t count = 0;
    uint64_t clock = 0;

    // Takes out the connection idle longest (the shard is not empty).
    std::unique_ptr<IndexedStore> take_oldest() {
      auto oldest = idle.end();
      for (auto it = idle.begin(); it != idle.end(); ++it)
        if (oldest == idle.end() || it->second.front().handed_back < oldest->second.front().handed_back)
          oldest = it;
      std::unique_ptr<IndexedStore> s = std::move(oldest->second.front().store);
      oldest->second.erase(oldest->second.begin());
      if (oldest->second.empty()) idle.erase(oldest);
      --count;
      return s;
    }
  };
  Shard& own_shard() {
    thread_local const size_t index = next_index_.fetch_add(1, std::memory_order_relaxed) % kPoolShards;
    return shards_[index];
  }

  Shard shards_[kPoolShards];
  alignas(64) std::atomic<size_t> next_index_{0};
};

Pool& pool() {
  static Pool* p = new Pool;  // lives as long as the process
  return *p;
}

// A record's bytes with its keys, what the engine sizes a new file's pages by.
uint32_t record_bytes(const FileSpec& spec) {
  uint32_t n = spec.record_length;
  for (const KeySpec& k : spec.keys) n += k.length + 9;
  return n;
}

// Makes a connection: an idle one when the pool has one for this file.
std::unique_ptr<IndexedStore> connect(const std::string& path, const FileIdentity* id, bool create,
                                      const FileSpec& spec, Status* st, std::string* error) {
  if (id) {
    if (auto s = pool().checkout(path, *id)) {
      *st = status::kOk;
      return s;
    }
  }
  return default_engine().connect(path, create, record_bytes(spec), st, error);
}


std::string lock_name(const std::string& path, const char* key, uint32_t length) {
  std::string n;
  n.reserve(path.size() + 1 + length);
  n.append(path);
  n.push_back('\0');
  n.append(key, length);
  return n;
}

}  // namespace

// ---------------------------------------------------------------- links

// One connection to one indexed file, shared by the handles of a request.
struct FileLink {
  std::unique_ptr<IndexedStore> store;
  const void* owner = nullptr;       // lock owner: the request, or the standalone handle
  int handles = 0;                   // open handles using the link
  std::vector<std::string> dirty;    // locks of changed records, kept until the commit
  Status failed = status::kOk;       // a commit that failed before the handles learnt of it
  std::string failed_detail;
  uint64_t read_since = 0;           // the lock stamp taken before the held read began
  uint64_t closed_at = 0;            // the request's count of last closes when this file's came

  Status commit() {
    Status st = status::kOk;
    bool committed = false;
    if (store && store->in_transaction()) {
      st = store->commit();
      committed = true;
      if (!st.ok() && failed.ok()) {
        failed = st;
        failed_detail = store->error();
      }
    }
    for (const std::string& n : dirty) locks().unlock(n, owner, /*changed=*/true);
    dirty.clear();
    if (committed && st.ok()) store->checkpoint_if_due();
    return st;
  }

  void end_read() {
    if (store) store->end_held_read();
  }
};

struct RequestScope::State final : WaitListener {
  std::unordered_map<std::string, std::unique_ptr<FileLink>> links;
  std::vector<RecordFile*> open;  // handles opened in the request and not yet closed

  // Ends the reads the request holds, so that what it reads next is the
  // files as they stand then.
  void end_reads(const IndexedStore* except = nullptr) {
    for (auto& [path, link] : links)
      if (link->store.get() != except) link->end_read();
  }

  // Before a wait the request holds neither changes nor reads: others may
  // wait for the first, and the second would keep it from seeing what it
  // waited for.
  void before_wait(IndexedStore* waiting) override {
    end_reads(waiting);
    for (auto& [path, link] : links)
      if (link->store.get() != waiting) link->commit();
  }

  Status commit_all() {
    end_reads();
    Status result = status::kOk;
    for (auto& [path, link] : links) {
      Status st = link->commit();
      if (!st.ok() && result.ok()) result = st;
      if (!link->failed.ok() && result.ok()) result = link->failed;
    }
    return result;
  }

  // Gives up the request's connection to a file that no handle of the
  // request has open (its writes committed), before the file is removed, so
  // that no connection to a removed file goes back to the pool.  False when a
  // handle still has the file open.
  // A request that opens many files one after another (a run's work files)
  // gives the connections of those it closed longest ago back to the pool
  // (their writes committed at that close), so that it holds a bounded
  // number of connections however many files it opens.
  static constexpr size_t kLinksKept = 64;
  uint64_t last_closes = 0;

  void closed_last(FileLink& link) {
    link.closed_at = ++last_closes;
    if (links.size() <= kLinksKept) return;
    auto oldest = links.end();
    for (auto it = links.begin(); it != links.end(); ++it) {
      const FileLink& l = *it->second;
      if (l.handles > 0 || !l.store || l.store->in_transaction() || l.store->holds_read() || !l.dirty.empty() ||
          !l.failed.ok())
        continue;
      if (oldest == links.end() || l.closed_at < oldest->second->closed_at) oldest = it;
    }
    if (oldest == links.end()) return;
    pool().checkin(oldest->first, std::move(oldest->second->store));
    links.erase(oldest);
  }

  bool drop(const std::string& path) {
    auto it = links.find(path);
    if (it == links.end()) return true;
    if (it->second->handles > 0) return false;
    it->second->end_read();
    it->second->commit();
    links.erase(it);
    return true;
  }

  Status finish() {
    while (!open.empty()) open.back()->close();
    Status result = commit_all();
    for (auto& [path, link] : links) pool().checkin(path, std::move(link->store));
    links.clear();
    return result;
  }
};

enum class Pos { BeforeFirst, At, Undefined, Ended };

struct OpenFile {
  OpenMode mode = OpenMode::Input;
  std::string local;
  RequestScope::State* scope = nullptr;  // nullptr: standalone handle
  const void* owner = nullptr;
  FileLink* link = nullptr;              // indexed files
  std::unique_ptr<FileLink> own_link;    // standalone handles keep their link

  // Indexed position: the key of reference and the pair (value, sequence)
  // of the record last returned or found by start.
  int key = 0;
  Pos pos = Pos::BeforeFirst;
  bool inclusive = false;  // the next read returns the record at the pair itself
  std::string pos_value;
  int64_t pos_seq = 0;
  bool read_ok = false;    // the last operation was a successful read
  std::string read_prime;  // sequential access: the prime key of that read
  std::string last_written;  // sequential access: the prime key written last
  bool order_known = false;  // last_written holds the key the next write must pass
  bool absent = false;     // an optional file opened for input that was not there
  bool holds_lock = false;
  std::string lock;        // the lock held since the last read
  std::string scratch, scratch2, probe;
  struct stat seen {};     // what stat told of `local` while its name was mapped
  bool have_seen = false;

  // Sequential files.
  FILE* fp = nullptr;
  off_t last_offset = -1;
  bool at_end = false;
  char* line = nullptr;
  size_t line_cap = 0;

  ~OpenFile() {
    if (fp) std::fclose(fp);
    std::free(line);
  }
};

namespace {

// Before a read of an indexed file: the lock stamp that no release of a
// changed record may pass for what the read returns to be current.  A
// request's handle reads in its link's held read (started now when none
// runs); a standalone handle reads on its own, at once.
uint64_t read_stamp(OpenFile& of) {
  FileLink& link = *of.link;
  IndexedStore& store = *link.store;
  if (store.in_transaction() || !of.scope) return locks().stamp();
  if (!store.holds_read()) {
    link.read_since = locks().stamp();
    store.begin_read();
  }
  return link.read_since;
}

// Ends the held read of the handle's link, so that the next read sees the
// file as it stands now.
void fresh_read(OpenFile& of) {
  if (of.scope && of.link->store->holds_read()) of.link->end_read();
}

// After a change through the handle's link: a transaction that has grown
// large is committed as it goes.
void commit_if_large(OpenFile& of) {
  FileLink& link = *of.link;
  if (link.store->pending_changes() >= kChangesPerCommit) link.commit();
}

void release_lock(OpenFile& of) {
  if (of.holds_lock) locks().unlock(of.lock, of.owner);
  of.holds_lock = false;
}

// Commits what the request (or the standalone handle) holds, before it waits.
void commit_before_wait(OpenFile& of) {
  if (of.scope)
    of.scope->commit_all();
  else if (of.link)
    of.link->commit();
}

Status fail(std::string* error, Status st, std::string text) {
  *error = std::move(text);
  return st;
}

Status open_error(int err) {
  if (err == ENOENT || err == ENOTDIR || err == ENAMETOOLONG) return status::kMissing;
  if (err == EACCES || err == EPERM || err == EROFS || err == EISDIR) return status::kNoPermission;
  return status::kPermanent;
}

bool writes(OpenMode m) { return m != OpenMode::Input; }

}  // namespace

// ---------------------------------------------------------------- config

void configure(const RuntimeConfig& c) {
  runtime_config() = c;
  clear_name_cache();
  pool().purge("");
}

const RuntimeConfig& config() { return runtime_config(); }

// ---------------------------------------------------------------- RecordFile

RecordFile::RecordFile(FileSpec spec) : spec_(std::move(spec)) {}

RecordFile::~RecordFile() {
  if (open_) close();
}

const std::string& RecordFile::local_path() const {
  static const std::string none;
  return open_ ? open_->local : none;
}

namespace {

// Opens the link of `of` on an indexed file and serves the program's spec.
Status open_indexed(const FileSpec& spec, OpenFile& of, std::string* error) {
  FileIdentity id;
  Status st = default_engine().probe(of.local, writes(of.mode), &id, of.have_seen ? &of.seen : nullptr);
  const bool missing = st == status::kMissing;
  // A missing optional file is made by update and extend.
  const bool made_optional = missing && spec.optional && of.mode != OpenMode::Output;
  const bool create_ok = of.mode == OpenMode::Output || made_optional;
  if (missing) {
    if (spec.optional && of.mode == OpenMode::Input) {
      of.absent = true;
      return status::kOptionalAbsent;
    }
    if (!create_ok) return fail(error, st, "the file does not exist");
    st = make_parent_folders(of.local);
    if (!st.ok()) return fail(error, st, "cannot make the folders of the file");
  } else if (!st.ok()) {
    return fail(error, st, st == status::kNoPermission ? "the file refuses this access" : "cannot reach the file");
  }

  FileLink* link = nullptr;
  bool fresh = false;
  if (of.scope) {
    auto it = of.scope->links.find(of.local);
    if (it != of.scope->links.end() && it->second->store &&
        (it->second->handles > 0 || (!missing && it->second->store->identity() == id))) {
      link = it->second.get();
    } else if (it != of.scope->links.end()) {
      // The request's connection points to a file that was removed since.
      it->second->commit();
      pool().checkin(of.local, std::move(it->second->store));
      of.scope->links.erase(it);
    }
  }
  if (!link) {
    auto made = std::make_unique<FileLink>();
    made->owner = of.owner;
    std::string why;
    made->store = connect(of.local, missing ? nullptr : &id, create_ok, spec, &st, &why);
    if (!made->store && st == status::kAttributes && of.mode == OpenMode::Output) {
      // Not an indexed file: output replaces it.
      pool().purge(of.local);
      default_engine().remove(of.local);
      made->store = default_engine().connect(of.local, true, record_bytes(spec), &st, &why);
    }
    if (!made->store) return fail(error, st, why);
    made->store->set_wait_listener(of.scope);
    link = made.get();
    fresh = true;
    if (of.scope) {
      of.scope->links[of.local] = std::move(made);
    } else {
      of.own_link = std::move(made);
    }
  }

  switch (made_optional ? OpenMode::Extend : of.mode) {
    case OpenMode::Input:
    case OpenMode::InputOutput:
      if (of.scope) {
        // The check of the layout is the first read of the request's read.
        if (!link->store->holds_read() && !link->store->in_transaction()) link->read_since = locks().stamp();
        st = link->store->attach_held(spec);
      } else {
        st = link->store->attach(spec);
      }
      break;
    case OpenMode::Extend: st = link->store->attach_or_create(spec); break;
    case OpenMode::Output: st = link->store->reset(spec); break;
  }
  if (!st.ok()) {
    *error = link->store->error();
    if (fresh && link->handles == 0) {
      if (link->store->in_transaction()) link->store->rollback();
      if (of.scope) {
        pool().checkin(of.local, std::move(of.scope->links[of.local]->store));
        of.scope->links.erase(of.local);
      } else {
        pool().checkin(of.local, std::move(of.own_link->store));
        of.own_link.reset();
      }
    }
    return st;
  }
  of.link = link;
  ++link->handles;
  return made_optional ? status::kOptionalAbsent : status::kOk;
}

Status open_sequential(const FileSpec& spec, OpenFile& of, std::string* error) {
  const char* how = nullptr;
  switch (of.mode) {
    case OpenMode::Input: how = "rb"; break;
    case OpenMode::Output: how = "wb"; break;
    case OpenMode::Extend: how = "ab"; break;
    case OpenMode::InputOutput:
      if (spec.org == Organization::LineSequential)
        return fail(error, status::kNoPermission, "a line-sequential file cannot be opened for update");
      how = "r+b";
      break;
  }
  Status st = probe_local(of.local, writes(of.mode), nullptr, of.have_seen ? &of.seen : nullptr);
  const bool missing = st == status::kMissing;
  if (missing) {
    if (spec.optional && of.mode == OpenMode::Input) {
      of.absent = true;
      return status::kOptionalAbsent;
    }
    if (of.mode != OpenMode::Output && !spec.optional) return fail(error, st, "the file does not exist");
    st = make_parent_folders(of.local);
    if (!st.ok()) return fail(error, st, "cannot make the folders of the file");
    if (of.mode == OpenMode::InputOutput) how = "w+b";  // made, then read and rewritten
  } else if (!st.ok()) {
    return fail(error, st, "the file refuses this access");
  }
  of.fp = std::fopen(of.local.c_str(), how);
  if (!of.fp) return fail(error, open_error(errno), std::strerror(errno));
  if (missing) NameStamp(of.local).changed();  // made here
  return missing && of.mode != OpenMode::Output ? status::kOptionalAbsent : status::kOk;
}

bool can_read(OpenMode m) { return m == OpenMode::Input || m == OpenMode::InputOutput; }

}  // namespace

namespace {

// The records this thread read and wrote, for the batch benchmarks.
thread_local RecordCounts t_counts;

Status counted_read(Status st) {
  if (st.successful()) ++t_counts.read;
  return st;
}

}  // namespace

Status RecordFile::open(std::string_view windows_name, OpenMode mode) {
  error_.clear();
  if (open_) return fail(&error_, status::kAlreadyOpen, "the file is open already");
  while (!windows_name.empty() && windows_name.back() == ' ') windows_name.remove_suffix(1);
  auto of = std::make_unique<OpenFile>();
  of->mode = mode;
  if (!map_windows_name_stat(windows_name, &of->local, &of->seen, &of->have_seen))
    return fail(&error_, status::kMissing, "the name does not lead to a file below the data root");
  RequestScope* scope = RequestScope::current();
  of->scope = scope ? scope->state() : nullptr;
  of->owner = of->scope ? static_cast<const void*>(of->scope) : static_cast<const void*>(of.get());
  Status st;
  if (spec_.org == Organization::Indexed) {
    if (spec_.keys.empty() || spec_.record_length == 0)
      return fail(&error_, status::kAttributes, "an indexed file needs a record length and a prime key");
    st = open_indexed(spec_, *of, &error_);
  } else {
    st = open_sequential(spec_, *of, &error_);
  }
  if (!st.successful()) return st;
  if (of->scope) of->scope->open.push_back(this);
  open_ = std::move(of);
  return st;
}

Status RecordFile::close() {
  error_.clear();
  if (!open_) return fail(&error_, status::kNotOpen, "the file is not open");
  OpenFile& of = *open_;
  Status st = status::kOk;
  FileLink* last_closed = nullptr;  // the request's link to a file none of its handles has open now
  if (of.link) {
    release_lock(of);
    FileLink& link = *of.link;
    if (--link.handles == 0) {
      if (of.scope) last_closed = &link;
      link.end_read();
      st = link.commit();
      if (!st.ok()) error_ = link.failed_detail;
    }
    if (st.ok() && !link.failed.ok()) {
      st = link.failed;
      error_ = link.failed_detail;
    }
    link.failed = status::kOk;
    if (of.own_link) pool().checkin(of.local, std::move(of.own_link->store));
  } else if (of.fp) {
    int rc = std::fclose(of.fp);
    of.fp = nullptr;
    if (rc != 0) st = fail(&error_, status::kPermanent, std::strerror(errno));
  }
  if (of.scope) {
    auto& v = of.scope->open;
    auto it = std::find(v.begin(), v.end(), this);
    if (it != v.end()) v.erase(it);
    if (last_closed) of.scope->closed_last(*last_closed);
  }
  open_.reset();
  return st;
}

namespace {

void prepare_buffers(const FileSpec& spec, OpenFile& of);
void prepare_second_buffer(const FileSpec& spec, OpenFile& of);

// Whether a read through the handle locks the record it reads: one opened
// for update does, unless the read is one without a lock.
bool locks_reads(const OpenFile& of, bool no_lock = false) { return of.mode == OpenMode::InputOutput && !no_lock; }

// Reads a record with `fetch` and, on a handle opened for update, locks it.
// A handle that does not lock reads straight into the caller's area (a
// record that is not found leaves the area as it was); one that locks reads
// into of.scratch, which holds the record when the read succeeds.  When
// another request holds the lock, the request first commits what it holds,
// then waits (lock_wait_ms at most).  The record is read again under the lock
// when it may have changed or gone since the first read: when a changed
// record of its bucket was released meanwhile, or the wait had to sleep.
template <class Fetch>
Status fetch_locked(const FileSpec& spec, OpenFile& of, bool locking, char* area, int64_t* seq, std::string* error,
                    Fetch fetch) {
  if (!locking) {
    read_stamp(of);
    return fetch(area, seq);
  }
  prepare_buffers(spec, of);
  const KeySpec& prime = spec.keys[0];
  bool have_deadline = false;
  Clock::time_point deadline;
  for (;;) {
    uint64_t since = read_stamp(of);
    Status st = fetch(of.scratch.data(), seq);
    if (!st.ok()) return st;
    std::string name = lock_name(of.local, of.scratch.data() + prime.offset, prime.length);
    bool unchanged = false;
    if (locks().try_lock(name, of.owner, since, &unchanged)) {
      if (unchanged) {
        of.lock = std::move(name);
        of.holds_lock = true;
        return st;
      }
      // Its lock was released after the read began: read it again under the lock.
    } else {
      if (!have_deadline) {
        deadline = Clock::now() + std::chrono::milliseconds(std::max(0, config().lock_wait_ms));
        have_deadline = true;
      }
      commit_before_wait(of);
      if (!locks().wait_lock(name, of.owner, since, deadline, &unchanged))
        return fail(error, status::kLocked, "the record is locked by another request");
      if (unchanged) {
        of.lock = std::move(name);
        of.holds_lock = true;
        return st;
      }
    }
    // The second read sees the file as it stands now.
    fresh_read(of);
    read_stamp(of);
    int64_t seq2 = 0;
    prepare_second_buffer(spec, of);
    st = fetch(of.scratch2.data(), &seq2);
    if (st.ok() && std::memcmp(of.scratch2.data() + prime.offset, of.scratch.data() + prime.offset,
                               prime.length) == 0) {
      std::swap(of.scratch, of.scratch2);
      *seq = seq2;
      of.lock = std::move(name);
      of.holds_lock = true;
      return st;
    }
    locks().unlock(name, of.owner);
    if (!st.ok() && st != status::kNotFound) return st;
  }
}

void prepare_buffers(const FileSpec& spec, OpenFile& of) {
  if (of.scratch.size() != spec.record_length) of.scratch.assign(spec.record_length, ' ');
}

// The second buffer, which few operations need, made when one does.
void prepare_second_buffer(const FileSpec& spec, OpenFile& of) {
  if (of.scratch2.size() != spec.record_length) of.scratch2.assign(spec.record_length, ' ');
}

// The position after the record `record` (what a read or start found).
void set_position(const FileSpec& spec, OpenFile& of, const char* record, int key, int64_t seq, bool inclusive) {
  const KeySpec& ks = spec.keys[key];
  of.key = key;
  of.pos = Pos::At;
  of.pos_value.assign(record + ks.offset, ks.length);
  of.pos_seq = seq;
  of.inclusive = inclusive;
}

Status engine_error(OpenFile& of, Status st, std::string* error) {
  if (!st.successful() && error->empty()) *error = of.link->store->error();
  return st;
}

// After a successful read of the record `record` at (its value, seq) of key
// `key`: "02" when the key allows duplicates and the next record in the
// reading direction has the same value, else "00".  The read also tells a
// sequential-access handle which record a rewrite or delete acts on.
Status finish_read(const FileSpec& spec, OpenFile& of, const char* record, int key, int64_t seq, bool forward,
                   std::string* error) {
  if (spec.access == Access::Sequential) {
    const KeySpec& prime = spec.keys[0];
    of.read_prime.assign(record + prime.offset, prime.length);
  }
  const KeySpec& ks = spec.keys[key];
  if (key == 0 || !ks.duplicates) return status::kOk;
  bool more = false;
  Status st = of.link->store->equal_follows(key, forward, record + ks.offset, seq, &more);
  if (!st.ok()) return engine_error(of, st, error);
  return more ? status::kDuplicateAlt : status::kOk;
}

}  // namespace

Status RecordFile::read(char* area, int key) {
  error_.clear();
  if (!open_ || !can_read(open_->mode)) return fail(&error_, status::kNotInput, "the file is not open for input");
  OpenFile& of = *open_;
  if (spec_.org != Organization::Indexed) return fail(&error_, status::kNotInput, "a read by key needs an indexed file");
  release_lock(of);
  of.read_ok = false;
  if (key < 0 || static_cast<size_t>(key) >= spec_.keys.size())
    return fail(&error_, status::kPermanent, "the file has no key " + std::to_string(key));
  if (of.absent) {
    of.pos = Pos::Undefined;
    return fail(&error_, status::kNotFound, "the optional file is not there");
  }
  const KeySpec& ks = spec_.keys[key];
  of.probe.assign(area + ks.offset, ks.length);
  int64_t seq = 0;
  IndexedStore* store = of.link->store.get();
  Status st = fetch_locked(spec_, of, locks_reads(of), area, &seq, &error_, [&](char* into, int64_t* s) {
    return store->find(key, of.probe.data(), into, s);
  });
  if (st == status::kLocked) return st;
  if (!st.ok()) {
    of.pos = Pos::Undefined;
    if (st == status::kNotFound) return fail(&error_, st, "no record with that key");
    return engine_error(of, st, &error_);
  }
  const char* record = locks_reads(of) ? of.scratch.data() : area;
  st = finish_read(spec_, of, record, key, seq, true, &error_);
  if (!st.successful()) {
    release_lock(of);
    of.pos = Pos::Undefined;
    return st;
  }
  if (record != area) std::memcpy(area, record, spec_.record_length);
  set_position(spec_, of, area, key, seq, false);
  of.read_ok = true;
  ++t_counts.read;
  return st;
}

Status RecordFile::start(const char* area, int key, Relation rel, uint32_t length) {
  error_.clear();
  if (!open_ || !can_read(open_->mode)) return fail(&error_, status::kNotInput, "the file is not open for input");
  OpenFile& of = *open_;
  if (spec_.org != Organization::Indexed) return fail(&error_, status::kNotInput, "start needs an indexed file");
  release_lock(of);
  of.read_ok = false;
  if (key < 0 || static_cast<size_t>(key) >= spec_.keys.size())
    return fail(&error_, status::kPermanent, "the file has no key " + std::to_string(key));
  if (of.absent) {
    of.pos = Pos::Undefined;
    return fail(&error_, status::kNotFound, "the optional file is not there");
  }
  prepare_buffers(spec_, of);
  const KeySpec& ks = spec_.keys[key];
  if (length == 0 || length > ks.length) length = ks.length;
  // The leading part compared, filled out to the key's length so that the
  // comparison of whole keys gives the comparison of their leading parts.
  const bool high = rel == Relation::Greater || rel == Relation::LessEqual;
  of.probe.assign(area + ks.offset, length);
  of.probe.resize(ks.length, high ? '\xff' : '\0');
  Seek how = Seek::AtOrAfter;
  int64_t seq = kSeqLowest;
  switch (rel) {
    case Relation::Equal:
    case Relation::GreaterEqual: how = Seek::AtOrAfter; seq = kSeqLowest; break;
    case Relation::Greater: how = Seek::After; seq = kSeqHighest; break;
    case Relation::Less: how = Seek::Before; seq = kSeqLowest; break;
    case Relation::LessEqual: how = Seek::AtOrBefore; seq = kSeqHighest; break;
  }
  int64_t found_seq = 0;
  read_stamp(of);
  Status st = of.link->store->seek(key, how, of.probe.data(), seq, of.scratch.data(), &found_seq);
  if (st.ok() && rel == Relation::Equal &&
      std::memcmp(of.scratch.data() + ks.offset, area + ks.offset, length) != 0)
    st = status::kNotFound;
  if (!st.ok()) {
    of.pos = Pos::Undefined;
    if (st == status::kNotFound) return fail(&error_, st, "no record stands in that relation");
    return engine_error(of, st, &error_);
  }
  set_position(spec_, of, of.scratch.data(), key, found_seq, true);
  return st;
}

namespace {

Status read_indexed(const FileSpec& spec, OpenFile& of, char* area, bool forward, std::string* error,
                    bool no_lock = false) {
  const bool locking = locks_reads(of, no_lock);
  release_lock(of);
  of.read_ok = false;
  if (of.pos == Pos::Undefined || of.pos == Pos::Ended)
    return fail(error, status::kPastEnd, "no next record: the file is at its end or not positioned");
  if (of.absent) {
    of.pos = Pos::Ended;
    return fail(error, status::kAtEnd, "the optional file is not there");
  }
  IndexedStore* store = of.link->store.get();
  const int key = of.key;
  const uint32_t klen = spec.keys[key].length;
  Seek how;
  if (of.pos == Pos::BeforeFirst) {
    if (!forward) {
      of.pos = Pos::Ended;
      return fail(error, status::kAtEnd, "no record before the first");
    }
    of.pos_value.assign(klen, '\0');
    of.pos_seq = kSeqLowest;
    how = Seek::AtOrAfter;
  } else if (forward) {
    how = of.inclusive ? Seek::AtOrAfter : Seek::After;
  } else {
    how = of.inclusive ? Seek::AtOrBefore : Seek::Before;
  }
  int64_t seq = 0;
  Status st = fetch_locked(spec, of, locking, area, &seq, error, [&](char* into, int64_t* s) {
    return store->seek(key, how, of.pos_value.data(), of.pos_seq, into, s);
  });
  if (st == status::kLocked) return st;
  if (st == status::kNotFound) {
    of.pos = Pos::Ended;
    return fail(error, status::kAtEnd, "end of file");
  }
  if (!st.ok()) {
    if (error->empty()) *error = store->error();
    return st;
  }
  const char* record = locking ? of.scratch.data() : area;
  st = finish_read(spec, of, record, key, seq, forward, error);
  if (!st.successful()) {
    release_lock(of);
    return st;
  }
  if (record != area) std::memcpy(area, record, spec.record_length);
  set_position(spec, of, area, key, seq, false);
  of.read_ok = true;
  return st;
}

Status read_record_sequential(const FileSpec& spec, OpenFile& of, char* area, std::string* error) {
  of.read_ok = false;
  if (of.at_end) return fail(error, status::kPastEnd, "read after the end of the file");
  if (!of.fp) {  // an optional file that is not there
    of.at_end = true;
    return fail(error, status::kAtEnd, "end of file");
  }
  off_t at = ftello(of.fp);
  size_t n = std::fread(area, 1, spec.record_length, of.fp);
  if (n == 0) {
    if (std::ferror(of.fp)) return fail(error, status::kPermanent, std::strerror(errno));
    of.at_end = true;
    return fail(error, status::kAtEnd, "end of file");
  }
  of.last_offset = at;
  of.read_ok = true;
  if (n < spec.record_length) {
    std::memset(area + n, ' ', spec.record_length - n);
    return fail(error, status::kShortRecord, "the last record is cut short");
  }
  return status::kOk;
}

Status read_line_sequential(const FileSpec& spec, OpenFile& of, char* area, uint32_t* length,
                            std::string* error) {
  if (of.at_end) return fail(error, status::kPastEnd, "read after the end of the file");
  if (!of.fp) {  // an optional file that is not there
    of.at_end = true;
    return fail(error, status::kAtEnd, "end of file");
  }
  ssize_t n = getdelim(&of.line, &of.line_cap, '\n', of.fp);
  if (n < 0) {
    if (std::ferror(of.fp)) return fail(error, status::kPermanent, std::strerror(errno));
    of.at_end = true;
    return fail(error, status::kAtEnd, "end of file");
  }
  size_t len = static_cast<size_t>(n);
  if (len && of.line[len - 1] == '\n') --len;
  if (len && of.line[len - 1] == '\r') --len;
  size_t put = std::min<size_t>(len, spec.record_length);
  std::memcpy(area, of.line, put);
  std::memset(area + put, ' ', spec.record_length - put);
  if (length) *length = static_cast<uint32_t>(put);
  return status::kOk;
}

}  // namespace

Status RecordFile::read_next(char* area) {
  error_.clear();
  if (!open_ || !can_read(open_->mode)) return fail(&error_, status::kNotInput, "the file is not open for input");
  OpenFile& of = *open_;
  switch (spec_.org) {
    case Organization::Indexed: return counted_read(read_indexed(spec_, of, area, true, &error_));
    case Organization::RecordSequential: return counted_read(read_record_sequential(spec_, of, area, &error_));
    case Organization::LineSequential: return counted_read(read_line_sequential(spec_, of, area, nullptr, &error_));
  }
  return status::kPermanent;
}

Status RecordFile::read_next_no_lock(char* area) {
  error_.clear();
  if (!open_ || !can_read(open_->mode)) return fail(&error_, status::kNotInput, "the file is not open for input");
  if (spec_.org != Organization::Indexed) return read_next(area);
  return counted_read(read_indexed(spec_, *open_, area, true, &error_, /*no_lock=*/true));
}

Status RecordFile::read_previous(char* area) {
  error_.clear();
  if (!open_ || !can_read(open_->mode)) return fail(&error_, status::kNotInput, "the file is not open for input");
  if (spec_.org != Organization::Indexed)
    return fail(&error_, status::kNotInput, "read previous needs an indexed file");
  return counted_read(read_indexed(spec_, *open_, area, false, &error_));
}

Status RecordFile::read_line(char* area, uint32_t* line_length) {
  error_.clear();
  if (!open_ || !can_read(open_->mode)) return fail(&error_, status::kNotInput, "the file is not open for input");
  if (spec_.org != Organization::LineSequential)
    return fail(&error_, status::kNotInput, "read line needs a line-sequential file");
  return counted_read(read_line_sequential(spec_, *open_, area, line_length, &error_));
}

namespace {

// The lock of the record that a rewrite or delete of an indexed file changes:
// the file and the prime key in `area`.  The handle holds it already when
// its last read read that record; otherwise it is taken now, whatever the
// handle read before, and when another request holds it the request first
// commits what it holds, then waits (lock_wait_ms at most: "51").
Status lock_target(const FileSpec& spec, OpenFile& of, const char* area, std::string* error) {
  const KeySpec& prime = spec.keys[0];
  const char* key = area + prime.offset;
  if (of.holds_lock && of.lock.size() >= prime.length &&
      std::memcmp(of.lock.data() + of.lock.size() - prime.length, key, prime.length) == 0)
    return status::kOk;
  release_lock(of);
  std::string name = lock_name(of.local, key, prime.length);
  bool unchanged = false;
  if (!locks().try_lock(name, of.owner, 0, &unchanged)) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(0, config().lock_wait_ms));
    commit_before_wait(of);
    if (!locks().wait_lock(name, of.owner, 0, deadline, &unchanged))
      return fail(error, status::kLocked, "the record is locked by another request");
  }
  of.lock = std::move(name);
  of.holds_lock = true;
  return status::kOk;
}

// After the change: a changed record stays locked until the change is
// committed; a failed change gives the lock up.
void settle_lock(OpenFile& of, Status st) {
  if (!of.holds_lock) return;
  if (st.successful() && of.link->store->in_transaction()) {
    of.link->dirty.push_back(std::move(of.lock));
    of.holds_lock = false;
  } else {
    release_lock(of);
  }
}

// What a rewrite or delete of an indexed file in sequential access needs:
// that the handle's last operation was a successful read ("43"), and for a
// rewrite that the area's prime key is still the one read ("21").
Status check_sequential_change(const FileSpec& spec, OpenFile& of, bool after_read, const char* area,
                               bool rewriting, std::string* error) {
  if (!after_read) {
    release_lock(of);
    return fail(error, status::kNoPriorRead,
                rewriting ? "rewrite without a successful read before it" : "delete without a successful read before it");
  }
  const KeySpec& prime = spec.keys[0];
  if (rewriting && (of.read_prime.size() != prime.length ||
                    std::memcmp(of.read_prime.data(), area + prime.offset, prime.length) != 0)) {
    release_lock(of);
    return fail(error, status::kKeyChanged, "the prime key was changed since the read");
  }
  return status::kOk;
}

// A write in sequential access: its prime key must be above the last one
// written through the handle, and in extend above the file's highest ("21").
Status check_ascending(const FileSpec& spec, OpenFile& of, const char* area, std::string* error) {
  const KeySpec& prime = spec.keys[0];
  if (!of.order_known && of.mode == OpenMode::Extend) {
    prepare_buffers(spec, of);
    prepare_second_buffer(spec, of);
    of.probe.assign(prime.length, '\xff');
    int64_t seq = 0;
    fresh_read(of);
    Status st = of.link->store->seek(0, Seek::AtOrBefore, of.probe.data(), kSeqHighest, of.scratch2.data(), &seq);
    if (st.ok()) {
      of.last_written.assign(of.scratch2.data() + prime.offset, prime.length);
      of.order_known = true;
    } else if (st != status::kNotFound) {
      return engine_error(of, st, error);
    }
  }
  if (of.order_known && std::memcmp(area + prime.offset, of.last_written.data(), prime.length) <= 0)
    return fail(error, status::kKeyChanged, "the prime key is not above the last one written");
  return status::kOk;
}

}  // namespace

Status RecordFile::write(const char* area) {
  error_.clear();
  if (!open_) return fail(&error_, status::kNotOutput, "the file is not open");
  OpenFile& of = *open_;
  if (spec_.org == Organization::LineSequential) return write_line(area, spec_.record_length);
  if (spec_.org == Organization::RecordSequential) {
    if (of.mode != OpenMode::Output && of.mode != OpenMode::Extend)
      return fail(&error_, status::kNotOutput, "the file is not open for output or extend");
    of.read_ok = false;
    if (std::fwrite(area, 1, spec_.record_length, of.fp) != spec_.record_length)
      return fail(&error_, status::kPermanent, std::strerror(errno));
    ++t_counts.written;
    return status::kOk;
  }
  if (of.mode == OpenMode::Input) return fail(&error_, status::kNotOutput, "the file is open for input");
  release_lock(of);
  of.read_ok = false;
  const bool in_order = spec_.access == Access::Sequential && of.mode != OpenMode::InputOutput;
  if (in_order) {
    Status st = check_ascending(spec_, of, area, &error_);
    if (!st.ok()) return st;
  }
  Status st = of.link->store->insert(area);
  if (st == status::kDuplicate) return fail(&error_, st, "a record with that key exists");
  if (in_order && st.successful()) {
    const KeySpec& prime = spec_.keys[0];
    of.last_written.assign(area + prime.offset, prime.length);
    of.order_known = true;
  }
  if (st.successful()) {
    ++t_counts.written;
    commit_if_large(of);
  }
  return engine_error(of, st, &error_);
}

Status RecordFile::write_line(const char* area, uint32_t length) {
  error_.clear();
  if (!open_ || (open_->mode != OpenMode::Output && open_->mode != OpenMode::Extend))
    return fail(&error_, status::kNotOutput, "the file is not open for output or extend");
  if (spec_.org != Organization::LineSequential)
    return fail(&error_, status::kNotOutput, "write line needs a line-sequential file");
  while (length > 0 && area[length - 1] == ' ') --length;
  FILE* fp = open_->fp;
  const std::string& end = config().line_end;
  if ((length && std::fwrite(area, 1, length, fp) != length) ||
      (!end.empty() && std::fwrite(end.data(), 1, end.size(), fp) != end.size()))
    return fail(&error_, status::kPermanent, std::strerror(errno));
  ++t_counts.written;
  return status::kOk;
}

Status RecordFile::rewrite(const char* area) {
  error_.clear();
  if (!open_ || open_->mode != OpenMode::InputOutput)
    return fail(&error_, status::kNotIO, "the file is not open for update");
  OpenFile& of = *open_;
  if (spec_.org == Organization::LineSequential)
    return fail(&error_, status::kNotIO, "a line-sequential file is not rewritten");
  const bool after_read = of.read_ok;
  of.read_ok = false;
  if (spec_.org == Organization::RecordSequential) {
    if (!after_read) return fail(&error_, status::kNoPriorRead, "rewrite without a successful read before it");
    if (fseeko(of.fp, of.last_offset, SEEK_SET) != 0 ||
        std::fwrite(area, 1, spec_.record_length, of.fp) != spec_.record_length ||
        std::fflush(of.fp) != 0)
      return fail(&error_, status::kPermanent, std::strerror(errno));
    ++t_counts.written;
    return status::kOk;
  }
  Status st;
  if (spec_.access == Access::Sequential) {
    st = check_sequential_change(spec_, of, after_read, area, true, &error_);
    if (!st.ok()) return st;
  }
  st = lock_target(spec_, of, area, &error_);
  if (!st.ok()) return st;
  st = of.link->store->update(area);
  settle_lock(of, st);
  if (st.successful()) {
    ++t_counts.written;
    commit_if_large(of);
  }
  if (st == status::kNotFound) return fail(&error_, st, "no record with the area's key");
  if (st == status::kDuplicate) return fail(&error_, st, "an alternate key without duplicates is taken");
  return engine_error(of, st, &error_);
}

Status RecordFile::erase(const char* area) {
  error_.clear();
  if (!open_ || open_->mode != OpenMode::InputOutput)
    return fail(&error_, status::kNotIO, "the file is not open for update");
  OpenFile& of = *open_;
  if (spec_.org != Organization::Indexed)
    return fail(&error_, status::kNotIO, "records are deleted from indexed files only");
  const bool after_read = of.read_ok;
  of.read_ok = false;
  Status st;
  const char* target = area;
  if (spec_.access == Access::Sequential) {
    st = check_sequential_change(spec_, of, after_read, area, false, &error_);
    if (!st.ok()) return st;
    // The record read, whatever the area holds now.
    prepare_buffers(spec_, of);
    prepare_second_buffer(spec_, of);
    std::memcpy(of.scratch2.data(), area, spec_.record_length);
    std::memcpy(of.scratch2.data() + spec_.keys[0].offset, of.read_prime.data(), spec_.keys[0].length);
    target = of.scratch2.data();
  }
  st = lock_target(spec_, of, target, &error_);
  if (!st.ok()) return st;
  st = of.link->store->remove(target);
  settle_lock(of, st);
  if (st.successful()) {
    ++t_counts.written;
    commit_if_large(of);
  }
  if (st == status::kNotFound) return fail(&error_, st, "no record with the area's key");
  return engine_error(of, st, &error_);
}

// ---------------------------------------------------------------- RequestScope

RequestScope::RequestScope() : state_(std::make_unique<State>()), previous_(tl_scope) { tl_scope = this; }

RequestScope::~RequestScope() {
  state_->finish();
  tl_scope = previous_;
}

RequestScope* RequestScope::current() { return tl_scope; }

Status RequestScope::commit() { return state_->commit_all(); }

Status RequestScope::finish() { return state_->finish(); }

// ---------------------------------------------------------------- helpers

const RecordCounts& thread_record_counts() { return t_counts; }

bool file_exists(std::string_view windows_name) {
  std::string local;
  if (!map_windows_name(windows_name, &local)) return false;
  struct stat st;
  return ::stat(local.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> close_all() {
  std::vector<std::string> closed;
  default_engine().wait_for_checkpoints();
  pool().purge("", &closed);  // the last connection to a file folds its journal in
  std::sort(closed.begin(), closed.end());
  closed.erase(std::unique(closed.begin(), closed.end()), closed.end());
  std::vector<std::string> left;
  for (const std::string& path : closed)
    if (default_engine().journal_left(path)) left.push_back(path);
  return left;
}

Status remove_file(std::string_view windows_name) {
  std::string local;
  if (!map_windows_name(windows_name, &local)) return status::kMissing;
  if (RequestScope* scope = RequestScope::current())
    if (!scope->state()->drop(local)) return status::kAlreadyOpen;
  pool().purge(local);
  return default_engine().remove(local);
}

}  // namespace ips::files
