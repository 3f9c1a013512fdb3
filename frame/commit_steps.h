// A batch that commits in steps of its own: from the call on, the request's
// writes are committed only by Request::commit_writes (a LoadMarker's step),
// before the request waits and at its end; not as a file's last handle
// closes, nor every thousand changes to one file (platform/files/
// commit_hold.h).  What one step stores is committed together, and the
// batch keeps its steps small.
#pragma once

#include "frame/frame.h"
#include "platform/files/commit_hold.h"

namespace ips {

inline void hold_commits(Request&) { files::hold_commits(true); }

}  // namespace ips
