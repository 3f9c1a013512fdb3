// Commits held for a request's own steps; the frame holds them for every
// request (frame/road.cpp).  While held, the writes of the calling thread's
// request are committed only by RequestScope::commit and at its end: neither
// the close of a file's last handle, nor a file's kChangesPerCommit changes,
// nor a wait for a record lock or another writer commits them, so that a
// request commits what belongs together (a voucher with its lines, a counter
// with the numbers it gave, a posting with its header) in one step, or a
// batch in steps of its own.  The hold ends with the request.
#pragma once

namespace ips::files {

void hold_commits(bool held);

}  // namespace ips::files
