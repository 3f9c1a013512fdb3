// A crash at a chosen change, for the tests of what a rerun after a crash
// finds: with a count set, the change that reaches it (counted over the
// whole process, every request) ends the process by SIGKILL, as a kill -9
// of the host, its transaction left uncommitted.  The changes counted: each
// change to an indexed file (a record or a progress record), each of the
// four steps that replace a load's mark (progress_record.h: the line
// written beside, synced, renamed over the mark, the folder synced), the
// points before and after a mark's removal, and the instant between two
// files' commits of one commit of a request (file_links.h: one file's
// transaction committed, another's still to come).  The
// host sets it from its setting "test-crash-after-changes"; 0 (the default)
// never crashes.
#pragma once

#include <cstdint>
#include <string>

namespace ips::files {

void crash_after_changes(uint64_t count);
// Called after every change counted.
void count_change_for_crash();
// The changes counted so far, and those a child process of this one
// counted for it (a backup's copy filled by a child: backup.h), added.
uint64_t changes_counted();
void add_changes_counted(uint64_t n);

// For the tests of a commit that fails after its entry counted: the next
// commit of the file at `local_path` fails as a disk that refuses a write
// would (take_commit_failure answers true once).
void fail_next_commit_of(const std::string& local_path);
bool take_commit_failure(const std::string& local_path);

// For the tests of two programs on one file at once: `wait` runs where a
// removal or a renaming of a stored file has looked the file up and has
// not yet begun its transaction (Store::remove_file, Store::rename_file),
// so that a test makes another program's change fall in between; and once
// more inside a removal's transaction, SQLite's write lock held, before it
// writes.  None (the default): nothing runs there.
void set_pause_before_change(void (*wait)());
void pause_before_change();

}  // namespace ips::files
