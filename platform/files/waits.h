// Who waits for whom among the requests of this process.  A request keeps
// what it wrote uncommitted until its end, also while it waits for a record
// lock or for a file another request is writing; two requests that would
// each wait for the other would wait until their deadlines.  So each wait
// is noted with the owner it waits for (the request holding the record's
// lock or the file's write transaction), and a wait that would close a
// circle of waits is refused at once: that request fails and takes its
// writes back, and the others go on.
#pragma once

#include <cstdint>

namespace ips::files {

struct FileIdentity;
struct LockKey;

// The request that holds the write transaction of the file `id` in this
// process, or nullptr (none, or another process's).
const void* file_writer(const FileIdentity& id);
void note_file_writer(const FileIdentity& id, const void* owner);
void forget_file_writer(const FileIdentity& id, const void* owner);

// `owner` is about to wait for `holder`, which it found holding the record
// lock `lock`.  kCircle, and nothing noted, when `holder` waits (directly
// or through others) for `owner`; else the wait is noted until end_wait.
// Both are looked at together: a holder that no longer holds the lock is
// not waited for (kHolderGone, nothing noted; the wait's next look at the
// lock notes its new holder), so that a request that looked while its
// holder ended, and whose holder's thread's next request, under the same
// name, waits for it, is not taken for a circle.
enum class WaitNote { kNoted, kHolderGone, kCircle };
WaitNote begin_wait(const void* owner, const void* holder, const LockKey& lock);
void end_wait(const void* owner);
// `owner` holds nothing any more that another waits for (its commit, its
// take back): its own wait ends, and so do the waits noted for it, so that
// the next request of its thread, which has its name, is not taken for it.
void end_holds(const void* owner);
// How many times end_holds has ended waits noted for an owner.  A wait that
// goes on may still wait for that name: the request committed a step and
// keeps a read's lock, or the next request of its thread took the lock
// waited for.  So a sleeping wait notes its holder again when this count
// moved since it noted it, even when the holder's name is the same.
uint64_t holds_ended();

}  // namespace ips::files
