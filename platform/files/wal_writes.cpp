// The gathering layer over SQLite's Unix files (wal_writes.h).
//
// Every file SQLite opens through it is SQLite's own Unix file, placed right
// after a small wrapper of ours.  Two kinds of wrapper: the journal's, which
// holds the gathered bytes, and the main database file's, which learns of
// its journal when the journal is opened (SQLite tells a journal's main
// file by the journal's name) and empties the journal's gathered bytes
// before each of its shared-memory calls, the barrier that comes before a
// commit is published among them.  Other files (temporary ones) are
// SQLite's own, unwrapped.
#include "platform/files/wal_writes.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "platform/files/durability.h"
#include "platform/files/local_fs.h"
#include "platform/files/plain_open.h"
#include "platform/files/unsynced_store.h"
#include "platform/files/vfs_forward.h"

namespace ips::files {
namespace {

// The most bytes one system call writes: SQLite's Unix layer writes at most
// 128 KiB less a byte at a time.
constexpr size_t kGatherBytes = 120 << 10;
constexpr size_t kFrameHeader = 24;         // a journal frame's header, before its page
constexpr sqlite3_int64 kJournalHeader = 32;  // the journal file's own header

// The file control of the main file that writes what its journal gathered
// now, answering the write's failure (write_gathered).
constexpr int kWriteGatheredOp = 0x49505301;
// The file control of the main file that tells the files it has open
// (open_files).
constexpr int kOpenFilesOp = 0x49505302;
// The file control of the main file that tells whether its journal holds
// frames not folded into it (journal_folded).
constexpr int kJournalFoldedOp = 0x49505303;

std::atomic<uint64_t> g_asked{0};
std::atomic<uint64_t> g_written{0};
std::atomic<uint64_t> g_at_barrier{0};
std::atomic<uint64_t> g_synced{0};

sqlite3_vfs* g_real = nullptr;  // SQLite's Unix layer, set once at registration

struct JournalFile;

// The wrappers start with the sqlite3_file SQLite sees; the real file
// follows at `real`.
struct DbFile {
  sqlite3_file base;
  sqlite3_file* real;
  JournalFile* journal;
  FileIdentity store;  // the file SQLite's open took, by its descriptor
  const volatile void* index;  // the first region of its shared index, once mapped
};

struct JournalFile {
  sqlite3_file base;
  sqlite3_file* real;
  DbFile* db;
  char* buffer;
  sqlite3_int64 start;  // where the gathered bytes go in the file
  size_t used;
  uint64_t pieces;  // writes gathered in the buffer
  sqlite3_int64 commit_page;  // where the page of a gathered commit frame goes (0: none)
  FileIdentity file;  // the file SQLite's open took, by its descriptor
};

// The shared index of each store file, by the descriptor SQLite's Unix
// layer opened it with when it first mapped it: one for every connection
// of the process to that file (the layer shares it among them).
struct SharedIndexes {
  std::mutex m;
  std::map<std::pair<uint64_t, uint64_t>, FileIdentity> of;
};
SharedIndexes& shared_indexes() {
  static SharedIndexes* s = new SharedIndexes;  // as long as the process, as the layer's own
  return *s;
}

constexpr size_t align8(size_t n) { return (n + 7) & ~static_cast<size_t>(7); }

sqlite3_file* real_of(sqlite3_file* f) { return reinterpret_cast<DbFile*>(f)->real; }
JournalFile* journal_of(sqlite3_file* f) { return reinterpret_cast<JournalFile*>(f); }

// Writes what is gathered.  On a failure the bytes are dropped: the failure
// is the failure of a write SQLite asked for (or of a later use of the
// journal), after which SQLite undoes the transaction they belong to, and
// frames past the journal's last commit are never read.  Where no failure
// can be told (`keep`), they stay gathered for the next use to write or to
// report.
int flush(JournalFile* j, bool keep = false) {
  if (j->used == 0) return SQLITE_OK;
  int rc = j->real->pMethods->xWrite(j->real, j->buffer, static_cast<int>(j->used), j->start);
  if (rc == SQLITE_OK) {
    g_asked.fetch_add(j->pieces, std::memory_order_relaxed);
    g_written.fetch_add(1, std::memory_order_relaxed);
  } else if (keep) {
    return rc;
  }
  j->used = 0;
  j->pieces = 0;
  j->commit_page = 0;
  return rc;
}

// ---- the journal file

int j_close(sqlite3_file* f) {
  JournalFile* j = journal_of(f);
  int rc = flush(j);
  if (j->db && j->db->journal == j) j->db->journal = nullptr;
  j->db = nullptr;
  std::free(j->buffer);
  j->buffer = nullptr;
  int rc2 = j->real->pMethods->xClose(j->real);
  return rc != SQLITE_OK ? rc : rc2;
}

int j_read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
  JournalFile* j = journal_of(f);
  int rc = flush(j);
  if (rc != SQLITE_OK) return rc;
  return j->real->pMethods->xRead(j->real, out, amount, offset);
}

// The frames of a commit are written in a row, each as its header and then
// its page, the commit's last frame marked in its header.  Gathered bytes
// are written out when what comes next does not follow them, when they
// fill the buffer, and at once when the marked frame's page is gathered:
// the commit's writes are in the file before SQLite goes on to publish it,
// and a failure is the failure of the write that SQLite asked for.  A
// marked header that does not follow gathered bytes (a single-frame commit,
// or SQLite rewriting an earlier frame's header) is written straight away.
int j_write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  JournalFile* j = journal_of(f);
  const size_t n = static_cast<size_t>(amount);
  bool follows = j->used > 0 && offset == j->start + static_cast<sqlite3_int64>(j->used);
  if (j->commit_page != 0 && offset == j->commit_page) {
    j->commit_page = 0;
    if (follows && j->used + n <= kGatherBytes) {
      std::memcpy(j->buffer + j->used, data, n);
      j->used += n;
      ++j->pieces;
      return flush(j);
    }
    int rc = flush(j);
    if (rc != SQLITE_OK) return rc;
    return j->real->pMethods->xWrite(j->real, data, amount, offset);
  }
  if (!follows || j->used + n > kGatherBytes || j->commit_page != 0) {
    int rc = flush(j);
    if (rc != SQLITE_OK) return rc;
    follows = false;
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  const bool marked = n == kFrameHeader && offset >= kJournalHeader &&
                      (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
  if (marked) j->commit_page = offset + static_cast<sqlite3_int64>(n);
  if (!j->db || n >= kGatherBytes || (marked && !follows) ||
      (!j->buffer && !(j->buffer = static_cast<char*>(std::malloc(kGatherBytes)))))
    return j->real->pMethods->xWrite(j->real, data, amount, offset);
  if (j->used == 0) j->start = offset;
  std::memcpy(j->buffer + j->used, data, n);
  j->used += n;
  ++j->pieces;
  return SQLITE_OK;
}

int j_truncate(sqlite3_file* f, sqlite3_int64 size) {
  JournalFile* j = journal_of(f);
  int rc = flush(j);
  if (rc != SQLITE_OK) return rc;
  return j->real->pMethods->xTruncate(j->real, size);
}

// Every sync SQLite asks for is made, after what is gathered.
int j_sync(sqlite3_file* f, int flags) {
  JournalFile* j = journal_of(f);
  int rc = flush(j);
  if (rc != SQLITE_OK) return rc;
  g_synced.fetch_add(1, std::memory_order_relaxed);
  return j->real->pMethods->xSync(j->real, flags);
}

int j_file_size(sqlite3_file* f, sqlite3_int64* size) {
  JournalFile* j = journal_of(f);
  int rc = flush(j);
  if (rc != SQLITE_OK) return rc;
  return j->real->pMethods->xFileSize(j->real, size);
}

int j_lock(sqlite3_file* f, int level) {
  JournalFile* j = journal_of(f);
  int rc = flush(j);
  if (rc != SQLITE_OK) return rc;
  return j->real->pMethods->xLock(j->real, level);
}

int j_unlock(sqlite3_file* f, int level) {
  JournalFile* j = journal_of(f);
  flush(j, /*keep=*/true);  // a lock is always let go; a failure shows at the next use
  return j->real->pMethods->xUnlock(j->real, level);
}

int j_check_reserved(sqlite3_file* f, int* out) {
  return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out);
}

int j_file_control(sqlite3_file* f, int op, void* arg) {
  JournalFile* j = journal_of(f);
  int rc = flush(j);
  if (rc != SQLITE_OK) return rc;
  return j->real->pMethods->xFileControl(j->real, op, arg);
}

int any_sector_size(sqlite3_file* f) { return real_of(f)->pMethods->xSectorSize(real_of(f)); }
int any_device(sqlite3_file* f) { return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f)); }

// A journal file has no shared memory and no memory map of its own.
const sqlite3_io_methods kJournalMethods = {
    1,          j_close,           j_read,          j_write,    j_truncate, j_sync,
    j_file_size, j_lock,           j_unlock,        j_check_reserved,
    j_file_control, any_sector_size, any_device,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// ---- the main database file: everything goes to the real file, after the
// journal's gathered bytes where the order matters.

// Before a lock or the shared memory of the main file changes: what the
// journal gathered goes out first.  Only a second line of defence (commits
// go out with their last frame), so a failure here is left to the
// journal's next use to report: a lock is always let go.
void flush_journal(sqlite3_file* f) {
  DbFile* d = reinterpret_cast<DbFile*>(f);
  if (d->journal) flush(d->journal, /*keep=*/true);
}

int d_close(sqlite3_file* f) {
  DbFile* d = reinterpret_cast<DbFile*>(f);
  if (d->journal) {
    flush(d->journal);
    d->journal->db = nullptr;
    d->journal = nullptr;
  }
  return d->real->pMethods->xClose(d->real);
}
int d_read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
  return real_of(f)->pMethods->xRead(real_of(f), out, amount, offset);
}
int d_write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  return real_of(f)->pMethods->xWrite(real_of(f), data, amount, offset);
}
int d_truncate(sqlite3_file* f, sqlite3_int64 size) { return real_of(f)->pMethods->xTruncate(real_of(f), size); }
int d_sync(sqlite3_file* f, int flags) { return real_of(f)->pMethods->xSync(real_of(f), flags); }
int d_file_size(sqlite3_file* f, sqlite3_int64* size) {
  return real_of(f)->pMethods->xFileSize(real_of(f), size);
}
int d_lock(sqlite3_file* f, int level) { return real_of(f)->pMethods->xLock(real_of(f), level); }
int d_unlock(sqlite3_file* f, int level) {
  flush_journal(f);
  return real_of(f)->pMethods->xUnlock(real_of(f), level);
}
int d_check_reserved(sqlite3_file* f, int* out) {
  return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out);
}
int d_file_control(sqlite3_file* f, int op, void* arg) {
  if (op == kWriteGatheredOp) {
    DbFile* d = reinterpret_cast<DbFile*>(f);
    return d->journal ? flush(d->journal) : SQLITE_OK;
  }
  if (op == kJournalFoldedOp) {
    // SQLite's shared index: its header's mxFrame (byte 16 of the first
    // copy), the checkpoint information's nBackfill (byte 96), both in the
    // machine's order.  Under SQLite's write lock mxFrame stays put, and a
    // fold can only raise nBackfill to it.
    DbFile* d = reinterpret_cast<DbFile*>(f);
    if (!d->index) {
      *static_cast<int*>(arg) = -1;
      return SQLITE_OK;
    }
    const volatile unsigned char* at = static_cast<const volatile unsigned char*>(d->index);
    uint32_t frames = 0, folded = 0;
    std::memcpy(&frames, const_cast<const unsigned char*>(at + 16), 4);
    std::memcpy(&folded, const_cast<const unsigned char*>(at + 96), 4);
    *static_cast<int*>(arg) = frames == folded ? 1 : 0;
    return SQLITE_OK;
  }
  if (op == kOpenFilesOp) {
    DbFile* d = reinterpret_cast<DbFile*>(f);
    OpenFiles* out = static_cast<OpenFiles*>(arg);
    out->store = d->store;
    out->journal = d->journal ? d->journal->file : FileIdentity{};
    SharedIndexes& x = shared_indexes();
    std::lock_guard<std::mutex> l(x.m);
    const auto it = x.of.find({d->store.device, d->store.inode});
    out->index = it != x.of.end() ? it->second : FileIdentity{};
    return SQLITE_OK;
  }
  return real_of(f)->pMethods->xFileControl(real_of(f), op, arg);
}
// The file mapped at `at` in this process, as the system's table of the
// process's mappings tells it: what a mapping's descriptor was opened on.
FileIdentity mapped_file(const volatile void* at) {
  const auto a = reinterpret_cast<uintptr_t>(at);
  std::FILE* maps = std::fopen("/proc/self/maps", "re");
  if (!maps) return {};
  FileIdentity found;
  char line[512];
  while (std::fgets(line, sizeof line, maps)) {
    unsigned long long from = 0, to = 0, inode = 0;
    unsigned major = 0, minor = 0;
    if (std::sscanf(line, "%llx-%llx %*s %*s %x:%x %llu", &from, &to, &major, &minor, &inode) != 5) continue;
    if (a < from || a >= to) continue;
    found = FileIdentity{static_cast<uint64_t>(makedev(major, minor)), inode};
    break;
  }
  std::fclose(maps);
  return found;
}

int d_shm_map(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  flush_journal(f);
  // The shared index opened by this map, if it opens it, noted by its
  // descriptor; one that another connection of this process opened outside
  // this layer, by the file its first region maps.
  SeenOpens seen;
  const int rc = real_of(f)->pMethods->xShmMap(real_of(f), region, size, extend, out);
  DbFile* d = reinterpret_cast<DbFile*>(f);
  if (region == 0 && rc == SQLITE_OK && *out) d->index = *out;
  FileIdentity index;
  const bool opened = seen.last_opened("-shm", &index.device, &index.inode);
  if (!opened && region == 0 && rc == SQLITE_OK && *out) index = mapped_file(*out);
  SharedIndexes& x = shared_indexes();
  std::lock_guard<std::mutex> l(x.m);
  if (index.inode != 0) x.of[{d->store.device, d->store.inode}] = index;
  return rc;
}
int d_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
  flush_journal(f);
  return real_of(f)->pMethods->xShmLock(real_of(f), offset, n, flags);
}
// The barrier comes before SQLite publishes a commit.  A commit's frames are
// in the journal file by then (j_write wrote them with the commit's last
// frame, or SQLite learnt of the failure and publishes nothing), so what may
// be left here is frames of a transaction that was undone: written now, or
// at the next use of the journal when that fails.
void d_shm_barrier(sqlite3_file* f) {
  DbFile* d = reinterpret_cast<DbFile*>(f);
  if (d->journal && d->journal->used > 0) {
    g_at_barrier.fetch_add(1, std::memory_order_relaxed);
    flush_journal(f);
  }
  d->real->pMethods->xShmBarrier(d->real);
}
int d_shm_unmap(sqlite3_file* f, int remove) {
  flush_journal(f);
  reinterpret_cast<DbFile*>(f)->index = nullptr;
  return real_of(f)->pMethods->xShmUnmap(real_of(f), remove);
}
int d_fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return real_of(f)->pMethods->xFetch(real_of(f), offset, amount, out);
}
int d_unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
  return real_of(f)->pMethods->xUnfetch(real_of(f), offset, page);
}

const sqlite3_io_methods kDbMethods = {
    3,          d_close,       d_read,         d_write,          d_truncate, d_sync,
    d_file_size, d_lock,       d_unlock,       d_check_reserved, d_file_control,
    any_sector_size, any_device, d_shm_map,    d_shm_lock,       d_shm_barrier,
    d_shm_unmap, d_fetch,      d_unfetch};

// ---- the layer

int v_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
  const bool db = (flags & SQLITE_OPEN_MAIN_DB) != 0;
  const bool journal = (flags & SQLITE_OPEN_WAL) != 0;
  if (!db && !journal) return g_real->xOpen(g_real, name, f, flags, out_flags);
  const size_t head = align8(db ? sizeof(DbFile) : sizeof(JournalFile));
  sqlite3_file* real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + head);
  std::memset(f, 0, head);
  // What the open takes, by the descriptor it gives (plain_open.h).
  SeenOpens seen;
  int rc = g_real->xOpen(g_real, name, real, flags, out_flags);
  if (rc != SQLITE_OK) {
    // SQLite calls xClose only when pMethods is set; the real file's own
    // layer may have set its methods in spite of the failure.
    if (real->pMethods) real->pMethods->xClose(real);
    f->pMethods = nullptr;
    return rc;
  }
  if (db) {
    // The main file's shared memory and memory map are the real file's;
    // the wrapper only needs version 3 when the real file has it.
    if (real->pMethods->iVersion < 3) {
      real->pMethods->xClose(real);
      f->pMethods = nullptr;
      return SQLITE_CANTOPEN;
    }
    DbFile* d = reinterpret_cast<DbFile*>(f);
    d->real = real;
    d->journal = nullptr;
    d->index = nullptr;
    // The descriptor SQLite's layer looked at last is the one it keeps (it
    // may take up one that a connection closed left open), else the open's.
    if (!seen.last_looked_at(&d->store.device, &d->store.inode))
      seen.last_opened("", &d->store.device, &d->store.inode);
    f->pMethods = &kDbMethods;
    return SQLITE_OK;
  }
  JournalFile* j = reinterpret_cast<JournalFile*>(f);
  j->real = real;
  j->db = nullptr;
  seen.last_opened("", &j->file.device, &j->file.inode);
  f->pMethods = &kJournalMethods;
  // Gathering needs the main file to empty it before each publication:
  // without a main file of this layer, the writes go straight through.
  sqlite3_file* main = name ? sqlite3_database_file_object(name) : nullptr;
  if (main && main->pMethods == &kDbMethods) {
    DbFile* d = reinterpret_cast<DbFile*>(main);
    if (!d->journal) {
      d->journal = j;
      j->db = d;
    }
  }
  return SQLITE_OK;
}

sqlite3_vfs g_vfs;

}  // namespace

const char* gathering_vfs() {
  static std::once_flag once;
  static const char* name = nullptr;
  std::call_once(once, [] {
    sqlite3_initialize();
    sqlite3_vfs* real = unsynced_in_memory() ? sqlite3_vfs_find(unsynced_store_vfs()) : sqlite3_vfs_find("unix");
    if (!real || real->iVersion < 3) return;  // SQLite's own layer then
    g_real = real;
    size_t head = std::max(align8(sizeof(DbFile)), align8(sizeof(JournalFile)));
    forward_to_layer_below(&g_vfs, real);
    g_vfs.xOpen = v_open;
    name = register_layer(&g_vfs, "ips-gathering", head);
  });
  return name;
}

int write_gathered(sqlite3* db) { return sqlite3_file_control(db, "main", kWriteGatheredOp, nullptr); }

OpenFiles open_files(sqlite3* db) {
  OpenFiles out;
  sqlite3_file* main = nullptr;
  // Only a main file of this layer answers: another's tells nothing.
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &main) != SQLITE_OK || !main ||
      main->pMethods != &kDbMethods)
    return out;
  sqlite3_file_control(db, "main", kOpenFilesOp, &out);
  return out;
}

int journal_folded(sqlite3* db) {
  sqlite3_file* main = nullptr;
  int folded = -1;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &main) != SQLITE_OK || !main ||
      main->pMethods != &kDbMethods)
    return -2;
  if (sqlite3_file_control(db, "main", kJournalFoldedOp, &folded) != SQLITE_OK) return -1;
  return folded;
}

sqlite3_vfs* layer_below_gathering() {
  gathering_vfs();
  return g_real ? g_real : sqlite3_vfs_find(nullptr);
}

GatherCounts gather_counts() {
  return {g_asked.load(std::memory_order_relaxed), g_written.load(std::memory_order_relaxed),
          g_at_barrier.load(std::memory_order_relaxed), g_synced.load(std::memory_order_relaxed)};
}

}  // namespace ips::files
