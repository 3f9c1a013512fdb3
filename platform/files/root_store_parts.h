// The checkpoints of the root store's journal (root_checkpoints.cpp), the
// stores' opening and closing (root_store.cpp) and their change stamps
// (root_stamps.cpp): what each takes of the others.
#pragma once

#include <cstdint>
#include <memory>

#include <string>

#include "platform/files/engine.h"
#include "platform/files/root_lock.h"

namespace ips::files {
class StoreStamps;
}

namespace ips::files::store {

class Store;
struct Connection;

// The root store of this process, if one is open.
std::shared_ptr<Store> root_store_now();
// A connection's wait for another's write of the store (its busy handler).
int busy_wait(void*, int count);
// How long a fold at the close or for room waits for the reads that need
// the journal.
inline constexpr int kRestartWaitMs = 2000;
// The journal's size past which it begins again (and its file is cut back
// to it).
int64_t journal_restart_bytes();
// No checkpoint runs from the return of pause_checkpoints to resume_checkpoints.
void pause_checkpoints();
void resume_checkpoints();
// SQLite's write lock asked for once on `c`: had (true), or held by
// another program's commit, which is not waited for.
bool begin_write_once(Connection* c);
// Set while the host looks at its stamps between requests (look_at_stamps_idle).
extern thread_local bool t_idle_look;
// Whether the file under `path` is still the store of that identity (its
// device and inode): a root copied over the served one, or a mount over
// its folder, puts another file under the name, which a connection opened
// by name would take for this one's; false too when the look fails.
bool still_under_name(const std::string& path, const FileIdentity& id);
// The stamps file `t` (or none) as the owner says it in its lock file.
RootLock::StampsFile said_file(const StoreStamps* t);

}  // namespace ips::files::store
