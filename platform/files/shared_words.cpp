#include "platform/files/shared_words.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace ips::files {
namespace {

// The mappings that a fault may hit, each in a slot the handler reads
// without a lock: its first byte, its size and its state.
enum SlotState : int { kFree = 0, kLive = 1, kSwapping = 2, kFaulted = 3 };
struct Slot {
  std::atomic<uintptr_t> begin{0};
  std::atomic<size_t> bytes{0};
  std::atomic<int> state{kFree};
};
constexpr int kSlots = 64;
Slot g_slots[kSlots];

struct sigaction g_before;  // SIGBUS's handling before ours, for faults not on the words

// Puts pages of the process's own in the place of [p, p + bytes), filled with
// `fill`: one system call and a loop, both safe inside a signal handler.
bool own_pages(void* p, size_t bytes, uint64_t fill) {
  void* q = ::mmap(p, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
  if (q == MAP_FAILED) return false;
  if (fill != 0) {
    auto* w = static_cast<volatile uint64_t*>(q);
    for (size_t i = 0; i < bytes / sizeof(uint64_t); ++i) w[i] = fill;
  }
  return true;
}

// The address of the last fault of the thread that no slot held, if the
// one before it: the same again is a fault of another mapping.
__attribute__((tls_model("initial-exec"))) thread_local uintptr_t t_unheld = 0;

void on_bus(int sig, siginfo_t* info, void* context) {
  const auto at = reinterpret_cast<uintptr_t>(info->si_addr);
  for (Slot& s : g_slots) {
    const uintptr_t b = s.begin.load(std::memory_order_acquire);
    if (b == 0 || at < b || at >= b + s.bytes.load(std::memory_order_acquire)) continue;
    int live = kLive;
    if (s.state.compare_exchange_strong(live, kSwapping, std::memory_order_acq_rel)) {
      if (!own_pages(reinterpret_cast<void*>(b), s.bytes.load(std::memory_order_relaxed), kFaultedWord)) break;
      s.state.store(kFaulted, std::memory_order_release);
      t_unheld = 0;
      return;  // the touch is made again, on the process's own page
    }
    // Another thread puts the pages in place: the touch waits for them.
    while (s.state.load(std::memory_order_acquire) == kSwapping) {
    }
    t_unheld = 0;
    return;
  }
  // A touch of words let go while it faulted finds the process's own pages
  // when it is made again: made once more before the fault is taken for
  // one of another mapping.
  if (t_unheld != at) {
    t_unheld = at;
    return;
  }
  t_unheld = 0;
  // Not the words: SIGBUS as it was handled before.
  if (g_before.sa_flags & SA_SIGINFO) {
    if (g_before.sa_sigaction) return g_before.sa_sigaction(sig, info, context);
  } else if (g_before.sa_handler != SIG_DFL && g_before.sa_handler != SIG_IGN) {
    return g_before.sa_handler(sig);
  }
  // The default: the touch is made again and ends the process.
  signal(SIGBUS, SIG_DFL);
}

void take_sigbus() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction a {};
    a.sa_sigaction = on_bus;
    a.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&a.sa_mask);
    ::sigaction(SIGBUS, &a, &g_before);
  });
}

// Gives every page of the first `bytes` of `fd` its room, what they hold
// kept: fallocate, or where the file system has none, a look that no page
// is a hole.
bool give_room(int fd, size_t bytes, std::string* why) {
  // The system call itself: glibc's posix_fallocate, where the file system
  // has none, writes zeros over what reads as zeros, and could overwrite a
  // word that another process moved meanwhile.
  int rc = 0;
  while (::fallocate(fd, 0, 0, static_cast<off_t>(bytes)) != 0) {
    rc = errno;
    if (rc != EINTR) break;
    rc = 0;
  }
  if (rc == 0) return true;
  if (rc == EOPNOTSUPP || rc == EINVAL) {
    const off_t hole = ::lseek(fd, 0, SEEK_HOLE);
    if (hole >= static_cast<off_t>(bytes)) return true;
    *why = "its pages cannot be given their room on this file system";
    return false;
  }
  *why = rc == ENOSPC ? std::string("no room left on its disk") : std::string(std::strerror(rc));
  return false;
}

}  // namespace

bool SharedWords::map(int fd, size_t bytes, std::string* why) {
  retire();
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(bytes)) {
    *why = "it is shorter than its words";
    return false;
  }
  if (!give_room(fd, bytes, why)) return false;
  take_sigbus();
  int slot = -1;
  for (int i = 0; i < kSlots && slot < 0; ++i) {
    int free = kFree;
    if (g_slots[i].state.compare_exchange_strong(free, kSwapping, std::memory_order_acq_rel)) slot = i;
  }
  if (slot < 0) {
    *why = "the process maps too many of them";
    return false;
  }
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) {
    *why = std::strerror(errno);
    g_slots[slot].state.store(kFree, std::memory_order_release);
    return false;
  }
  Slot& s = g_slots[slot];
  s.bytes.store(bytes, std::memory_order_release);
  s.begin.store(reinterpret_cast<uintptr_t>(p), std::memory_order_release);
  s.state.store(kLive, std::memory_order_release);
  words_ = static_cast<uint64_t*>(p);
  bytes_ = bytes;
  slot_ = slot;
  return true;
}

bool SharedWords::faulted() const {
  const int slot = slot_.load(std::memory_order_acquire);
  return slot >= 0 && g_slots[slot].state.load(std::memory_order_acquire) == kFaulted;
}

void SharedWords::retire() {
  if (!words_) return;
  const int slot = slot_.exchange(-1, std::memory_order_acq_rel);
  Slot& s = g_slots[slot];
  // Taken from the handler first, so that a fault meanwhile finds no slot;
  // a handler already at work on it ends before the pages are replaced.
  int live = kLive;
  while (!s.state.compare_exchange_weak(live, kSwapping, std::memory_order_acq_rel)) {
    if (live == kFaulted) break;
    live = kLive;
  }
  // Pages of zeros, touched by no one yet: they cost no memory.  A word
  // read there shows no commit, but every reader compares the stamps it
  // took against those in use before it keeps anything (file_stamps.h).
  (void)own_pages(words_, bytes_, 0);
  s.begin.store(0, std::memory_order_release);
  s.bytes.store(0, std::memory_order_release);
  s.state.store(kFree, std::memory_order_release);
  words_ = nullptr;
  bytes_ = 0;
}

SharedWords::~SharedWords() { retire(); }

}  // namespace ips::files
