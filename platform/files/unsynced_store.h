// For tests: a file layer of SQLite over its Unix files that keeps every
// write not yet synced in this process's memory, and writes it to the real
// file only when the file is synced.  Killing a process whose indexed files
// lie on it (kill -9) then leaves on disk exactly what a power cut of the
// machine at that moment could leave: what was synced, nothing after it.
//
// Every handle on one file shares what is kept for it, so that the
// connections of the process read each other's writes as on a real disk;
// a file is known by its name and the file the name led to when it was
// opened, so that another file put in its place (a root's folder renamed
// away and another put there) is read as itself, not as the one before.
// Truncations are kept the same way.  Memory maps of the files are refused
// (SQLite reads through the layer).  Shared memory, locks and the rest are
// the Unix files' own.  Selected by set_durability (journal_flush.h; the
// setting test-unsynced-writes), never by default.
#pragma once

namespace ips::files {

// The layer's name, registered with SQLite at the first call.
const char* unsynced_store_vfs();

// With true, every sync of a file on the layer is a change counted for the
// crash at a chosen change (crash_point.h), the instant after the file's
// bytes reached the disk: a kill at each count then stands for a power cut
// between each two syncs of a run (the setting test-crash-at-syncs).
void count_syncs_for_crash(bool on);

}  // namespace ips::files
