// A load's progress kept in an indexed file, and the line file that marks a
// complete load.
//
// A progress record (IndexedStore::put_progress) is written in the pending
// transaction of the request's connection to the file: it is committed with
// the records the request wrote to that file, or lost with them, so that a
// crash or a power cut never leaves the count apart from what it counts.
//
// A mark is replaced whole: its line written to a file beside it, synced,
// renamed over the mark, the folder synced, so that a crash or a power cut
// leaves the old mark or the new one, never a cut or empty line.  Each of
// those four steps, and the two around a mark's removal, is a point where
// the crash test hook (crash_point.h) may end the process.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/file_types.h"

namespace ips::files {

// The progress record `name` of the indexed file the calling request has
// open under the local path `local` ("42" when it has not): put, removed
// (both in the pending transaction, which they open when none is), read.
Status put_progress(const std::string& local, std::string_view name, std::string_view line);
Status remove_progress(const std::string& local, std::string_view name);
// "00" with *line, "23" when the file holds none.
Status get_progress(const std::string& local, std::string_view name, std::string* line);

// Replaces the line file of the Windows name by one holding `line` and a
// line end, as told above.  "00", or "30" with *error.
Status replace_line_file(std::string_view windows_name, std::string_view line, std::string* error);
// The same in two halves, for a line file that must follow a commit: the
// new file written beside and synced (all the room it takes, taken before
// the commit), then put in place over the old, its folder synced; a commit
// refused in between drops the file beside.
Status write_line_file_beside(std::string_view windows_name, std::string_view line, std::string* error);
Status put_line_file_in_place(std::string_view windows_name, std::string* error);
void drop_line_file_beside(std::string_view windows_name);

// Removes the line file of the Windows name (a load's mark), its folder
// synced: "00" (also when there was none), or "30" with *error.  The crash
// test hook counts a point before the removal (the commits before it made)
// and one after it.
Status remove_line_file(std::string_view windows_name, std::string* error);

// Waits until the commits the calling thread's request made so far are on
// disk (with the durability "flushed"; at once otherwise): "" or what went
// wrong.
std::string flush_own_commits_now();

}  // namespace ips::files
