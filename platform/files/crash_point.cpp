/*
 * Fires test faults from process-wide state: a kill at a counted change, one failed commit, a
 * pause. A test sets one, and file code calls in as it works. Unset, a hook returns after one
 * atomic load.
 */
#include "platform/files/crash_point.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>

namespace ips::files {

namespace {
std::atomic<uint64_t> g_crash_at{0};
std::atomic<uint64_t> g_changes{0};
std::atomic<bool> g_commit_failure{false};
std::mutex g_commit_failure_m;
std::string g_commit_failure_path;
std::atomic<void (*)()> g_pause{nullptr};
}  // namespace

void set_pause_before_change(void (*wait)()) { g_pause.store(wait, std::memory_order_release); }

void pause_before_change() {
  if (void (*wait)() = g_pause.load(std::memory_order_acquire)) wait();
}

void crash_after_changes(uint64_t count) {
  // Zeroed first, so that an old count cannot meet the new threshold.
  g_changes = 0;
  g_crash_at = count;
}

void count_change_for_crash() {
  const uint64_t at = g_crash_at.load(std::memory_order_relaxed);
  if (at == 0) return;
  // fetch_add gives the old value: with a count of 3, the third call has 2 + 1 and kills.
  if (g_changes.fetch_add(1, std::memory_order_relaxed) + 1 >= at) ::kill(::getpid(), SIGKILL);
}

uint64_t changes_counted() { return g_changes.load(std::memory_order_relaxed); }

void add_changes_counted(uint64_t n) { g_changes.fetch_add(n, std::memory_order_relaxed); }

void fail_next_commit_of(const std::string& local_path) {
  std::lock_guard<std::mutex> l(g_commit_failure_m);
  g_commit_failure_path = local_path;
  g_commit_failure = true;
}

bool take_commit_failure(const std::string& local_path) {
  if (!g_commit_failure.load(std::memory_order_relaxed)) return false;
  std::lock_guard<std::mutex> l(g_commit_failure_m);
  // Checked again under the mutex, as another thread may have taken it.
  if (!g_commit_failure || g_commit_failure_path != local_path) return false;
  g_commit_failure = false;
  return true;
}

}  // namespace ips::files
