// The test store of unsynced writes (unsynced_store.h).
//
// What a file holds is the real file's bytes up to `low` (the least size
// the file had since its last sync), zeros from there, and over both the
// blocks written since the last sync, up to `size`.  A sync writes the
// blocks to the real file, cuts it to `size` and syncs it.
#include "platform/files/unsynced_store.h"
#include "platform/files/vfs_forward.h"
#include "platform/files/crash_point.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace ips::files {
namespace {

constexpr sqlite3_int64 kBlock = 4096;

struct Kept {
  // The file kept for: a name that leads to another file now (a folder
  // renamed away and another put in its place) is that other file's, with
  // nothing kept of it yet.
  dev_t device = 0;
  ino_t inode = 0;
  std::mutex m;
  sqlite3_int64 size = 0;  // the file's size as its handles see it
  sqlite3_int64 low = 0;   // the real file's bytes from here on are not the file's
  std::map<sqlite3_int64, std::unique_ptr<char[]>> blocks;  // by block number
};

std::mutex g_m;
std::unordered_map<std::string, std::shared_ptr<Kept>>* g_kept = nullptr;
sqlite3_vfs* g_unix = nullptr;
std::atomic<bool> g_count_syncs{false};

struct StoreFile {
  sqlite3_file base;
  sqlite3_file* real;
  Kept* kept;                      // nullptr: a file without a name, passed through
  std::shared_ptr<Kept>* holder;  // keeps `kept` alive while the handle is open
};

sqlite3_file* real_of(sqlite3_file* f) { return reinterpret_cast<StoreFile*>(f)->real; }

// Whether what is kept under a name is of the file the name leads to now.
bool kept_for(const Kept& k, const struct stat& now) { return k.device == now.st_dev && k.inode == now.st_ino; }

// Reads the real file's bytes of [offset, offset + n) into out, zeros past
// its end and from `low` on.
int read_real(sqlite3_file* real, const Kept& k, char* out, sqlite3_int64 n, sqlite3_int64 offset) {
  std::memset(out, 0, static_cast<size_t>(n));
  const sqlite3_int64 upto = std::min(offset + n, k.low);
  if (upto <= offset) return SQLITE_OK;
  int rc = real->pMethods->xRead(real, out, static_cast<int>(upto - offset), offset);
  if (rc == SQLITE_IOERR_SHORT_READ) rc = SQLITE_OK;  // zeros past the end
  return rc;
}

char* block(sqlite3_file* real, Kept& k, sqlite3_int64 number, int* rc) {
  auto it = k.blocks.find(number);
  if (it != k.blocks.end()) return it->second.get();
  std::unique_ptr<char[]> b(new char[kBlock]);
  *rc = read_real(real, k, b.get(), kBlock, number * kBlock);
  if (*rc != SQLITE_OK) return nullptr;
  return k.blocks.emplace(number, std::move(b)).first->second.get();
}

int s_close(sqlite3_file* f) {
  StoreFile* s = reinterpret_cast<StoreFile*>(f);
  int rc = s->real->pMethods->xClose(s->real);
  delete s->holder;
  s->holder = nullptr;
  s->kept = nullptr;
  return rc;
}

int s_read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
  StoreFile* s = reinterpret_cast<StoreFile*>(f);
  if (!s->kept) return s->real->pMethods->xRead(s->real, out, amount, offset);
  Kept& k = *s->kept;
  std::lock_guard<std::mutex> l(k.m);
  char* to = static_cast<char*>(out);
  std::memset(to, 0, static_cast<size_t>(amount));
  const sqlite3_int64 end = std::min(offset + amount, k.size);
  for (sqlite3_int64 at = offset; at < end;) {
    const sqlite3_int64 number = at / kBlock;
    const sqlite3_int64 in = at - number * kBlock;
    const sqlite3_int64 n = std::min(kBlock - in, end - at);
    auto it = k.blocks.find(number);
    if (it != k.blocks.end()) {
      std::memcpy(to + (at - offset), it->second.get() + in, static_cast<size_t>(n));
    } else {
      int rc = read_real(s->real, k, to + (at - offset), n, at);
      if (rc != SQLITE_OK) return rc;
    }
    at += n;
  }
  return offset + amount > k.size ? SQLITE_IOERR_SHORT_READ : SQLITE_OK;
}

int s_write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  StoreFile* s = reinterpret_cast<StoreFile*>(f);
  if (!s->kept) return s->real->pMethods->xWrite(s->real, data, amount, offset);
  Kept& k = *s->kept;
  std::lock_guard<std::mutex> l(k.m);
  const char* from = static_cast<const char*>(data);
  const sqlite3_int64 end = offset + amount;
  for (sqlite3_int64 at = offset; at < end;) {
    const sqlite3_int64 number = at / kBlock;
    const sqlite3_int64 in = at - number * kBlock;
    const sqlite3_int64 n = std::min(kBlock - in, end - at);
    int rc = SQLITE_OK;
    char* b = block(s->real, k, number, &rc);
    if (!b) return rc;
    std::memcpy(b + in, from + (at - offset), static_cast<size_t>(n));
    at += n;
  }
  k.size = std::max(k.size, end);
  return SQLITE_OK;
}

int s_truncate(sqlite3_file* f, sqlite3_int64 size) {
  StoreFile* s = reinterpret_cast<StoreFile*>(f);
  if (!s->kept) return s->real->pMethods->xTruncate(s->real, size);
  Kept& k = *s->kept;
  std::lock_guard<std::mutex> l(k.m);
  if (size >= k.size) return SQLITE_OK;  // SQLite never grows a file this way here
  k.size = size;
  k.low = std::min(k.low, size);
  const sqlite3_int64 cut = size / kBlock;
  for (auto it = k.blocks.lower_bound(cut); it != k.blocks.end();) {
    if (it->first == cut && size % kBlock != 0) {
      std::memset(it->second.get() + size % kBlock, 0, static_cast<size_t>(kBlock - size % kBlock));
      ++it;
    } else {
      it = k.blocks.erase(it);
    }
  }
  return SQLITE_OK;
}

int s_sync(sqlite3_file* f, int flags) {
  StoreFile* s = reinterpret_cast<StoreFile*>(f);
  sqlite3_file* real = s->real;
  if (!s->kept) return real->pMethods->xSync(real, flags);
  Kept& k = *s->kept;
  std::lock_guard<std::mutex> l(k.m);
  for (auto& [number, b] : k.blocks) {
    const sqlite3_int64 at = number * kBlock;
    if (at >= k.size) break;
    int rc = real->pMethods->xWrite(real, b.get(), static_cast<int>(std::min(kBlock, k.size - at)), at);
    if (rc != SQLITE_OK) return rc;
  }
  sqlite3_int64 real_size = 0;
  int rc = real->pMethods->xFileSize(real, &real_size);
  if (rc != SQLITE_OK) return rc;
  if (real_size != k.size) {
    if (real_size > k.size) {
      rc = real->pMethods->xTruncate(real, k.size);
    } else {
      // A file grown past its last write: zeros up to its size.
      static const char kZero[1] = {0};
      rc = real->pMethods->xWrite(real, kZero, 1, k.size - 1);
    }
    if (rc != SQLITE_OK) return rc;
  }
  k.blocks.clear();
  k.low = k.size;
  rc = real->pMethods->xSync(real, flags);
  if (rc == SQLITE_OK && g_count_syncs.load(std::memory_order_relaxed)) count_change_for_crash();
  return rc;
}

int s_file_size(sqlite3_file* f, sqlite3_int64* size) {
  StoreFile* s = reinterpret_cast<StoreFile*>(f);
  if (!s->kept) return s->real->pMethods->xFileSize(s->real, size);
  std::lock_guard<std::mutex> l(s->kept->m);
  *size = s->kept->size;
  return SQLITE_OK;
}

int s_lock(sqlite3_file* f, int level) { return real_of(f)->pMethods->xLock(real_of(f), level); }
int s_unlock(sqlite3_file* f, int level) { return real_of(f)->pMethods->xUnlock(real_of(f), level); }
int s_check_reserved(sqlite3_file* f, int* out) {
  return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out);
}
int s_file_control(sqlite3_file* f, int op, void* arg) {
  // Size hints would grow the real file behind the kept size.
  if (op == SQLITE_FCNTL_SIZE_HINT || op == SQLITE_FCNTL_CHUNK_SIZE) return SQLITE_OK;
  return real_of(f)->pMethods->xFileControl(real_of(f), op, arg);
}
int s_sector_size(sqlite3_file* f) { return real_of(f)->pMethods->xSectorSize(real_of(f)); }
int s_device(sqlite3_file* f) { return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f)); }
int s_shm_map(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return real_of(f)->pMethods->xShmMap(real_of(f), region, size, extend, out);
}
int s_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
  return real_of(f)->pMethods->xShmLock(real_of(f), offset, n, flags);
}
void s_shm_barrier(sqlite3_file* f) { real_of(f)->pMethods->xShmBarrier(real_of(f)); }
int s_shm_unmap(sqlite3_file* f, int remove) { return real_of(f)->pMethods->xShmUnmap(real_of(f), remove); }
// No memory map: every read goes through s_read.
int s_fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
  *out = nullptr;
  return SQLITE_OK;
}
int s_unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

const sqlite3_io_methods kMethods = {
    3,           s_close,        s_read,      s_write,          s_truncate,     s_sync,
    s_file_size, s_lock,         s_unlock,    s_check_reserved, s_file_control, s_sector_size,
    s_device,    s_shm_map,      s_shm_lock,  s_shm_barrier,    s_shm_unmap,    s_fetch,
    s_unfetch};

constexpr size_t align8(size_t n) { return (n + 7) & ~static_cast<size_t>(7); }

int v_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
  const size_t head = align8(sizeof(StoreFile));
  StoreFile* s = reinterpret_cast<StoreFile*>(f);
  std::memset(s, 0, head);
  sqlite3_file* real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + head);
  int rc = g_unix->xOpen(g_unix, name, real, flags, out_flags);
  if (rc != SQLITE_OK) {
    if (real->pMethods) real->pMethods->xClose(real);
    f->pMethods = nullptr;
    return rc;
  }
  s->real = real;
  f->pMethods = &kMethods;
  if (!name) return SQLITE_OK;
  // The file opened is the one under its name now (SQLite's own open
  // follows the name the same way), unless it is replaced in between.
  struct stat now{};
  const bool seen = ::stat(name, &now) == 0;
  std::shared_ptr<Kept> k;
  {
    std::lock_guard<std::mutex> l(g_m);
    std::shared_ptr<Kept>& slot = (*g_kept)[name];
    // A file put in the place of the one kept for starts with nothing kept;
    // the handles still open on the other keep what they share.
    if (!slot || (seen && !kept_for(*slot, now))) {
      slot = std::make_shared<Kept>();
      sqlite3_int64 size = 0;
      if (real->pMethods->xFileSize(real, &size) != SQLITE_OK) size = 0;
      slot->size = slot->low = size;
      if (seen) {
        slot->device = now.st_dev;
        slot->inode = now.st_ino;
      }
    }
    k = slot;
  }
  s->kept = k.get();
  s->holder = new std::shared_ptr<Kept>(std::move(k));
  return SQLITE_OK;
}

int v_delete(sqlite3_vfs*, const char* name, int sync_dir) {
  {
    std::lock_guard<std::mutex> l(g_m);
    g_kept->erase(name);
  }
  return g_unix->xDelete(g_unix, name, sync_dir);
}

int v_access(sqlite3_vfs*, const char* name, int flags, int* out) {
  if (flags == SQLITE_ACCESS_EXISTS) {
    std::shared_ptr<Kept> k;
    {
      std::lock_guard<std::mutex> l(g_m);
      auto it = g_kept->find(name);
      if (it != g_kept->end()) k = it->second;
    }
    // Kept for a file no longer under the name: the name's own answer.
    struct stat now{};
    if (k && (::stat(name, &now) != 0 || !kept_for(*k, now))) k.reset();
    if (k) {
      std::lock_guard<std::mutex> l(k->m);
      if (k->size > 0) {
        *out = 1;
        return SQLITE_OK;
      }
    }
  }
  return g_unix->xAccess(g_unix, name, flags, out);
}

sqlite3_vfs g_vfs;

}  // namespace

const char* unsynced_store_vfs() {
  static std::once_flag once;
  static const char* name = nullptr;
  std::call_once(once, [] {
    sqlite3_initialize();
    sqlite3_vfs* unix_vfs = sqlite3_vfs_find("unix");
    if (!unix_vfs || unix_vfs->iVersion < 3) return;
    g_unix = unix_vfs;
    g_kept = new std::unordered_map<std::string, std::shared_ptr<Kept>>;  // lives as long as the process
    forward_to_layer_below(&g_vfs, unix_vfs);
    g_vfs.xOpen = v_open;
    g_vfs.xDelete = v_delete;
    g_vfs.xAccess = v_access;
    name = register_layer(&g_vfs, "ips-unsynced-test-store", align8(sizeof(StoreFile)));
  });
  return name;
}

void count_syncs_for_crash(bool on) { g_count_syncs.store(on); }

}  // namespace ips::files
