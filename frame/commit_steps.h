// A batch that commits in steps of its own: from the call on, the request's
// writes are committed only by Request::commit_writes (a LoadMarker's step),
// before the request waits and at its end; not as a file's last handle
// closes, nor every thousand changes to one file (platform/files/
// commit_hold.h).  What one step stores is committed together, one file
// after another in the order the request first opened them
// (platform/files/file_links.h): a crash between two of those commits
// leaves the files opened first ahead of the others, and the batch opens
// its files so that its rerun completes the others from them: for a load,
// the file of its count first when the rerun completes the rest of the
// last commit it counted, last when the rerun stores the step again.  The
// batch keeps its steps small.
#pragma once

#include "frame/frame.h"
#include "platform/files/commit_hold.h"

namespace ips {

inline void hold_commits(Request&) { files::hold_commits(true); }

}  // namespace ips
