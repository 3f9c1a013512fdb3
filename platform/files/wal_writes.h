// The root store's SQLite connections open its files through a thin
// layer over SQLite's own Unix file layer that gathers the writes of a
// write-ahead journal: a commit appends each changed page to the journal as
// two writes (a small frame header, then the page), and the layer joins
// what is appended in a row into one system call of up to 120 KiB.  What
// is gathered reaches the journal file with the commit's last frame, before
// SQLite publishes the commit to other connections, and before any other
// use of the journal file (a read, a sync, its size, a truncation, closing
// it): the bytes in the file and their order are SQLite's own, only the
// number of system calls changes.  An answered commit is in the journal
// file as before, so it survives the death of the process; a power loss
// finds the journal as SQLite leaves it without this layer (it syncs the
// same bytes at the same moments).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "platform/files/engine.h"

struct sqlite3_file;
struct sqlite3;
struct sqlite3_vfs;

namespace ips::files {

// The name of the layer, registered with SQLite at the first call (not made
// the default: other code that opens SQLite files keeps SQLite's own).  It
// lies over SQLite's Unix files, or, when unsynced_in_memory() is
// set at that first call (set_durability), over the test store of unsynced_store.h.
const char* gathering_vfs();

// Writes what the journal of the connection's main file has gathered, now:
// SQLITE_OK, or the failure of that write (the room it needed was not
// there), which the transaction it belongs to is rolled back for.
int write_gathered(sqlite3* db);

// The files a connection of this layer has open, each by the descriptor
// SQLite opened it with, never by a look at its name: its store, its
// journal (once a read opened it) and the store's shared index (once a read
// mapped it); all 0 where one is not open, or for a connection of another
// layer.  A store knows its own files so (root_store.h).
struct OpenFiles {
  FileIdentity store, journal, index;
};
OpenFiles open_files(sqlite3* db);

// Whether the journal of the connection's store holds no frame that is not
// folded into the store (SQLite's shared index tells it; a journal not made
// yet holds none), read under SQLite's write lock: 1 where it holds none,
// so that the transaction's frames begin a new journal when SQLite can
// restart it, 0 where it holds some, -1 where it cannot be told (no shared
// index mapped: a store not in WAL mode, or not read yet), -2 for a
// connection of another layer (a work file's own store).
int journal_folded(sqlite3* db);

// The layer below the gathering one (SQLite's Unix files, or the test store
// of unsynced writes), for other files that must reach the disk as the
// store does.
sqlite3_vfs* layer_below_gathering();

// In this process (for tests and measurements): the journal writes SQLite
// asked for that were gathered, the system calls that wrote them, and how
// many of those waited until the barrier before a commit's publication
// (none should: a commit's writes go out with its last frame); the journal
// syncs made (every one SQLite asks for).
struct GatherCounts {
  uint64_t asked = 0;
  uint64_t written = 0;
  uint64_t at_barrier = 0;
  uint64_t synced = 0;
};
GatherCounts gather_counts();

}  // namespace ips::files
