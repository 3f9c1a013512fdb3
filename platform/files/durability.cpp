// The setting durability (durability.h).
#include "platform/files/durability.h"

#include <atomic>

namespace ips::files {
namespace {

std::atomic<Durability> g_durability{Durability::kFlushed};
std::atomic<bool> g_unsynced{false};

}  // namespace

void set_durability(Durability d, bool unsynced) {
  // Two separate stores: a reader in between could see one new and one old, hence the call before
  // files are opened.
  g_durability.store(d);
  g_unsynced.store(unsynced);
}
// Relaxed, as the value orders no other memory.
Durability durability() { return g_durability.load(std::memory_order_relaxed); }
bool unsynced_in_memory() { return g_unsynced.load(std::memory_order_relaxed); }

}  // namespace ips::files
