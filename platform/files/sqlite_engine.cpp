// Indexed files as SQLite databases: one database per data file, the record
// in a blob column, each key in an indexed column of its own, and for each
// key with duplicates a write-sequence column beside it.  The record length
// and the keys are kept in the table ips_layout so that a program with
// another file description finds out ("39").  WAL journal with
// synchronous=NORMAL: a committed transaction survives the death of the
// process; with the durability "flushed" its request is answered once a
// flush of the journal made after it has ended, so that it survives a
// power cut too (journal_flush.h, which tells why the folds below keep
// that at every moment).  The journal is folded into the file after the commits that let
// it grow past a few megabytes (checkpoint_if_due), never inside a commit,
// by a thread of its own (Checkpointer) unless the journal outgrows it.
// The journal's writes go through the gathering layer (wal_writes.h).
//
// A memory map only for the work of a request that reads many records
// (kMapAfterReads) and writes none to the file, given up when the
// connection goes back to the pool:
// SQLite drops a connection's map of a file whenever another connection has
// committed to it, which for the few reads of a lookup under many writers
// costs more than the reads it saves.  The map is read only (SQLite writes
// through the file as without it).
//
// Here: the engine (connections made and files removed), the checkpoint
// thread and SQLite's process-wide settings; one connection's reads and
// writes are sqlite_store.h.
#include <fcntl.h>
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
#include "platform/files/sqlite_store.h"
#include "platform/files/wal_writes.h"

namespace ips::files {
namespace sqlite {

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

namespace {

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
  // Queues a checkpoint of the file at `path`, whose journal holds `frames`
  // pages after the commit that asks: false when the thread cannot take it.
  // True without a checkpoint when this thread's last one folded the same
  // journal (not started over since) whole up to fewer than `due_frames`
  // pages before: a journal that no writer starts over while it writes on
  // is folded once for each `due_frames` pages it grows, not at every commit.
  bool take(const std::string& path, int frames, int due_frames) {
    if (::getpid() != pid_) return false;
    std::lock_guard<std::mutex> l(m_);
    auto f = folded_.find(path);
    if (f != folded_.end()) {
      Folded now{};
      if (read_journal_head(path, &now) && std::memcmp(now.head, f->second.head, sizeof now.head) == 0 &&
          frames >= f->second.frames && frames - f->second.frames < due_frames)
        return true;
      folded_.erase(f);
    }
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
    folded_.erase(path);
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
      Folded folded{};
      const bool whole = checkpoint(path, &folded);
      l.lock();
      if (whole)
        folded_[path] = folded;
      else
        folded_.erase(path);
      running_ = false;
      running_path_.clear();
      idle_.notify_all();
    }
  }

  // What a checkpoint folded whole: the journal's head (its checkpoint
  // count and salts, which change whenever a writer starts it over) and its
  // pages, all of them copied into the file.
  struct Folded {
    unsigned char head[12];
    int frames;
  };

  // The journal's head as it stands in its file: false when there is none.
  static bool read_journal_head(const std::string& path, Folded* out) {
    const int fd = ::open((path + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool read = ::pread(fd, out->head, sizeof out->head, 12) == static_cast<ssize_t>(sizeof out->head);
    ::close(fd);
    return read;
  }

  // True when the fold copied every page of the journal into the file, the
  // same journal before and after (`folded`: which one, and its pages).
  static bool checkpoint(const std::string& path, Folded* folded) {
    bool whole = false;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, gathering_vfs()) ==
        SQLITE_OK) {
      int keep = 1;
      sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
      sqlite3_busy_timeout(db, 100);
      // Closing as the file's last connection, it empties the journal it
      // keeps.  A first read opens the journal, which the checkpoint needs.
      if (sqlite3_exec(db, "PRAGMA journal_size_limit = 0; PRAGMA schema_version", nullptr, nullptr, nullptr) ==
          SQLITE_OK) {
        Folded before{};
        const bool head = read_journal_head(path, &before);
        int pages = -1, copied = -1;
        const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &pages, &copied);
        whole = head && rc == SQLITE_OK && pages > 0 && copied == pages && read_journal_head(path, folded) &&
                std::memcmp(before.head, folded->head, sizeof before.head) == 0;
        folded->frames = pages;
      }
    }
    sqlite3_close_v2(db);
    return whole;
  }

  const pid_t pid_ = ::getpid();
  std::mutex m_;
  std::condition_variable wake_, idle_;
  std::deque<std::string> queue_;
  std::unordered_set<std::string> queued_;
  std::unordered_map<std::string, Folded> folded_;  // by path: the last checkpoint that folded its journal whole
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
// length is unknown.  No page is larger than 16 KiB: a record too long for
// its leaf keeps its head there and the rest on overflow pages of its own,
// and a rewrite of the same length (every rewrite: the records are of fixed
// length) writes only the pages whose bytes change.  On pages of 32 or
// 64 KiB a rewrite of one field of a 32 KB voucher wrote the whole 64 KiB
// page to the journal and again to the file, and each index page changed
// was as large.
constexpr int kLargestPage = 16384;
int page_size_for(uint32_t record_bytes) {
  if (record_bytes == 0) return 8192;
  int page = 4096;
  while (page < kLargestPage && !leaf_holds(record_bytes, page)) page *= 2;
  return page;
}

}  // namespace

bool queue_checkpoint(const std::string& path, int frames, int due_frames) {
  return checkpointer().take(path, frames, due_frames);
}

}  // namespace sqlite

namespace {

using namespace sqlite;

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
      // The switch to WAL below is a transaction of the old journal's kind
      // that writes a new file's first page.  With synchronous=NORMAL it
      // syncs that journal once (and its folder's entry), then the file,
      // before the journal goes: a power loss leaves the file empty or
      // switched, never torn.  The default (FULL) syncs the journal a second
      // time for its count of pages, of which a new file's journal has none.
      sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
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
                          "PRAGMA cache_spill = " + std::to_string(kSpillPages) + "; PRAGMA cache_spill = ON;"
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

  // A work file (work_files.h): a database whose journal is kept in memory
  // (its transactions still undo as any), with nothing synced and nothing
  // beside it on disk, opened through SQLite's own file layer.
  std::unique_ptr<IndexedStore> make_work_file(const std::string& path, uint32_t record_bytes, Status* status,
                                               std::string* error) override {
    const Status removed = remove(path);
    if (!removed.ok() && removed != status::kMissing) {
      if (error) *error = "removing what was under the name of a work file";
      *status = removed;
      return nullptr;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    NameStamp(path).changed();
    auto give_up = [&](const char* what) -> std::unique_ptr<IndexedStore> {
      if (error) *error = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
      if (db) sqlite3_close_v2(db);
      *status = status::kPermanent;
      return nullptr;
    };
    if (rc != SQLITE_OK) return give_up("making the work file");
    sqlite3_extended_result_codes(db, 1);
    std::string mode;
    const std::string pragmas = "PRAGMA page_size = " + std::to_string(page_size_for(record_bytes)) + ";"
                                "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; PRAGMA temp_store = MEMORY;"
                                "PRAGMA cache_size = -" + std::to_string(kCacheKiB) + ";"
                                "PRAGMA cache_spill = " + std::to_string(kSpillPages) + "; PRAGMA cache_spill = ON;"
                                "PRAGMA mmap_size = 0;";
    rc = sqlite3_exec(
        db, pragmas.c_str(),
        [](void* out, int, char** values, char**) {
          if (values && values[0] && std::strcmp(values[0], "memory") == 0) *static_cast<std::string*>(out) = values[0];
          return 0;
        },
        &mode, nullptr);
    if (rc != SQLITE_OK) return give_up("setting up the work file");
    if (mode != "memory") return give_up("the work file cannot keep its journal in memory");
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return give_up("the work file went away");
    *status = status::kOk;
    return std::make_unique<SqliteStore>(db, path,
                                         FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)},
                                         page_size_for(record_bytes), /*work=*/true);
  }

  void wait_for_checkpoints() override { checkpointer().wait_idle(); }

  bool journal_left(const std::string& path, std::string* cause) override {
    if (!has_journal(path)) return false;
    // The fold is tried once more, to learn why the last connection left the
    // journal: another process that has the file open keeps it busy; on a
    // full disk the fold itself fails, and says why.
    std::string why = "another process has it open";
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, gathering_vfs());
    if (rc == SQLITE_OK) {
      sqlite3_extended_result_codes(db, 1);
      rc = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);  // opens the journal
      if (rc == SQLITE_OK) rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) {
      const int err = db ? sqlite3_system_errno(db) : 0;
      why = std::string("folding it in failed: ") + (err ? std::strerror(err) : sqlite3_errstr(rc));
    }
    sqlite3_close_v2(db);  // the last connection: it removes the journal when it can
    if (!has_journal(path)) return false;
    if (cause) *cause = why;
    return true;
  }

  Status remove(const std::string& path) override {
    return checkpointer().removing(path, [&] { return remove_now(path); });
  }

 private:
  static bool has_journal(const std::string& path) {
    struct stat st;
    return ::stat((path + "-wal").c_str(), &st) == 0 && st.st_size > 0;
  }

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
  // Every open calls through it, from every thread: it has a cache line of
  // its own, which no write to a neighbour sends away from the readers.
  struct alignas(64) Held {
    SqliteEngine engine;
  };
  static Held* held = [] {
    configure_sqlite();
    return new Held;  // lives as long as the process
  }();
  return held->engine;
}

}  // namespace ips::files
