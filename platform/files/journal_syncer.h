// The hold of a program on its root's store: one SQLite connection of the
// store, opened with the store and closed last at its close, that syncs the
// store's journal for the flushes that a durable commit's answer waits for
// (journal_flush.h).
//
// Why a connection of its own, open from the store's opening to its close:
// - SQLite keeps a read lock (its SHARED lock, a POSIX lock) on the store's
//   file for as long as a connection of a WAL database is open.  That lock
//   is what tells another program's connection that the store is in use:
//   the last connection to close folds the journal in and removes it, and
//   a connection that finds itself alone recovers the journal from its
//   file.  Held by this connection, it holds from the start to the stop,
//   whatever the pool of the requests' connections does meanwhile.  (A
//   descriptor of the store's file opened and closed outside SQLite would
//   let go of every POSIX lock of the process on it: nothing of ours opens
//   one.)
// - The journal synced is the very file SQLite writes: the connection's own
//   handle of the journal (SQLITE_FCNTL_JOURNAL_POINTER), which SQLite opens
//   once with the connection's first read and keeps to its close, and which
//   is the one file every connection of this process writes (they open it
//   by one name, and only the last connection's close removes it).  A sync
//   of any handle of a file syncs what any handle wrote to it.
// - After each sync the journal's name is looked at: when it no longer
//   leads to that file (the journal was removed or renamed under the
//   program, by hand or by a program that does not hold SQLite's rules), a
//   commit synced there would not be found by the next start, and the sync
//   fails, which stops the host (journal_flush.h).
#pragma once

#include <sqlite3.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace ips::files {

class JournalSyncer {
 public:
  // Opens a connection of the store at `path`: null, with *error, when it
  // cannot.  Set up as the store's others are (its journal in WAL mode).
  using Open = std::function<sqlite3*(std::string* error)>;
  // Opens the hold's connection with `open` and reads once through it, so
  // that its journal is open and its lock taken: null, with *error, when
  // it cannot.  `fold`: whether its close may fold the journal in and
  // remove it (the program owns the root).
  static std::unique_ptr<JournalSyncer> hold(Open open, const std::string& path, bool fold, std::string* error);
  ~JournalSyncer();
  JournalSyncer(const JournalSyncer&) = delete;
  JournalSyncer& operator=(const JournalSyncer&) = delete;

  // Syncs the journal: 0, or the system's error number (ENOENT: the
  // journal's name leads to no file any more; ESTALE: to another file).
  // One sync at a time.  After let_go (a request still running at the
  // store's close commits), the hold is taken again first.
  int sync();
  // Closes the connection, the store's last: the journal is folded in and
  // removed by it unless another program's connection has the store open,
  // or `fold` is false (a program that does not own the root).
  void let_go(bool fold);
  bool folds() const { return fold_; }
  // The journal folded whole into the store through the hold's connection,
  // whose handles lead to the store's own files wherever their names now
  // lead, the reads that need it waited for `wait_ms` at most: "" once
  // every page of it is in the store, else why not; *no_room, when given:
  // whether it failed for want of room (a full disk, a quota).
  std::string fold_whole(int wait_ms, bool* no_room = nullptr);

 private:
  JournalSyncer() = default;
  // Opens and reads (m_ held): "" or what went wrong.
  std::string take();
  Open open_;
  std::string path_;
  bool fold_ = false;
  std::mutex m_;
  sqlite3* db_ = nullptr;
  sqlite3_file* journal_ = nullptr;  // the connection's handle of its journal
  std::string name_;                 // the journal's name
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

}  // namespace ips::files
