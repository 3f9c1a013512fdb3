// Which store the journal beside a root's store belongs to (journal_owner.h).
#include "platform/files/journal_owner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/files/root_lock.h"
#include "platform/files/store_file.h"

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

// The locks of the system's table (/proc/locks) held by other processes on
// the file `st`, each by its holder (-1: an open file's lock, whose holder
// the table does not tell) and the range it covers.  Read from the table,
// never through a descriptor of the file: closing one would let go of this
// process's own locks of it, the ones its connections hold.
struct HeldLock {
  long pid = 0;
  unsigned long long start = 0, end = 0;  // end inclusive; ~0: to the end of the file
};
std::vector<HeldLock> locks_on(const struct stat& st) {
  std::vector<HeldLock> held;
  std::ifstream locks("/proc/locks");
  std::string line;
  const long self = ::getpid();
  while (std::getline(locks, line)) {
    if (line.find("->") != std::string::npos) continue;  // a lock waited for, not held
    char kind[16], mode[16], how[16], end[24];
    long owner = 0;
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0, start = 0;
    if (std::sscanf(line.c_str(), "%*[^:]: %15s %15s %15s %ld %x:%x:%llu %llu %23s", kind, mode, how, &owner, &major,
                    &minor, &inode, &start, end) != 9)
      continue;
    if (inode != st.st_ino || major != ::major(st.st_dev) || minor != ::minor(st.st_dev) || owner == self) continue;
    held.push_back({owner, start, std::strcmp(end, "EOF") == 0 ? ~0ull : std::strtoull(end, nullptr, 10)});
  }
  return held;
}

// Whether another process has the shared index under its name open as
// SQLite keeps it open (a lock of the index's DMS byte, which every
// connection of the store holds while it is open), and not beside the store
// `store` (no lock of that process on the store, which SQLite's
// connections keep on it as long as they are open): *pid then that process
// (0 where the system does not tell it).  One that has that very store
// open beside it has the index as the store's own.
bool index_in_use_by_another_store(int dir, const std::string& base, const FileIdentity& store, int* pid) {
  struct stat index, file;
  *pid = 0;
  if (::fstatat(dir, (base + "-shm").c_str(), &index, 0) != 0 || !S_ISREG(index.st_mode)) return false;
  constexpr unsigned long long kDms = 128;  // SQLite's Unix layer: after the WAL index's eight locks at 120
  std::vector<HeldLock> on_store;
  if (::fstatat(dir, base.c_str(), &file, 0) == 0 && static_cast<uint64_t>(file.st_ino) == store.inode)
    on_store = locks_on(file);
  for (const HeldLock& l : locks_on(index)) {
    if (l.start > kDms || l.end < kDms) continue;
    bool beside = false;
    for (const HeldLock& s : on_store) beside = beside || (l.pid > 0 && s.pid == l.pid);
    if (beside) continue;
    *pid = l.pid > 0 ? static_cast<int>(l.pid) : 0;
    return true;
  }
  return false;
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
      // Beside the owner: only the store it records, the one it serves (an
      // owner of an earlier build records none).
      if (!recorded || named) return status::kOk;
      waiting = "the store " + path + " was put in the place of the one that " + holder +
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
