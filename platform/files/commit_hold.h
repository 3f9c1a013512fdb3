// Commits held for a batch's own steps.  While held, the writes of the
// calling thread's request are committed only by RequestScope::commit, before
// the request waits (a record lock, another writer) and at its end: neither
// the close of a file's last handle nor a file's kChangesPerCommit changes
// commits them, so that a batch commits what belongs together (a voucher
// with its lines, a counter with the numbers it gave, a moved record with
// those that follow it) in one step.  The batch bounds its steps; the hold
// ends with the request.
#pragma once

namespace ips::files {

void hold_commits(bool held);

}  // namespace ips::files
