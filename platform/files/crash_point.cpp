#include "platform/files/crash_point.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace ips::files {

namespace {
std::atomic<uint64_t> g_crash_at{0};
std::atomic<uint64_t> g_changes{0};
}  // namespace

void crash_after_changes(uint64_t count) {
  g_changes = 0;
  g_crash_at = count;
}

void count_change_for_crash() {
  const uint64_t at = g_crash_at.load(std::memory_order_relaxed);
  if (at == 0) return;
  if (g_changes.fetch_add(1, std::memory_order_relaxed) + 1 >= at) ::kill(::getpid(), SIGKILL);
}

}  // namespace ips::files
