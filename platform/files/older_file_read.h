// A read of a database of the older layout (an SQLite database a file,
// convert.h) that leaves nothing beside it.  SQLite's reader of a database
// of the write-ahead journal makes the journal and its shared index beside
// it when they are not there, and a read-only close keeps them: a root
// looked at, or a conversion refused, would keep a "-wal" and a "-shm"
// beside each of its files (and on a full disk the shared index cannot be
// made at all).  So a file of the write-ahead journal with no journal
// beside it is read as immutable (every commit is in the file then), which
// makes nothing and needs no room; a file with one is read through it, and
// what this read made beside it (the shared index) is removed at its close.
// Any other SQLite database (a work file's store, of the rollback journal)
// is read as SQLite reads it, which makes nothing beside it.
//
// The caller holds the root (root_lock.h): nothing writes the older files
// meanwhile.
#pragma once

#include <sqlite3.h>

#include <string>

namespace ips::files {

class OlderFileRead {
 public:
  explicit OlderFileRead(const std::string& path);
  ~OlderFileRead();  // closes, and removes what it made beside the file
  OlderFileRead(const OlderFileRead&) = delete;
  OlderFileRead& operator=(const OlderFileRead&) = delete;

  // The connection, or null when the file is no SQLite database or could
  // not be opened (error()).
  sqlite3* db() const { return db_; }
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  sqlite3* db_ = nullptr;
  bool journal_made_ = false;  // no "-wal" was beside the file before this read
  bool index_made_ = false;    // no "-shm" was beside the file before this read
  std::string error_;
};

}  // namespace ips::files
