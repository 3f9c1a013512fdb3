// Which store the journal beside a root's store belongs to (journal_owner.h).
#include "platform/files/journal_owner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/files/root_links.h"
#include "platform/files/root_lock.h"
#include "platform/files/store_file.h"
#include "platform/files/unrecorded_holder.h"

namespace ips::files {
namespace {

using Clock = std::chrono::steady_clock;

// A file of the root's folder `dir` as SQLite's open would take it (links
// followed): its identity, or none (0s) where nothing is there.  False, with
// errno, when the look fails otherwise.  `frames`, where given: whether the
// file is long enough to hold a frame of a journal past its header (32
// bytes, then a frame's 24 and a page of 512 at least): a journal without
// one holds nothing of any store.
bool look(int dir, const std::string& name, FileIdentity* id, bool* frames = nullptr) {
  struct stat st;
  *id = {};
  if (::fstatat(dir, name.c_str(), &st, 0) == 0) {
    *id = FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    if (frames) *frames = st.st_size >= 32 + 24 + 512;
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

std::string inode_text(uint64_t inode) { return "inode " + std::to_string(inode); }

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
    bool holds = false;
    if (!look(dir, base, store) || !look(dir, wal_name, &journal, &holds)) {
      *error = "cannot look at the store " + path + " and its journal: " + std::strerror(errno);
      return status::kPermanent;
    }
    const RootLock::JournalOf of = RootLock::journal_of(root);
    const bool recorded = of.kind == RootLock::JournalOf::kRecorded;
    const bool named = recorded && store->inode != 0 && of.store == store->inode;
    std::string holder = owner ? std::string() : RootLock::holder(root);
    if (!owner && !holder.empty()) {
      // Beside the owner: only the store it records, the one it serves; an
      // owner whose lock file records none, where its shared index is not
      // seen open for another store (unrecorded_holder.h).
      int pid = 0;
      if (named || (!recorded && !index_in_use_by_another_store(dir, base, *store, &pid))) return status::kOk;
      waiting = !recorded ? unrecorded_holder_words(root, holder, true)
                          : "the store " + path + " was put in the place of the one that " + holder +
                                " serves, and it has not taken it yet: nothing was done; try again in a moment";
    } else if (store->inode == 0) {
      if (journal.inode == 0) return status::kOk;  // a store to be made: recorded once made (note_journal)
      *error = "the journal " + path + "-wal stands in the data root without its store " + path +
               ": no store is made beside it; move it aside (it holds what was saved into the store it was "
               "written for), then try again";
      return status::kPermanent;
    } else if (named) {
      return status::kOk;
    } else {
      int pid = 0;
      const bool other_has_it = index_in_use_by_another_store(dir, base, *store, &pid);
      if (journal.inode != 0 && holds && recorded && (of.journal == 0 || of.journal == journal.inode)) {
        *error = "the journal " + path + "-wal and the shared index " + path + "-shm beside the store " + path +
                 " were written for another store (the file that was under the store's name before, " +
                 inode_text(of.store) + "), not for this one (" + inode_text(store->inode) +
                 "): the store is not opened beside them, nor are they folded into it; to serve the store as it "
                 "stands, stop every program on the root, move them aside (they hold what was saved into that "
                 "other store since its last fold), then start again";
        return status::kPermanent;
      }
      // The host holds the store under the name (root_lock.h) whatever
      // became of the lock file's name: the journal is the one it serves.
      if (other_has_it && !owner && RootLock::store_held(root, &holder)) return status::kOk;
      if (other_has_it) {
        waiting = "the shared index " + path + "-shm beside the store " + path + " is open in another program" +
                  (pid ? " (process " + std::to_string(pid) + ")" : std::string()) +
                  " that does not have this store open, and the data root's lock file does not record it as this "
                  "store's: the store is not opened beside it; stop that program, or wait for it to let go, then "
                  "try again";
      } else {
        // No journal, or one that came with the store (neither is the one
        // recorded), or a lock file that records none (an earlier build's):
        // the store's own, recorded by the owner before SQLite makes a
        // journal beside it.  A program alone records nothing: its journal
        // is folded in and removed at its end, and one that a kill left
        // is not the one recorded, so it came with the store.
        if (owner && !RootLock::say_journal_of(root, {RootLock::JournalOf::kRecorded, store->inode, journal.inode},
                                               error))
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

void note_journal(const std::string& root, bool owner, const FileIdentity& store, const FileIdentity& journal) {
  if (!owner || store.inode == 0) return;
  const RootLock::JournalOf now{RootLock::JournalOf::kRecorded, store.inode, journal.inode};
  const RootLock::JournalOf of = RootLock::journal_of(root);
  if (of.kind == now.kind && of.store == now.store && of.journal == now.journal) return;
  std::string error;
  (void)RootLock::say_journal_of(root, now, &error);
}

}  // namespace ips::files
