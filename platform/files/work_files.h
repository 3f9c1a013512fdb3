// Work files: indexed files that a request makes for its own work (a sort
// or scratch file of a run, the negatives of one invoice of a RIPS export)
// and that no other request or process uses while the request does.  What
// such a file holds matters only to the request that made it: the next
// request that uses the name makes the file again before it reads it.
//
// A work file is made when the request opens it for output, under the name
// it was taken as a work file by (take_as_work_file, before that open):
//   - it is made anew: whatever was under the name is removed first (a file
//     left torn by a run that died included), so that nothing an earlier
//     run left is ever read through it;
//   - its changes are undone from a journal kept in memory, nothing of it is
//     synced, and nothing lies beside it on disk (no journal, no shared
//     memory file): a file of a few records costs the making of one file;
//   - its connection is the request's alone: it is closed when the request
//     lets go of it (its last close past the links a request keeps, the
//     request's end, the removal of the file), never kept in the pool.
// Its records are written to the file at each commit as for any file, so
// an answered request's work file holds what the request left in it, also
// after the process is killed; a power loss may leave it torn, which the
// next open for output makes good.  The other opens of the name in the
// request (for update, for input) use the same connection; an open of it in
// a later request, with no open for output before, reaches the file as any
// indexed file.
#pragma once

#include <string_view>

namespace ips::files {

// Within the calling thread's request (RequestScope): the next open for
// output of the indexed file under `windows_name` makes it as a work file.
// Without a request, or for a name that leads to no file, nothing changes.
// The mark ends with that open or with the request.
void take_as_work_file(std::string_view windows_name);

}  // namespace ips::files
