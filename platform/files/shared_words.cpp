#include "platform/files/shared_words.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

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

// The pages put in the place of words faulted or let go: a file of the
// process's own in memory (memfd), every word of it kFaultedWord, mapped
// private over the words.  Each page shows the word from the instant it is
// mapped (a thread that reads a word meanwhile finds the old page, and
// faults and waits, or the new one: never a page that shows something
// else first), a word moved there is moved on a copy of the page that is
// the process's alone, and the file stays as it was made.  Grown to the
// largest words mapped before their slot is published, under g_fill_m;
// the handler reads its descriptor and size alone.
std::mutex g_fill_m;
std::atomic<int> g_fill_fd{-1};
std::atomic<size_t> g_fill_bytes{0};
std::atomic<size_t> g_page{0};

size_t whole_pages(size_t bytes, size_t page) { return (bytes + page - 1) / page * page; }

// The fill file at least `bytes` long (in whole pages): false where none
// can be made or grown (no memfd, no memory), and the pages are then made
// as before (own_pages).
bool ready_fill(size_t bytes) {
  std::lock_guard<std::mutex> l(g_fill_m);
  size_t page = g_page.load(std::memory_order_relaxed);
  if (page == 0) {
    const long p = ::sysconf(_SC_PAGESIZE);
    page = p > 0 ? static_cast<size_t>(p) : 4096;
    g_page.store(page, std::memory_order_release);
  }
  const size_t want = whole_pages(bytes, page);
  size_t have = g_fill_bytes.load(std::memory_order_relaxed);
  if (have >= want) return true;
  int fd = g_fill_fd.load(std::memory_order_relaxed);
  if (fd < 0) fd = ::memfd_create("ips-faulted-words", MFD_CLOEXEC);
  if (fd < 0) return false;
  std::vector<uint64_t> words(page / sizeof(uint64_t), kFaultedWord);
  for (; have < want; have += page) {
    const char* from = reinterpret_cast<const char*>(words.data());
    for (size_t done = 0; done < page;) {
      const ssize_t n = ::pwrite(fd, from + done, page - done, static_cast<off_t>(have + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (g_fill_fd.load(std::memory_order_relaxed) < 0) ::close(fd);
        return false;
      }
      done += static_cast<size_t>(n);
    }
  }
  g_fill_fd.store(fd, std::memory_order_release);
  g_fill_bytes.store(want, std::memory_order_release);
  return true;
}

// Maps the file `fd` over the words at [p, p + bytes) that
// other threads may read and move at that very instant, by the system call
// itself.  Each page is swapped whole (under the system's lock of the
// process's mappings), for one whose words are already what a reader may
// find there (the word under way, or the words of the file mapped anew):
// no word is written, and a reader sees the page before or the page after.
// Through the C library's mmap a ThreadSanitizer build would take it for a
// write of every byte of the range by this thread, and each later read of
// the words on another thread for a race with it.  Safe inside a signal
// handler.
void* map_over(void* p, size_t bytes, int flags, int fd) {
  const long r = ::syscall(SYS_mmap, p, bytes, PROT_READ | PROT_WRITE, flags | MAP_FIXED, fd, 0L);
  return r == -1 ? MAP_FAILED : reinterpret_cast<void*>(r);
}

// Puts pages of the process's own in the place of [p, p + bytes), every word
// kFaultedWord from the instant they are there: the fill file's mapped over
// them, else (no fill file as long) anonymous pages filled apart and then
// moved into place whole.  System calls and a loop, safe inside a signal
// handler.
bool own_pages(void* p, size_t bytes) {
  const size_t page = g_page.load(std::memory_order_acquire);
  const int fd = g_fill_fd.load(std::memory_order_acquire);
  if (fd >= 0 && page != 0 && g_fill_bytes.load(std::memory_order_acquire) >= whole_pages(bytes, page)) {
    if (map_over(p, bytes, MAP_PRIVATE, fd) != MAP_FAILED) return true;
  }
  const long apart = ::syscall(SYS_mmap, nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0L);
  if (apart == -1) return false;
  auto* w = reinterpret_cast<uint64_t*>(apart);
  for (size_t i = 0; i < bytes / sizeof(uint64_t); ++i) __atomic_store_n(&w[i], kFaultedWord, __ATOMIC_RELAXED);
  if (::syscall(SYS_mremap, w, bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, p) != -1) return true;
  (void)::syscall(SYS_munmap, w, bytes);
  return false;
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
      if (!own_pages(reinterpret_cast<void*>(b), s.bytes.load(std::memory_order_relaxed))) end_by(sig);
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
  (void)ready_fill(bytes);  // before the slot is published: what a fault there maps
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
  void* p = map_over(place_, bytes, MAP_SHARED, fd);
  if (p == MAP_FAILED) {
    *why = std::strerror(errno);
    // Whatever the failed call left there, the process's own pages now,
    // showing a commit under way: the words faulted.
    (void)own_pages(place_, bytes);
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
  // The fill file's pages, shared with it until a word is moved there:
  // they cost no memory of their own.  A word read there shows a commit
  // under way, and nothing is kept under it (file_stamps.h).
  (void)own_pages(words_, bytes_);
  s.begin.store(0, std::memory_order_release);
  s.bytes.store(0, std::memory_order_release);
  s.state.store(kFree, std::memory_order_release);
  words_ = nullptr;
  bytes_ = 0;
}

SharedWords::~SharedWords() {
  retire();
  // Every page of the mapping, the last one whole: what the system mapped.
  const size_t page = g_page.load(std::memory_order_acquire);  // set before anything was mapped
  if (place_) ::munmap(place_, page ? whole_pages(place_bytes_, page) : place_bytes_);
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
