#include "platform/files/shared_words.h"

#include <fcntl.h>
#include <pthread.h>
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

// Ends the process by `sig` as it would end without a handler: the default
// disposition put back, the signal unblocked and raised again.
void end_by(int sig) {
  struct sigaction d {};
  d.sa_handler = SIG_DFL;
  sigemptyset(&d.sa_mask);
  ::sigaction(sig, &d, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
  // Not reached: the default disposition of SIGBUS ends the process.
  ::_exit(128 + sig);
}

// A SIGBUS that is no fault on the words: handled as the process had it
// handled before the words took it over (its own handler called, ours
// left in place), or, by default, the end of the process by the signal.
// Ignored, one sent by a process is ignored; a fault cannot be (the kernel
// ends the process that ignores it, and so does this).
void not_the_words(int sig, siginfo_t* info, void* context, bool sent) {
  const struct sigaction& b = g_before;
  if (b.sa_handler == SIG_IGN) {
    if (sent) return;
  } else if (b.sa_handler != SIG_DFL) {
    if (b.sa_flags & SA_SIGINFO) b.sa_sigaction(sig, info, context);
    else b.sa_handler(sig);
    return;
  }
  end_by(sig);
}

void on_bus(int sig, siginfo_t* info, void* context) {
  // Sent by a process (kill, tgkill, sigqueue), never a fault on the words.
  if (info->si_code <= 0) return not_the_words(sig, info, context, true);
  const auto at = reinterpret_cast<uintptr_t>(info->si_addr);
  for (Slot& s : g_slots) {
    const uintptr_t b = s.begin.load(std::memory_order_acquire);
    if (b == 0 || at < b || at >= b + s.bytes.load(std::memory_order_acquire)) continue;
    int live = kLive;
    if (s.state.compare_exchange_strong(live, kSwapping, std::memory_order_acq_rel)) {
      // Without pages of its own in their place the touch would fault
      // again and again: the process ends by the signal instead.
      if (!own_pages(reinterpret_cast<void*>(b), s.bytes.load(std::memory_order_relaxed), kFaultedWord)) end_by(sig);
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
  not_the_words(sig, info, context, false);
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

namespace {

// What both ways of mapping ask first: the file as long as its words,
// every page of them given its room, the handler in place.
bool ready_to_map(int fd, size_t bytes, std::string* why) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(bytes)) {
    *why = "it is shorter than its words";
    return false;
  }
  if (!give_room(fd, bytes, why)) return false;
  take_sigbus();
  return true;
}

// A free slot of the handler, taken (kSwapping), or -1.
int take_free_slot(std::string* why) {
  for (int i = 0; i < kSlots; ++i) {
    int free = kFree;
    if (g_slots[i].state.compare_exchange_strong(free, kSwapping, std::memory_order_acq_rel)) return i;
  }
  *why = "the process maps too many of them";
  return -1;
}

}  // namespace

void SharedWords::publish(int slot, void* p, size_t bytes, bool live) {
  Slot& s = g_slots[slot];
  s.bytes.store(bytes, std::memory_order_release);
  s.begin.store(reinterpret_cast<uintptr_t>(p), std::memory_order_release);
  s.state.store(live ? kLive : kFaulted, std::memory_order_release);
  words_ = static_cast<uint64_t*>(p);
  bytes_ = bytes;
  slot_ = slot;
}

bool SharedWords::map(int fd, size_t bytes, std::string* why) {
  if (place_) {
    if (bytes == place_bytes_) return map_in_place(fd, why);
    *why = "its words were mapped with another size";
    return false;
  }
  if (!ready_to_map(fd, bytes, why)) return false;
  const int slot = take_free_slot(why);
  if (slot < 0) return false;
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) {
    *why = std::strerror(errno);
    g_slots[slot].state.store(kFree, std::memory_order_release);
    return false;
  }
  publish(slot, p, bytes, true);
  place_ = p;
  place_bytes_ = bytes;
  return true;
}

bool SharedWords::map_in_place(int fd, std::string* why) {
  if (!place_) {
    *why = "no words were mapped before";
    return false;
  }
  const size_t bytes = place_bytes_;
  if (!ready_to_map(fd, bytes, why)) return false;
  // The slot of the words, taken from the handler meanwhile (a handler at
  // work on it ends first): a fault on the new mapping before it is in
  // place waits for it, then is taken.
  int slot = slot_.load(std::memory_order_acquire);
  if (slot < 0) {
    slot = take_free_slot(why);
    if (slot < 0) return false;
  } else {
    for (;;) {
      int was = g_slots[slot].state.load(std::memory_order_acquire);
      if (was != kSwapping && g_slots[slot].state.compare_exchange_weak(was, kSwapping, std::memory_order_acq_rel))
        break;
    }
  }
  void* p = ::mmap(place_, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0);
  if (p == MAP_FAILED) {
    *why = std::strerror(errno);
    // Whatever the failed call left there, the process's own pages now,
    // showing a commit under way: the words faulted.
    (void)own_pages(place_, bytes, kFaultedWord);
    publish(slot, place_, bytes, false);
    return false;
  }
  publish(slot, p, bytes, true);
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

SharedWords::~SharedWords() {
  retire();
  if (place_) ::munmap(place_, place_bytes_);
}

// ------------------------------------------------------------ holds

namespace {

// One thread's word: the moment its outermost hold began, 0 between holds.
// Never freed: a thread that ends leaves it to the next thread to begin.
struct alignas(64) HoldRecord {
  std::atomic<uint64_t> since{0};
  std::atomic<bool> taken{false};
  HoldRecord* next = nullptr;
};
std::atomic<HoldRecord*> g_records{nullptr};
// Moved each time words are let go (words_let_go); never 0.
std::atomic<uint64_t> g_moment{1};

HoldRecord* take_record() {
  for (HoldRecord* r = g_records.load(std::memory_order_acquire); r; r = r->next) {
    bool taken = false;
    if (!r->taken.load(std::memory_order_relaxed) && r->taken.compare_exchange_strong(taken, true)) return r;
  }
  auto* r = new HoldRecord;
  r->taken.store(true, std::memory_order_relaxed);
  r->next = g_records.load(std::memory_order_relaxed);
  while (!g_records.compare_exchange_weak(r->next, r, std::memory_order_acq_rel)) {
  }
  return r;
}

// The thread's holds: trivially destroyed, so that a hold costs no more
// than a look at the thread's own memory; the record is left to the next
// thread by its releaser, made at the thread's first hold.
struct ThreadHolds {
  HoldRecord* record;
  int depth;
};
__attribute__((tls_model("initial-exec"))) thread_local ThreadHolds t_holds{nullptr, 0};
struct RecordReleaser {
  HoldRecord* record = nullptr;
  ~RecordReleaser() {
    if (!record) return;
    record->since.store(0, std::memory_order_release);
    record->taken.store(false, std::memory_order_release);
    t_holds.record = nullptr;
  }
};
thread_local RecordReleaser t_releaser;

}  // namespace

// The invariant: words let go at moment M (their replacement published
// before the moment moved to M) are given back only once no record shows
// a hold begun before M.  A hold publishes the moment it read, an
// exchange (a full barrier), before it reads any pointer to words; so a
// thread that may have read the words let go either shows a moment below
// M, or read M or later and with it (acquire) the replacement, never the
// words let go.
void begin_words_hold() {
  ThreadHolds& h = t_holds;
  if (h.depth++ > 0) return;
  if (!h.record) {
    h.record = take_record();
    t_releaser.record = h.record;
  }
  h.record->since.exchange(g_moment.load(std::memory_order_acquire), std::memory_order_seq_cst);
}

void end_words_hold() {
  ThreadHolds& h = t_holds;
  if (--h.depth > 0) return;
  h.record->since.store(0, std::memory_order_release);
}

WordsHold::WordsHold() { begin_words_hold(); }
WordsHold::~WordsHold() { end_words_hold(); }

uint64_t words_let_go() { return g_moment.fetch_add(1, std::memory_order_seq_cst) + 1; }

bool words_drained(uint64_t moment) {
  for (HoldRecord* r = g_records.load(std::memory_order_acquire); r; r = r->next) {
    const uint64_t since = r->since.load(std::memory_order_seq_cst);
    if (since != 0 && since < moment) return false;
  }
  return true;
}

}  // namespace ips::files
