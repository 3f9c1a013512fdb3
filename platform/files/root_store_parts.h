// The checkpoints of the root store's journal (root_checkpoints.cpp) and
// the stores' opening and closing (root_store.cpp): what each of the two
// takes of the other.
#pragma once

#include <cstdint>
#include <memory>

namespace ips::files::store {

class Store;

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

}  // namespace ips::files::store
