// Which store the journal beside a root's store belongs to (journal_owner.h).
#include "platform/files/journal_owner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/journal_proof.h"
#include "platform/files/lock_looks.h"
#include "platform/files/root_links.h"
#include "platform/files/root_lock.h"
#include "platform/files/store_file.h"
#include "platform/files/unrecorded_holder.h"

namespace ips::files {
namespace {

using Clock = std::chrono::steady_clock;

// A file of the root's folder `dir` as SQLite's open would take it (links
// followed): its identity, or none (0s) where nothing is there.  False, with
// errno, when the look fails otherwise.
bool look(int dir, const std::string& name, FileIdentity* id) {
  struct stat st;
  *id = {};
  if (::fstatat(dir, name.c_str(), &st, 0) == 0) {
    *id = FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    return true;
  }
  return errno == ENOENT;
}

// A descriptor of the file `name` of the folder `dir`, for the looks at its
// locks below: -1 where no plain file is there.  Kept open to the end of
// the process, as the descriptors of the stores that root_lock.cpp looks
// at: closing any descriptor of a file lets go of every lock this process
// holds on it (its connections' own, SQLite's locks of a store it opens
// later among them).
int kept_fd(int dir, const std::string& name) {
  static std::mutex m;
  static auto* kept = new std::map<std::pair<uint64_t, uint64_t>, int>;  // as long as the process, as its descriptors
  struct stat st;
  if (::fstatat(dir, name.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) return -1;
  std::lock_guard<std::mutex> l(m);
  const auto it = kept->find({st.st_dev, st.st_ino});
  if (it != kept->end()) return it->second;
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);  // SQLite's file: never closed, a look at its locks
  if (fd < 0) return -1;
  struct stat opened;
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) return -1;  // kept all the same: never closed
  kept->emplace(std::make_pair(uint64_t(opened.st_dev), uint64_t(opened.st_ino)), fd);
  return fd;
}

// Whether a lock of another open file than this look's holds a byte of
// `length` bytes from `start` of the file open on `fd`, as the system
// itself tells it at this moment (F_OFD_GETLK): *pid its process (0 where
// the system does not tell it, an open file's lock).
bool locked(int fd, off_t start, off_t length, long* pid) {
  struct flock would{};
  would.l_type = F_WRLCK;
  would.l_whence = SEEK_SET;
  would.l_start = start;
  would.l_len = length;
  if (::fcntl(fd, F_OFD_GETLK, &would) != 0 || would.l_type == F_UNLCK) return false;
  *pid = would.l_pid > 0 ? would.l_pid : 0;
  return true;
}

// Whether another process has the shared index under its name open as
// SQLite keeps it open (a lock of its DMS byte, which every connection of
// a store holds while it is open), while no program has the store `store`
// under the name open (the read lock SQLite's connections keep on a store
// in WAL mode for as long as they are open): the index is then another
// store's, *pid the process that has it.  Where a program has this very
// store open, the index is the one it keeps beside it.
bool index_in_use_by_another_store(int dir, const std::string& base, const FileIdentity& store, int* pid) {
  *pid = 0;
  const int index = kept_fd(dir, base + "-shm");
  long holder = 0;
  // SQLite's Unix layer: the DMS byte after the WAL index's eight locks at 120.
  if (index < 0 || !locked(index, 128, 1, &holder) || holder == ::getpid()) return false;
  const int file = kept_fd(dir, base);
  struct stat st;
  long reader = 0;
  // The range SQLite's read locks of a database take: 510 bytes after the
  // pending and reserved bytes at 0x40000000.
  if (file >= 0 && ::fstat(file, &st) == 0 && static_cast<uint64_t>(st.st_ino) == store.inode &&
      locked(file, 0x40000002, 510, &reader))
    return false;
  *pid = static_cast<int>(holder);
  return true;
}

// Whether the process `pid` has the shared index under its name open as
// SQLite keeps it open (its lock of the DMS byte, see above), as the system
// tells it: the one holder it names of that byte, else its table of locks,
// which names them all.
bool index_open_in(int dir, const std::string& base, long pid) {
  const int index = kept_fd(dir, base + "-shm");
  long holder = 0;
  if (index < 0) return false;
  return (locked(index, 128, 1, &holder) && holder == pid) || posix_lock_by(index, pid, 128);
}

std::string inode_text(uint64_t inode) { return "inode " + std::to_string(inode); }

// What the journal `wal_name` of the folder `dir` holds, read as SQLite's
// recovery reads it (journal_proof.h): false, with *error, where it cannot
// be read.
bool journal_held(int dir, const std::string& wal_name, const std::string& path, JournalHeld* held,
                  std::string* error) {
  *held = {};
  // Not SQLite's: SQLite takes no lock of a journal file (its locks of a
  // store in WAL mode are the store's and the shared index's), so this
  // look is closed at its end.
  const int fd = ::openat(dir, wal_name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return true;  // removed since the look (a program's close): it holds nothing
  const bool read = fd >= 0 && read_journal(fd, held);
  const int err = errno;
  if (fd >= 0) ::close(fd);  // not SQLite's: the look above, of a file SQLite locks nothing of
  if (!read) *error = "cannot read the journal " + path + "-wal: " + std::strerror(err);
  return read;
}

// The first 100 bytes of the store `base` of `dir` (zeros past its end),
// through a descriptor kept open (kept_fd): false, with *error, where it
// cannot be read.
bool store_header(int dir, const std::string& base, const std::string& path, std::array<unsigned char, 100>* out,
                  std::string* error) {
  out->fill(0);
  const int fd = kept_fd(dir, base);
  ssize_t n = -1;
  if (fd >= 0)
    while ((n = ::pread(fd, out->data(), out->size(), 0)) < 0 && errno == EINTR) {
    }
  if (n >= 0) return true;
  *error = "cannot read the store " + path + ": " + std::strerror(fd < 0 ? EINVAL : errno);
  return false;
}

// SQLite's Unix layer's locks that keep a store's journal as it stands (its
// os_unix.c and wal.c): a database's SHARED range, the 510 bytes after its
// pending and reserved bytes at 0x40000000, which every open connection
// holds read-locked and the last close write-locks (EXCLUSIVE) before it
// folds the journal in and removes it and the shared index; and the shared
// index's WRITE byte (120), which a writer holds for its transaction (a
// commit, a journal begun anew at its first frame, a recovery of the
// index, a fold that begins the journal anew or cuts it), and its CKPT byte
// (121), which every fold holds.
constexpr off_t kSharedFirst = 0x40000002, kSharedBytes = 510;
constexpr off_t kWriteByte = 120, kFoldByte = 121;

// Read locks of open files (OFD) through descriptors kept open (kept_fd),
// let go of at the end of the look (never by a close, which would let go of
// this process's own locks of the file too).  An open file's lock meets
// SQLite's locks of every process, this one's among them, as another
// process's would.
class ReadLocks {
 public:
  ReadLocks() = default;
  ReadLocks(const ReadLocks&) = delete;
  ReadLocks& operator=(const ReadLocks&) = delete;
  ~ReadLocks() { let_go(); }
  // Taken at once, or false, with errno (EAGAIN, EACCES: a write lock of
  // another holds a byte of it).
  bool take(int fd, off_t start, off_t length) {
    struct flock l{};
    l.l_type = F_RDLCK;
    l.l_whence = SEEK_SET;
    l.l_start = start;
    l.l_len = length;
    if (::fcntl(fd, F_OFD_SETLK, &l) != 0) return false;
    held_.push_back({fd, start, length});
    return true;
  }
  void let_go() {
    const int err = errno;
    for (const Held& h : held_) {
      struct flock l{};
      l.l_type = F_UNLCK;
      l.l_whence = SEEK_SET;
      l.l_start = h.start;
      l.l_len = h.length;
      (void)::fcntl(h.fd, F_OFD_SETLK, &l);
    }
    held_.clear();
    errno = err;
  }

 private:
  struct Held {
    int fd;
    off_t start, length;
  };
  std::vector<Held> held_;
};

// Whether the descriptor `fd` is of the file under `name` in `dir`: 1 where
// it is, 0 where another file or none is there, -1 (errno) where the look
// fails.
int under_name(int dir, const std::string& name, int fd) {
  struct stat there, open;
  if (::fstatat(dir, name.c_str(), &there, 0) != 0) return errno == ENOENT ? 0 : -1;
  if (::fstat(fd, &open) != 0) return -1;
  return there.st_dev == open.st_dev && there.st_ino == open.st_ino ? 1 : 0;
}

void (*g_look_hold)() = nullptr;  // set_look_hold

// The waits of this thread for another program's hold of a root's store
// that ran out (waits_run_out).
thread_local uint64_t t_waits_run_out = 0;

// A lock of the look: `length` bytes from `start` of the file open on `fd`.
struct Lock {
  int fd;
  off_t start, length;
};

// The locks of the look that stand now, in the order they are taken: the
// store's SHARED range (`file`), then, where a shared index is open
// (`index`, else -1), its CKPT byte, then its WRITE byte.  Taken in this
// order, each waited for with those before it held: the SHARED range (a
// last close holds it only for its fold and removal, and, held, no close
// begins one), then the CKPT byte (a fold that holds it may wait for the
// WRITE byte, never for the range), then the WRITE byte (a writer that
// holds it waits for neither: a commit, a journal begun anew and a
// recovery of the index ask for no other lock held here).  No program
// waits on the look while the look waits on it, this process's own
// connections among them.
std::vector<Lock> look_locks(int file, int index) {
  std::vector<Lock> wanted{{file, kSharedFirst, kSharedBytes}};
  if (index >= 0) {
    wanted.push_back({index, kFoldByte, 1});
    wanted.push_back({index, kWriteByte, 1});
  }
  return wanted;
}

// What taking the look's locks came to.
enum class Taken { kHeld, kFailed, kGaveUp };

// A sleep of a wait for another program's hold, as a commit waits for
// another program's (root_store.cpp's busy_wait): a little longer each
// time, `waits` the sleeps before it.
void sleep_as_a_commit_waits(int waits) {
  std::this_thread::sleep_for(std::chrono::microseconds(waits < 20 ? 50 : waits < 100 ? 200 : 1000));
}

// Takes `wanted` in its order into `locks`, each at once or, where another
// program holds a byte of it, after a wait for it with those before it
// held: `wait_on(*waits)` waits a moment (*waits the moments so far) and
// says whether to look again, kGaveUp once it says not; kFailed, with
// errno, where a lock cannot be asked for.
template <typename WaitOn>
Taken take_in_turn(const std::vector<Lock>& wanted, ReadLocks* locks, int* waits, WaitOn wait_on) {
  for (size_t got = 0; got < wanted.size();) {
    if (locks->take(wanted[got].fd, wanted[got].start, wanted[got].length)) {
      ++got;
      continue;
    }
    const int err = errno;
    if (err != EAGAIN && err != EACCES) return Taken::kFailed;
    if (!wait_on(*waits)) return Taken::kGaveUp;
    ++*waits;
  }
  return Taken::kHeld;
}

// One look at a time in a process: the locks of one open file are one
// owner's, whichever thread takes them.
std::mutex& one_look() {
  static auto* m = new std::mutex;  // as long as the process
  return *m;
}

// What the look at a journal beside its store found.
enum class Look { kContinues, kNot, kFailed, kBusy, kAgain };

// Whether the journal `wal_name` continues the store `base` (`store`, the
// file looked at under the name) by what the two hold (journal_proof.h),
// read at a moment when no program can fold the journal into the store,
// write it, begin it anew, cut it or remove it: read locks of the store's
// SHARED range and of the shared index's WRITE and CKPT bytes (above) held
// from before the first read to after the last, so that the store's header
// and the journal read are one state of the two files.  Where no shared
// index is there, no program has the store open in WAL mode (every
// connection maps the index before it reads, and none that has it open can
// remove it while the SHARED range is held): none can write the journal or
// fold it without making the index first, so an index still absent after
// the reads shows that nothing changed them; one that came meanwhile is
// looked at again (kAgain), locked.  Where another program holds one of
// those bytes (a commit, a fold, a last close), the look waits for it as a
// commit waits for another program's (busy-wait-ms), then kBusy, with
// *error, in an order that no program's wait closes a circle with
// (look_locks).
// kContinues or kNot (*held
// what the journal holds), kFailed with *error where a file cannot be
// read, kAgain where the names no longer lead to the files looked at.
Look journal_continues(int dir, const std::string& base, const std::string& wal_name, const std::string& path,
                       const FileIdentity& store, JournalHeld* held, std::string* error) {
  std::lock_guard<std::mutex> one(one_look());
  const std::string index_name = base + "-shm";
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(std::max(0, config().busy_wait_ms));
  for (int waits = 0;;) {
    errno = 0;
    const int file = kept_fd(dir, base);
    struct stat st;
    if (file < 0) {
      // Another file under the name since it was looked at, or none: the
      // names looked at again; else the store cannot be opened to read.
      FileIdentity now;
      if (look(dir, base, &now) && !(now == store)) return Look::kAgain;
      *error = "cannot open the store " + path + " to look at it beside its journal: " +
               std::strerror(errno ? errno : EINVAL);
      return Look::kFailed;
    }
    if (::fstat(file, &st) != 0 ||
        !(FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)} == store))
      return Look::kAgain;
    FileIdentity index_there;
    if (!look(dir, index_name, &index_there)) {
      *error = "cannot look at the shared index " + path + "-shm: " + std::strerror(errno);
      return Look::kFailed;
    }
    errno = 0;
    const int index = index_there.inode != 0 ? kept_fd(dir, index_name) : -1;
    if (index_there.inode != 0 && index < 0) {
      FileIdentity now;
      if (look(dir, index_name, &now) && !(now == index_there)) continue;  // removed or replaced meanwhile
      *error = "cannot open the shared index " + path + "-shm to take its locks: " +
               std::strerror(errno ? errno : EINVAL);
      return Look::kFailed;
    }
    ReadLocks locks;
    const Taken taken = take_in_turn(look_locks(file, index), &locks, &waits, [&](int w) {
      if (Clock::now() >= until) return false;
      sleep_as_a_commit_waits(w);
      return true;
    });
    if (taken == Taken::kFailed) {
      *error = "cannot take a read lock of the store " + path + " or of its shared index: " + std::strerror(errno);
      return Look::kFailed;
    }
    if (taken == Taken::kGaveUp) {
      ++t_waits_run_out;
      *error = "the store " + path + " and its journal could not be looked at together: other programs kept "
               "writing the store, folding its journal into it or closing it for " +
               std::to_string(config().busy_wait_ms) + " ms (busy-wait-ms); nothing was done: try again";
      return Look::kBusy;
    }
    // Held: the files under the names stay as they are (SQLite removes
    // the index only under an EXCLUSIVE lock of the store).
    if (index >= 0 && under_name(dir, index_name, index) != 1) return Look::kAgain;
    std::array<unsigned char, 100> header;
    if (!store_header(dir, base, path, &header, error)) return Look::kFailed;
    if (g_look_hold) g_look_hold();
    if (!journal_held(dir, wal_name, path, held, error)) return Look::kFailed;
    if (index < 0) {
      FileIdentity now;
      if (!look(dir, index_name, &now)) {
        *error = "cannot look at the shared index " + path + "-shm: " + std::strerror(errno);
        return Look::kFailed;
      }
      if (now.inode != 0) return Look::kAgain;
    }
    return continues(*held, header) ? Look::kContinues : Look::kNot;
  }
}

// The refusal of a journal that does not continue the store beside it, by
// what the two files hold, and its way out.  `of` the lock file's record.
std::string not_this_stores(const std::string& path, const JournalHeld& held, const RootLock::JournalOf& of,
                            const FileIdentity& store, const FileIdentity& journal) {
  std::string why;
  if (!held.marked) {
    why = "the journal's first commit carries no mark of the store it was written for (a journal of an earlier "
          "build, or of another program): where an earlier build served this root until it ended without a stop, "
          "start that build once and stop it, which folds the journal in, then start this one; else, ";
  } else {
    why = "the journal began on the store marked " + std::to_string(held.base) +
          ", and the store under the name is neither that store nor holds a page the journal folded into it" +
          (of.kind == RootLock::JournalOf::kRecorded && of.store != 0 && of.store != store.inode &&
                   (of.journal == 0 || of.journal == journal.inode)
               ? " (the data root's lock file records it as the journal of the file that was under the store's "
                 "name before, " + inode_text(of.store) + ", not of this one, " + inode_text(store.inode) + ")"
               : std::string()) +
          ": the store is not opened beside them, nor are they folded into it; ";
  }
  return "the journal " + path + "-wal and the shared index " + path + "-shm beside the store " + path +
         " were written for another store, not for this one: " + why +
         "to serve the store as it stands, stop every program on the root, move the journal and the shared index "
         "aside (they hold " + held_text(held) +
         " saved into that other store since its last fold: keep them), then start again";
}

// The refusal of a journal that stands without its store, and its way out:
// never one that makes a new store beside it.
std::string without_its_store(const std::string& path, const JournalHeld& held) {
  return "the journal " + path + "-wal stands in the data root without its store " + path + " (it holds " +
         held_text(held) +
         " saved into that store since its last fold): no store is made beside it; put the store it was written "
         "for back under its name, where it was, then start again (the journal is folded into it); where that "
         "store is lost, restore the data root from a backup (ips-data backup) with the journal moved aside";
}

}  // namespace

Status pair_journal(const std::string& root, int dir, const std::string& base, bool owner, FileIdentity* store,
                    std::string* error) {
  const std::string path = root + "/" + store::kStoreFile;
  const std::string wal_name = base + "-wal";
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(kOwnerTakesMs);
  std::string waiting;  // why the last look waited
  for (;;) {
    if (Status linked = check_store_files_one_link(dir, base, path, error); !linked.ok()) return linked;
    FileIdentity journal;
    if (!look(dir, base, store) || !look(dir, wal_name, &journal)) {
      *error = "cannot look at the store " + path + " and its journal: " + std::strerror(errno);
      return status::kPermanent;
    }
    const RootLock::JournalOf of = RootLock::journal_of(root);
    const bool recorded = of.kind == RootLock::JournalOf::kRecorded;
    const bool named = recorded && store->inode != 0 && of.store == store->inode;
    std::string holder = owner ? std::string() : RootLock::holder(root);
    std::string server;
    long server_pid = 0;
    const bool served = !owner && RootLock::store_served(root, &server, &server_pid);
    if (!owner && holder.empty()) holder = RootLock::served_by(root);
    if (!owner && !holder.empty()) {
      // Beside the owner: only the store it serves, which it proved its
      // journal's when it opened it (below).  Its lock file records it; and
      // whatever became of that file's name or record, the host's own hold
      // of the very file under the store's name, marked as the one it
      // serves, shows it too, beside the shared index it has open
      // (root_lock.h).  An owner of an earlier build holds neither and
      // records none: a read goes on where its shared index is not seen
      // open for another store (unrecorded_holder.h).
      int pid = 0;
      const bool this_build = served || RootLock::held_by_this_build(root);
      if (named || (served && server_pid > 0 && index_open_in(dir, base, server_pid)) ||
          (!this_build && !recorded && !index_in_use_by_another_store(dir, base, *store, &pid)))
        return status::kOk;
      waiting = !this_build ? unrecorded_holder_words(root, holder, true)
                            : not_served_words(root, served ? server : holder, served);
    } else if (store->inode == 0) {
      if (journal.inode == 0) return status::kOk;  // a store to be made: recorded once made (note_journal)
      JournalHeld held;
      if (!journal_held(dir, wal_name, path, &held, error)) return status::kPermanent;
      // A store made meanwhile (SQLite makes the store before its journal,
      // and never removes it) is looked at again.
      FileIdentity now;
      if (!look(dir, base, &now)) {
        *error = "cannot look at the store " + path + ": " + std::strerror(errno);
        return status::kPermanent;
      }
      if (now.inode != 0) continue;
      *error = without_its_store(path, held);
      return status::kPermanent;
    } else {
      int pid = 0;
      const bool other_has_it = !named && index_in_use_by_another_store(dir, base, *store, &pid);
      if (other_has_it) {
        waiting = "the shared index " + path + "-shm beside the store " + path + " is open in another program" +
                  (pid ? " (process " + std::to_string(pid) + ")" : std::string()) +
                  " that does not have this store open, and the data root's lock file does not record it as this "
                  "store's: the store is not opened beside it; stop that program, or wait for it to let go, then "
                  "try again";
      } else {
        // No journal, or one that holds no commit, or one that continues
        // the store by what the two files hold (journal_proof.h): the
        // store's own, whatever the record or the files' inode numbers say.
        // The owner records it before SQLite makes a journal beside it.
        JournalHeld held;
        const Look proved =
            journal.inode == 0 ? Look::kContinues : journal_continues(dir, base, wal_name, path, *store, &held, error);
        if (proved == Look::kAgain) continue;  // the names looked at again
        if (proved == Look::kFailed || proved == Look::kBusy) return status::kPermanent;
        if (proved == Look::kNot) {
          *error = not_this_stores(path, held, of, *store, journal);
          return status::kPermanent;
        }
        if (owner && !named &&
            !RootLock::say_journal_of(root, {RootLock::JournalOf::kRecorded, store->inode, journal.inode}, error))
          return status::kPermanent;
        return status::kOk;
      }
    }
    // The owner looks again at its next request: it waits for nobody.
    if (owner || Clock::now() >= until) {
      *error = waiting;
      return status::kPermanent;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void set_look_hold(void (*hold)()) { g_look_hold = hold; }

uint64_t waits_run_out() { return t_waits_run_out; }

void count_wait_run_out() { ++t_waits_run_out; }

bool wait_until_store_let_go(const std::string& root, const std::function<void(bool let_go)>& tell,
                             std::string* error) {
  const std::string path = root + "/" + store::kStoreFile;
  // The folder SQLite keeps the journals in: the store's, where the links
  // at its name lead (as the store's open finds it).
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) {
    if (errno == ENOENT) return true;  // no store yet: nothing holds it
    *error = "cannot look at the store " + path + ": " + std::strerror(errno);
    return false;
  }
  const std::string real_path = real;
  std::free(real);
  const size_t cut = real_path.rfind('/');
  const std::string folder = cut == 0 ? "/" : real_path.substr(0, cut), base = real_path.substr(cut + 1);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // the folder: not SQLite's
  if (dir < 0) {
    *error = "cannot open the folder of the store " + path + ": " + std::strerror(errno);
    return false;
  }
  std::lock_guard<std::mutex> one(one_look());
  const Clock::time_point since = Clock::now();
  bool told = false;
  int waits = 0;
  bool taken = false;
  errno = 0;
  for (int file = kept_fd(dir, base); file >= 0 && !taken;) {
    // The shared index as it stands at each round: one that another
    // program makes or removes meanwhile is looked at the next round.
    const int index = kept_fd(dir, base + "-shm");
    ReadLocks locks;
    const Taken got = take_in_turn(look_locks(file, index), &locks, &waits, [&](int w) {
      const Clock::duration waited = Clock::now() - since;
      if (!told && waited > std::chrono::milliseconds(100)) {
        told = true;
        tell(false);
      }
      // Past a second, a look every 20 ms: a hold may last hours (a
      // program that keeps the store in SQLite's exclusive locking mode
      // for as long as it has it open).
      if (waited > std::chrono::seconds(1))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      else
        sleep_as_a_commit_waits(w);
      return true;
    });
    if (got == Taken::kFailed) {
      *error = "cannot take a read lock of the store " + path + " or of its shared index: " + std::strerror(errno);
      ::close(dir);  // the folder: not SQLite's
      return false;
    }
    // Held: let go at once, and looked at again where an index came or
    // went meanwhile.
    taken = kept_fd(dir, base + "-shm") == index;
  }
  ::close(dir);  // the folder: not SQLite's
  if (told) tell(true);
  return true;
}

void note_journal(const std::string& root, bool owner, const FileIdentity& store, const FileIdentity& journal) {
  if (!owner || store.inode == 0) return;
  const RootLock::JournalOf now{RootLock::JournalOf::kRecorded, store.inode, journal.inode};
  const RootLock::JournalOf of = RootLock::journal_of(root);
  if (of.kind == now.kind && of.store == now.store && of.journal == now.journal) return;
  std::string error;
  (void)RootLock::say_journal_of(root, now, &error);
}

}  // namespace ips::files
