// The stores (root_store.h): opening and making them, and their
// connections.  Letting them go and closing them are root_store_close.cpp,
// their layout and statements root_layout.cpp, the
// checkpoints that keep the root store's journal bounded
// root_checkpoints.cpp, the catalogue of their files root_catalogue.cpp,
// the change stamps they are read and written under root_stamps.cpp.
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
#include "platform/files/file_owner.h"
#include "platform/files/file_stamps.h"
#include "platform/files/journal_flush.h"
#include "platform/files/journal_owner.h"
#include "platform/files/journal_syncer.h"
#include "platform/files/local_fs.h"
#include "platform/files/plain_open.h"
#include "platform/files/root_file_system.h"
#include "platform/files/root_lock.h"
#include "platform/files/short_run.h"
#include "platform/files/root_store_parts.h"
#include "platform/files/store_access.h"
#include "platform/files/unsynced_store.h"
#include "platform/files/wal_writes.h"

namespace ips::files::store {

using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------- opening

Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

namespace {

// The store under the root's name not served, for `why` (told once in the
// log): "30".
void refuse(Registry& r, const std::string& why, Status* st, std::string* error) {
  if (why != r.told) log::line(why);
  r.told = why;
  *st = status::kPermanent;
  *error = why;
}

// A fold of the journal of the store let go at `path` that failed for
// `unfolded` ("": none), told once while it says the same: a switch that
// cannot be made is tried again at every request.
void tell_unfolded(Registry& r, const std::string& path, const std::string& unfolded) {
  if (unfolded.empty()) return;
  const std::string line = "the store " + path + ", let go: " + unfolded + " (tried again at the stop)";
  if (line != r.told_unfolded) log::line(line);
  r.told_unfolded = line;
}

int on_wal(void* store, sqlite3*, const char*, int frames) {
  static_cast<Store*>(store)->committed(frames);
  return SQLITE_OK;
}

std::string g_open_hold;  // set_open_hold, before the store opens

// While the file of test-open-hold is there: so that a test puts another
// store under the name between a connection's look at it and its open, or
// gives a full disk room between a switch's fold of the store let go and
// its open of the store put in place.
void open_held() {
  log::wait_while_held_by_test(g_open_hold, "a new connection of the root's store waits, the store's name looked at,",
                               "test-open-hold");
}

}  // namespace

namespace {
std::string g_commit_hold;  // set_commit_hold, before the store opens
}  // namespace

void commit_held() {
  if (g_commit_hold.empty() || in_short_run()) return;
  log::wait_while_held_by_test(g_commit_hold, "a commit waits before its end, the store's writer held,",
                               "test-commit-hold");
}

void note_commit_waits() {
  if (g_commit_hold.empty() || ::access(g_commit_hold.c_str(), F_OK) != 0) return;
  log::line("a commit waits behind another's commit or another program's write (test-commit-hold)");
}

void ask_look() {
  Registry& r = registry();
  r.look_asked.store(true, std::memory_order_release);
  r.generation.fetch_add(1, std::memory_order_acq_rel);
}

LetGo& let_go() {
  static LetGo* g = new LetGo;
  return *g;
}

namespace {
// Set while renew_stamps asks once for SQLite's write lock, waiting for no
// other program's commit.
thread_local bool t_ask_once = false;
}  // namespace

bool begin_write_once(Connection* c) {
  t_ask_once = true;
  const bool locked = c && c->run(Connection::kBeginWrite) == SQLITE_DONE;
  t_ask_once = false;
  return locked;
}

// A writer waits for another's commit (a short transaction of the store's)
// up to busy_wait_ms, sleeping a little longer each time.
// A wait past a tenth of a second is logged, once: another program writes
// the store for that long (an ips-data load beside the host).  A wait that
// runs out is counted (waits_run_out, journal_owner.h).  No wait while
// renew_stamps asks for SQLite's write lock once (t_ask_once).
int busy_wait(void*, int count) {
  if (t_ask_once) return 0;
  if (count == 0) note_commit_waits();
  // A request that runs short waits for another program to the end of its
  // time at most: then it is moved, and what failed busy is done again on
  // a worker (short_run.h).
  if (Clock::time_point end = Clock::time_point::max(); runs_short() && short_run_bound(&end)) {
    if (Clock::now() >= end) {
      moves_before_lasting_change();
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(count < 20 ? 20 : 100));
    return 1;
  }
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
  if (waited > std::chrono::milliseconds(std::max(0, config().busy_wait_ms))) {
    count_wait_run_out();
    return 0;
  }
  const int us = count < 20 ? 50 : count < 100 ? 200 : 1000;
  std::this_thread::sleep_for(std::chrono::microseconds(us));
  return 1;
}

std::shared_ptr<Store> root_store_now() {
  Registry& r = registry();
  std::lock_guard<std::mutex> l(r.m);
  return r.store;
}

namespace {

// A connection of the store at `path` set up as every connection of a store
// is (open_connection adds what the store itself needs).
// With `look`, the store's layout is looked at first (check_layout), before
// any setting of the connection writes in it (the journal's mode would).
// With `under_name`, the file the open took must be that store, the one
// under the name now: another put in its place between a look at the name
// and the open is refused before the connection reads anything, since its
// first read would take the shared index under the name (the store's
// that this process has mapped) as its own and cut it back.
Status open_db(const std::string& path, bool work, bool owner, bool create, sqlite3** out, std::string* error,
               bool look = false, const FileIdentity* under_name = nullptr) {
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
  // The open read the first page of the file it took and nothing else: no
  // journal, no shared index yet.  That file is the one under the name
  // (SQLITE_FCNTL_HAS_MOVED compares them), and the name leads to the store.
  if (under_name) {
    int moved = 1;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved ||
        !still_under_name(path, *under_name)) {
      *error = "the store " + path + " was replaced, or cannot be seen under its name";
      return status::kPermanent;
    }
  }
  sqlite3_extended_result_codes(db, 1);
  // A program that does not own the root (ips-data beside a host) leaves
  // the journal to the owner: its connections' close never folds it in or
  // removes it (close_all says when it may after all).
  if (!work && !owner) fold_at_close(db, false);
  std::string pragmas = work ? "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF;"
                             : "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 0;"
                               "PRAGMA journal_size_limit = " + std::to_string(journal_restart_bytes()) + ";";
  pragmas += "PRAGMA mmap_size = 0; PRAGMA temp_store = MEMORY; PRAGMA cache_size = -8192;";
  if (create) pragmas = "PRAGMA page_size = " + std::to_string(kPageSize) + ";" + pragmas;
  sqlite3_busy_handler(db, busy_wait, nullptr);
  if (look) {
    const Status known = check_layout(db, path, nullptr, error);
    if (!known.ok()) return known;
  }
  if (sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    return sql_failure(db, "cannot set up the store " + path, error);
  return status::kOk;
}

}  // namespace

Status Store::open_connection(sqlite3** out, std::string* error, bool create, bool look) {
  // Once the store is open, every further connection is of that file.
  const FileIdentity* under_name = !work_ && identity_.inode != 0 ? &identity_ : nullptr;
  Status st = open_db(path_, work_, owner_, create, out, error, look, under_name);
  if (st.ok() && !work_) sqlite3_wal_hook(*out, on_wal, this);
  return st;
}

namespace {

// Makes the store's tables unless they are there, in one transaction: in a
// database that holds no table yet, never beside another program's tables.
Status make_tables(sqlite3* db, const std::string& path, std::string* error) {
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    return sql_failure(db, "cannot make the store " + path, error);
  bool empty = false;
  if (const Status known = check_layout(db, path, &empty, error); !known.ok()) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return known;
  }
  int rc = SQLITE_OK;
  // A store that holds its tables is not written: its mark is renewed only
  // where the tables are made (store_mark.h), so that a look's open writes
  // nothing (the owner's renews it after, renew_mark_at_open).
  if (empty && (rc = mark_where_journal_begins(db)) != SQLITE_OK) {
    *error = "cannot make the store " + path + ": " + sqlite3_errstr(rc);
    return status::kPermanent;
  }
  if (empty) {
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
FileStamp store_stamp(const FileIdentity& store) {
  return FileStamp(FileIdentity{store.inode ^ 0x49505353544f5245ull, store.device});
}

// What the host's start looks at in a root before it serves it (main.cpp),
// looked at again for a store that takes the name of the one served: the
// root on a file system of this machine, its own files plain files, the
// store writable, and, for the program that owns the root, the lock file
// under its name the one it holds locked (another program would take the
// lock of a lock file put in its place, and serve the root beside it).
// The store's layout is looked at by its open (check_layout).
bool root_passes_start_checks(const std::string& root, bool owner, std::string* error) {
  if (!root_on_local_file_system(root, error)) return false;
  if (!check_root_files_plain(root, error).ok()) return false;
  if (!check_store_writable(root, error).ok()) return false;
  if (owner && !RootLock::held_under_name(root)) {
    *error = "the lock file " + root + "/" + RootLock::kFileName +
             " is not the one this program holds locked (another was put in its place)";
    return false;
  }
  return true;
}

}  // namespace

FileIdentity identity_of_path(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

UnderName look_under_name(const std::string& path, const FileIdentity& id, int* err) {
  struct stat st;
  *err = 0;
  if (::stat(path.c_str(), &st) != 0) {
    *err = errno;
    return *err == ENOENT || *err == ENOTDIR ? UnderName::kNone : UnderName::kUnknown;
  }
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)} == id ? UnderName::kSame
                                                                                              : UnderName::kOther;
}

bool still_under_name(const std::string& path, const FileIdentity& id) {
  int err = 0;
  return id.inode != 0 && look_under_name(path, id, &err) == UnderName::kSame;
}

thread_local bool t_idle_look = false;

RootLock::StampsFile said_file(const StoreStamps* t) {
  return t ? RootLock::StampsFile{t->mark(), t->device(), t->inode()} : RootLock::StampsFile{};
}

// The one way into the root's store: the store registered while it is
// the one to serve (look_again), else the store under the root's name
// opened (open_new) and registered in place of the one before, if any.
std::shared_ptr<Store> Store::open_root(Status* st, std::string* error) {
  Registry& r = registry();
  std::lock_guard<std::mutex> l(r.m);
  const std::string& root = config().root;
  const bool replacing = r.store && r.root == root;
  if (replacing) {
    switch (look_again(r, st, error)) {
      case Look::kServe:
        return r.store;
      case Look::kRefuse:
        return nullptr;
      case Look::kReplace:
        break;
    }
  }
  if (root.empty()) {
    *st = status::kMissing;
    *error = "no data root";
    return nullptr;
  }
  if (replacing) open_held();
  std::shared_ptr<Store> s = open_new(root, replacing, st, error);
  // The host holds the store it serves (root_lock.h): one put in place is
  // held before it is served, so that a second host is refused by it too.
  std::string holder;
  if (s && replacing && s->owner_ && !RootLock::hold_store_put_in_place(root, &holder, error)) {
    *st = status::kPermanent;
    s.reset();
  }
  if (!s) {
    // The store registered stays, let go, for close_all; what took its
    // name is answered "30" until it can be opened.
    if (replacing) refuse(r, "another store under the name of " + r.store->path() + " cannot be served: " + *error,
                          st, error);
    return nullptr;
  }
  if (replacing) {
    // A fold that found no room is tried once more, the store put in place
    // being open: room that came back after that fold (a file removed,
    // another program's journal cut back), which the open found, folds the
    // journal in at the switch, not only at the stop.
    if (r.unfolded_no_room && !r.store->folded_replaced_.load(std::memory_order_acquire)) {
      std::string not_off, unfolded;
      r.store->let_go_of_name(&not_off, &unfolded);
      tell_unfolded(r, r.store->path(), unfolded);
    }
    // The store let go ends with the last request that holds it (~Store),
    // or, when its journal is not folded in yet, at close_all.
    if (!r.store->folded_replaced_.load(std::memory_order_acquire)) {
      LetGo& g = let_go();
      std::lock_guard<std::mutex> k(g.m);
      g.unfolded.push_back(r.store);
    }
    log::line("the store " + s->path_ + " was replaced by another, which is served from now on");
    r.told.clear();
    r.told_unfolded.clear();
    r.unfolded_no_room = false;
  }
  r.root = root;
  r.store = s;
  r.outside = outside_changes();
  r.look_asked.store(false, std::memory_order_release);
  r.generation.fetch_add(1, std::memory_order_acq_rel);
  *st = status::kOk;
  return s;
}

// The store registered, looked at under its name again when files were
// replaced by other means (a root copied over the served one, as the tests
// do, told through outside_changes(); a backup's store moved over it,
// found by a look of this process: look_asked).  Until it is seen there,
// or another store that passes the start's checks may take its place,
// every open is answered "30" and the store stays registered, for
// close_all: a look that fails tells nothing of the name, a store gone is
// not made anew empty (only a start makes a root's first store), and
// another file there may be a share's (a FUSE view mounted over the root's
// folder).
Store::Look Store::look_again(Registry& r, Status* st, std::string* error) {
  Store& s = *r.store;
  const uint64_t w = outside_changes();
  if (w == r.outside && !r.look_asked.load(std::memory_order_acquire) && !s.replaced_.load(std::memory_order_acquire)) {
    *st = status::kOk;
    return Look::kServe;
  }
  r.look_asked.store(false, std::memory_order_release);
  const std::string& path = s.path();
  int err = 0;
  std::string why;
  switch (look_under_name(path, s.identity(), &err)) {
    case UnderName::kSame:
      if (s.names_given_up_->load(std::memory_order_acquire)) {
        why = "the store " + path + " is under its name again, but its journal was taken off its name while another "
              "file was there: it is served again from the host's next start";
        break;
      }
      s.replaced_.store(false, std::memory_order_release);
      r.outside = w;
      if (!r.told.empty()) log::line("the store " + path + " is under its name again: served");
      r.told.clear();
      *st = status::kOk;
      return Look::kServe;
    case UnderName::kUnknown:
      why = "cannot look at the store " + path + " (" + std::strerror(err) +
            "): the host keeps the store it has open, and serves nothing until it sees it under its name again";
      break;
    case UnderName::kNone:
      why = "the store " + path + " is gone from the data root: no store is made in its place while the root is "
            "served, and nothing is served until it is back";
      break;
    case UnderName::kOther: {
      // No store is opened beside a journal or a shared index that is not
      // its own: the one let go gives up their names, and folds its journal
      // in, before another opens under the store's name.
      std::string unfolded;
      if (!s.let_go_of_name(&why, &unfolded, &r.unfolded_no_room)) {
        why = "another file is under the name of the store " + path + ", and is not served until the store let go "
              "has its journal off its name: " + why;
      } else if (root_passes_start_checks(s.root(), s.owner_, &why)) {
        // A journal that cannot be folded in now is folded in at the stop,
        // through the same handles; one that found no room, once more as
        // soon as the store put in place is open (open_root).
        tell_unfolded(r, path, unfolded);
        return Look::kReplace;
      } else {
        why = "another file is under the name of the store " + path + ", and is not served: " + why;
      }
      break;
    }
  }
  refuse(r, why, st, error);
  return Look::kRefuse;
}

std::shared_ptr<Store> Store::open_new(const std::string& root, bool replacing, Status* st, std::string* error) {
  std::shared_ptr<Store> s(new Store);
  s->root_ = root;
  while (s->root_.size() > 1 && s->root_.back() == '/') s->root_.pop_back();
  s->path_ = s->root_ + "/" + kStoreFile;
  s->owner_ = RootLock::held_here(s->root_);
  // The store and its journals are plain files: anything else at their
  // names is refused, named, before SQLite opens them (plain_open.h).
  if (not_plain_store_at(s->path_, error)) {
    *st = status::kNoPermission;
    return nullptr;
  }
  struct stat sb;
  bool fresh = ::stat(s->path_.c_str(), &sb) != 0;
  if (fresh && (t_idle_look || replacing)) {
    *st = status::kMissing;
    *error = "no store at " + s->path_;
    return nullptr;
  }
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
  // The folder SQLite names the journals in: the store's, where the links
  // at its name lead (SQLite follows them to name its journals), looked at
  // now and found to be the one the open took below.
  std::string real = s->path_;
  if (char* r = ::realpath(s->path_.c_str(), nullptr)) {
    real = r;
    std::free(r);
  }
  const size_t cut = real.rfind('/');
  s->base_ = real.substr(cut + 1);
  s->folder_ = cut == 0 ? "/" : real.substr(0, cut);
  s->dir_ = ::open(s->folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // the folder: not SQLite's
  if (s->dir_ < 0) {
    *st = status::kPermanent;
    *error = "cannot open the folder of the store " + s->path_ + ": " + std::strerror(errno);
    return nullptr;
  }
  // No store is opened beside a journal that another store wrote
  // (journal_owner.h).
  FileIdentity named;
  *st = pair_journal(s->root_, s->dir_, s->base_, s->owner_, &named, error);
  if (!st->ok()) return nullptr;
  fresh = named.inode == 0;
  if (fresh && (t_idle_look || replacing)) {
    *st = status::kMissing;
    *error = "no store at " + s->path_;
    return nullptr;
  }
  sqlite3* db = nullptr;
  *st = s->open_connection(&db, error, true, /*look=*/true);
  // The file the open took, by its descriptor, is the store looked at (or,
  // made now, the one under its name in the folder): another put in its
  // place meanwhile is closed unread.
  if (st->ok()) {
    s->identity_ = open_files(db).store;
    struct stat there;
    const std::string name = sqlite3_db_filename(db, "main") ? sqlite3_db_filename(db, "main") : "";
    const size_t slash = name.rfind('/');
    struct stat folder, held;
    const bool same_folder = slash != std::string::npos && name.substr(slash + 1) == s->base_ &&
                             ::stat(slash == 0 ? "/" : name.substr(0, slash).c_str(), &folder) == 0 &&
                             ::fstat(s->dir_, &held) == 0 && folder.st_dev == held.st_dev &&
                             folder.st_ino == held.st_ino;
    if (s->identity_.inode == 0 || (!fresh && !(s->identity_ == named)) || !same_folder ||
        ::fstatat(s->dir_, s->base_.c_str(), &there, 0) != 0 ||
        !(s->identity_ == FileIdentity{static_cast<uint64_t>(there.st_dev), static_cast<uint64_t>(there.st_ino)})) {
      fold_at_close(db, false);
      *st = status::kPermanent;
      *error = "the store " + s->path_ + " was replaced while it was opened: try again";
    }
  }
  if (st->ok()) *st = make_tables(db, s->path_, error);
  // A store made by root in a root another user owns is that user's, with
  // the journal and the shared index SQLite made beside it already.
  for (const char* tail : {"", "-wal", "-shm"})
    if (fresh && st->ok() && !give_made(s->root_, s->path_ + tail, error)) *st = status::kNoPermission;
  // Its journal and shared index, by the descriptors SQLite opened them
  // with (its reads opened them), the files under their names in the
  // folder: what the store takes off their names if another takes its
  // place, and what the root's lock file records.
  if (st->ok()) {
    const OpenFiles own = open_files(db);
    s->own_journal_ = own.journal;
    s->own_index_ = own.index;
    auto in_folder = [&](const char* tail, const FileIdentity& id) {
      struct stat there;
      return id.inode != 0 && ::fstatat(s->dir_, (s->base_ + tail).c_str(), &there, 0) == 0 &&
             id == FileIdentity{static_cast<uint64_t>(there.st_dev), static_cast<uint64_t>(there.st_ino)};
    };
    if (!in_folder("-wal", s->own_journal_) || !in_folder("-shm", s->own_index_)) {
      fold_at_close(db, false);
      *st = status::kPermanent;
      *error = "the journal of the store " + s->path_ + " was replaced while it was opened: try again";
    }
  }
  if (!st->ok()) {
    sqlite3_close(db);
    return nullptr;
  }
  if (fresh) sync_parent_folder(s->path_);
  // The owner's journal begins on the store as this open leaves it
  // (store_mark.h); a store made now was marked as its tables were made.
  // Its commit is none of the journal's bounds' business (Store::committed
  // looks for the store being opened here).
  if (s->owner_ && !fresh) {
    sqlite3_wal_hook(db, nullptr, nullptr);
    renew_mark_at_open(db);
    sqlite3_wal_hook(db, on_wal, s.get());
  }
  note_journal(s->root_, s->owner_, s->identity_, s->own_journal_);
  {
    std::string why;
    if (std::unique_ptr<StoreStamps> t = s->map_stamps(nullptr, &why)) {
      s->catalogue_stamp_ = t->catalogue();
      s->stamps_.store(t.get(), std::memory_order_release);
      s->stamp_files_.push_back(std::move(t));
    }
    if (s->owner_) RootLock::say_stamps(s->root_, said_file(s->stamps()));
  }
  // Its files read at once, through the connection that opened it: a
  // store replaced in its turn before a request read them (no connection
  // of it can be opened by name then) still knows the files it holds, and
  // a request's open of one is answered as the store's failure, never as a
  // file missing.
  {
    std::unique_lock<std::shared_mutex> l(s->catalogue_m_);
    const uint64_t w = s->catalogue_stamp_.live() ? s->catalogue_stamp_.now() : ~uint64_t{0} - 1;
    *st = s->load_catalogue(error, db);
    if (!st->ok()) {
      sqlite3_close(db);
      return nullptr;
    }
    s->catalogue_word_ = w;
    s->catalogue_version_.fetch_add(1, std::memory_order_release);
  }
  auto c = std::make_unique<Connection>();
  c->db = db;
  s->idle_.push_back(std::move(c));
  // The program's hold on its store, from here to close_all, and the
  // journal's syncs of the flushes (journal_syncer.h).
  std::shared_ptr<JournalSyncer> syncer = JournalSyncer::hold(
      [path = s->path_, owner = s->owner_, id = s->identity_](std::string* why) -> sqlite3* {
        // Opened by name: never another store's that took this one's name.
        if (!still_under_name(path, id)) {
          *why = "the store " + path + " is no longer under its name";
          return nullptr;
        }
        sqlite3* held = nullptr;
        if (open_db(path, false, owner, false, &held, why, false, &id).ok()) return held;
        sqlite3_close(held);
        return nullptr;
      },
      s->path_, s->owner_, error);
  if (!syncer) {
    *st = status::kPermanent;
    return nullptr;
  }
  s->syncer_ = syncer;
  if (durability() == Durability::kFlushed) {
    // A flush answers the commits it covers as failed once the store's
    // name leads to another file: they went to the store let go.
    s->flush_ = std::make_shared<JournalFlush>(
        s->path_, [syncer, path = s->path_, id = s->identity_, given_up = s->names_given_up_] {
          const int synced = syncer->sync();
          int err = 0;
          if (given_up->load(std::memory_order_acquire) || look_under_name(path, id, &err) == UnderName::kOther)
            return kStoreNotUnderName;
          return synced;
        });
  }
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
  if (not_plain_store_at(path, error)) {
    *st = status::kNoPermission;
    return nullptr;
  }
  sqlite3* db = nullptr;
  *st = s->open_connection(&db, error, fresh);
  if (st->ok() && fresh) *st = make_tables(db, path, error);
  // Made by root in a root another user owns: that user's (its journal is
  // in memory).
  if (st->ok() && fresh && !give_made(config().root, path, error)) *st = status::kNoPermission;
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

void set_open_hold(const std::string& file) { g_open_hold = file; }
void set_commit_hold(const std::string& file) { g_commit_hold = file; }

std::unique_ptr<Connection> Store::new_connection(Status* st, std::string* error) {
  // Opened by name, it is another store's once another took this one's
  // place (its sessions go at their next request, open_root): refused
  // before the open, which would write the other's shared index, and, for
  // a name that moved meanwhile, after it, closed leaving that store's
  // journal as it is.
  if (!work_ && !still_under_name(path_, identity_)) {
    *st = status::kPermanent;
    *error = "the store " + path_ + " was replaced, or cannot be seen under its name";
    return nullptr;
  }
  if (!work_) open_held();
  sqlite3* db = nullptr;
  *st = open_connection(&db, error, false);
  if (st->ok() && !work_ && !still_under_name(path_, identity_)) {
    fold_at_close(db, false);
    *st = status::kPermanent;
    *error = "the store " + path_ + " was replaced";
  }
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
