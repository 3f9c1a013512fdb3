// SQLite's process-wide settings for every store of the program (root_store.h,
// sqlite_settings_taken): its mutexes, its threading, its memory count and
// its opens of files (plain_open.h).
#include <pthread.h>
#include <sqlite3.h>

#include <cstdlib>

#include "platform/files/plain_open.h"
#include "platform/files/root_store.h"

namespace ips::files::store {
namespace {

// SQLite's process-wide settings (sqlite_settings_taken), made once before
// its first use.  Each connection is used by one thread at a time (a
// request's session, or the pool between requests), so SQLite keeps no mutex
// of its own per connection; and it keeps no count of the memory it uses, a
// count that every allocation of every connection would otherwise update
// under one mutex of the whole process.  SQLite takes them only before it
// starts, and any call of a program may start it (an open of a database, a
// file layer registered): so they are made when this library is loaded, before
// the program's main, whatever the program opens first.  SQLite's mutexes
// are glibc's adaptive ones, which spin a little before they sleep: what
// SQLite guards with them is short (the shared-memory locks of the store's
// WAL index, taken by every read and every commit), and under load a thread
// that sleeps on such a mutex costs the system more than the wait.
constexpr int kStaticMutexes = 12;  // SQLITE_MUTEX_STATIC_MAIN .. STATIC_VFS3

}  // namespace
}  // namespace ips::files::store

struct sqlite3_mutex {
  pthread_mutex_t m;
};

namespace ips::files::store {
namespace {

sqlite3_mutex g_static_mutexes[kStaticMutexes];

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
  if (i < 0 || i >= kStaticMutexes) return nullptr;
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

bool configure_sqlite() {
  static const bool taken = [] {
    bool ok = sqlite3_config(SQLITE_CONFIG_MUTEX, &kMutexMethods) == SQLITE_OK;
    ok = sqlite3_config(SQLITE_CONFIG_MULTITHREAD) == SQLITE_OK && ok;
    ok = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK && ok;
    ok = sqlite3_initialize() == SQLITE_OK && ok;
    // Every file SQLite opens is opened without waiting, and only when it
    // is a plain file (plain_open.h).
    return guard_sqlite_opens() && ok;
  }();
  return taken;
}

// At the library's load (a static of this file is made before main).
[[maybe_unused]] const bool g_configured_at_load = configure_sqlite();

}  // namespace

bool sqlite_settings_taken() { return configure_sqlite(); }

}  // namespace ips::files::store
