// The checkpoints of the root store's journal (root_checkpoints.cpp), the
// stores' opening and closing (root_store.cpp) and their change stamps
// (root_stamps.cpp): what each takes of the others.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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

// The process's root store and what it last saw of it (root_store.cpp
// opens and looks, root_store_close.cpp lets go and closes).
struct Registry {
  std::mutex m;
  // Moved whenever `store` is given up or replaced, so that what a thread
  // keeps of it (of_root) is looked at again.
  std::atomic<uint64_t> generation{1};
  std::string root;
  std::shared_ptr<Store> store;
  uint64_t outside = 0;  // outside_changes() when the store was last seen under its name
  // Why the store under the root's name is not served, as the log last
  // told it ("" while it is served).
  std::string told;
  // The last failure to fold in the journal of a store let go that the log
  // told (look_again), so that it is told once while it lasts; and whether
  // the last try found no room, which the switch tries again once the store
  // put in place is open (open_root).
  std::string told_unfolded;
  bool unfolded_no_room = false;
  // A look of this process found another file under the store's name (a
  // commit's, a flush's, the idle look's): open_root looks again.
  std::atomic<bool> look_asked{false};
};
Registry& registry();
// A look of this process asks the registry to look at its store again.
void ask_look();
// The root stores this process let go, once another took their name,
// whose journal could not be folded in then (a full disk): held for
// close_all, which folds them in through their own handles.
struct LetGo {
  std::mutex m;
  std::vector<std::shared_ptr<Store>> unfolded;
};
LetGo& let_go();

// The file under `path`: its device and inode, none (both 0) when the look
// fails, with errno saying why.
FileIdentity identity_of_path(const std::string& path);
// What a look at a store under its name may tell (look_under_name).
enum class UnderName {
  kSame,     // the store opened is there
  kOther,    // another file is under the name (a root copied over the served one, a mount over its folder)
  kNone,     // no file there: the store, or the root's folder, is gone
  kUnknown,  // the look failed (ENOTCONN, EIO, EACCES...): nothing is known of the name
};
UnderName look_under_name(const std::string& path, const FileIdentity& id, int* err);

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
// While the file of test-commit-hold is there, off the web server's
// threads: a commit, its writes made, waits before its COMMIT.
void commit_held();
// While the file of test-commit-hold is there: a commit that begins to wait
// behind another's (for its turn, for the store's writer) or behind another
// program's write (SQLite's write lock) says so in the log, so that a test
// knows that the commits it sends wait behind what it holds.
void note_commit_waits();
// Set while the host looks at its stamps between requests (look_at_stamps_idle).
extern thread_local bool t_idle_look;
// Whether the file under `path` is still the store of that identity (its
// device and inode): a root copied over the served one, or a mount over
// its folder, puts another file under the name, which a connection opened
// by name would take for this one's; false too when the look fails.
bool still_under_name(const std::string& path, const FileIdentity& id);
// The processes but this one that hold a read of the store at `path` (one
// of SQLite's read marks in its shared index), as "process N, NAME" each,
// "; " between them; "" when none is seen.
std::string readers_seen(const std::string& path);
// The stamps file `t` (or none) as the owner says it in its lock file.
RootLock::StampsFile said_file(const StoreStamps* t);

}  // namespace ips::files::store
