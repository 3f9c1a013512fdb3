// Syncs a store's journal (the -wal file beside it) to disk, for the flushes
// that a durable commit's answer waits for (journal_flush.h), through the
// same file layer as the store's connections: SQLite's Unix files, or the
// test store of unsynced writes (unsynced_store.h), which writes what it
// kept to the disk only at a sync.
#pragma once

#include <sys/types.h>

#include <string>

struct sqlite3_file;

namespace ips::files {

class JournalSyncer {
 public:
  // `path`: the store; its journal is the file "-wal" beside it.
  explicit JournalSyncer(std::string path);
  ~JournalSyncer();
  JournalSyncer(const JournalSyncer&) = delete;
  JournalSyncer& operator=(const JournalSyncer&) = delete;
  // 0, or the system's error number.  No journal under the name: nothing
  // to flush (the last connection folded it in and removed it), 0.  The
  // journal file is kept open from flush to flush, and opened again when
  // the name leads to another one; a journal opened anew has its folder
  // synced after it, for its name.  One sync at a time.
  int sync();
  // Closes the journal file it keeps open (the next sync opens it again).
  void let_go() { close(); }
  // Starts writing the journal's changed pages to disk without waiting.
  void start_writeback();

 private:
  void close();
  std::string journal_;  // the journal's name, ending in two NULs as SQLite's names do
  sqlite3_file* file_ = nullptr;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

}  // namespace ips::files
