#include "platform/files/file_stamps.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>

#include "platform/files/engine.h"
#include "platform/files/file_types.h"

namespace ips::files {
namespace {

constexpr size_t kWords = 1 << 16;  // the words of files and names
constexpr size_t kOutside = kWords;  // past them: the word of outside changes
constexpr size_t kTableWords = kWords + 8;

// The user whose table a process maps: its own, or, for the machine's
// superuser working on a data root that another user owns (an operator's
// `ips-data` run as root beside the host of the service's user), the
// root's owner's, so that its commits move the very words the host's kept
// reads go by.  *decided false while the superuser has no data root
// configured yet: its own user's until then.
uid_t table_user(bool* decided) {
  *decided = true;
  const uid_t me = ::getuid();
  if (::geteuid() != 0) return me;
  const std::string& root = config().root;
  struct stat st;
  if (root.empty()) {
    *decided = false;
    return me;
  }
  return ::stat(root.c_str(), &st) == 0 ? st.st_uid : me;
}

uint64_t* map_table(uid_t user) {
  // Made by the superuser for another user: that user's, as if that user
  // had made it (a table already there keeps its owner).
  return map_stamp_table("/ips-file-stamps-" + std::to_string(user), ::geteuid() == 0 && user != 0 ? user : 0);
}

// The table, mapped once per process; nullptr when the machine gives no
// shared memory.  The table's name carries the user, so that two users'
// processes never share (nor block) one table.
uint64_t* table() {
  static std::atomic<uint64_t*> words{nullptr};
  static std::atomic<bool> done{false};
  if (done.load(std::memory_order_acquire)) return words.load(std::memory_order_acquire);
  static std::mutex m;
  static uid_t mapped_user = 0;
  static uint64_t* mapped = nullptr;
  static bool tried = false;
  std::lock_guard<std::mutex> l(m);
  if (done.load(std::memory_order_relaxed)) return words.load(std::memory_order_relaxed);
  bool decided = false;
  const uid_t user = table_user(&decided);
  if (!tried || user != mapped_user) {
    mapped = map_table(user);
    mapped_user = user;
    tried = true;
  }
  if (decided) {
    words.store(mapped, std::memory_order_release);
    done.store(true, std::memory_order_release);
  }
  return mapped;
}

uint64_t* word_of(const FileIdentity& id) {
  uint64_t* t = table();
  if (!t) return nullptr;
  uint64_t h = id.inode * 0x9E3779B97F4A7C15ull ^ (id.device + 0x632BE59BD9B4E019ull);
  h ^= h >> 29;
  return t + (h & (kWords - 1));
}

uint64_t* word_of_name(std::string_view path) {
  uint64_t* t = table();
  if (!t) return nullptr;
  // FNV-1a, then mixed: a path's word lies apart from its file's.
  uint64_t h = 0xCBF29CE484222325ull;
  for (char c : path) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
  h ^= 0x5851F42D4C957F2Dull;
  h *= 0x9E3779B97F4A7C15ull;
  h ^= h >> 31;
  return t + (h & (kWords - 1));
}

}  // namespace

// Every process that maps a table holds a read lock on its first byte for
// as long as it runs: the descriptor stays open, and the lock goes with the
// process however it ends.  A process whose write lock is granted there is
// the table's only one: no commit is under way anywhere, and what a word
// shows under way was left by a process that died inside a commit.  Such a
// word is moved past every value it held, showing none under way, before
// any other process uses the table (they wait for the read lock meanwhile):
// an answer kept under an earlier value is never taken for current, and
// what is read from then on may be kept again.  A word left so beside a
// running program stays until the programs of its user have all ended.
uint64_t* map_stamp_table(const std::string& name, uid_t owner) {
  int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  if (owner != 0) (void)::fchown(fd, owner, static_cast<gid_t>(-1));
  const off_t size = static_cast<off_t>(kTableWords * sizeof(uint64_t));
  struct stat st;
  // Growing it is harmless when another process did it already: the new
  // bytes of a shared-memory object are zeros, its words keep theirs.
  if (::fstat(fd, &st) != 0 || (st.st_size < size && ::ftruncate(fd, size) != 0)) {
    ::close(fd);
    return nullptr;
  }
  void* p = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) {
    ::close(fd);
    return nullptr;
  }
  auto* words = static_cast<uint64_t*>(p);
  struct flock only{};
  only.l_type = F_WRLCK;
  only.l_whence = SEEK_SET;
  only.l_start = 0;
  only.l_len = 1;
  if (::fcntl(fd, F_OFD_SETLK, &only) == 0) {
    for (size_t i = 0; i < kWords; ++i) {
      std::atomic_ref<uint64_t> w(words[i]);
      const uint64_t v = w.load(std::memory_order_relaxed);
      if (!FileStamp::quiet(v)) w.store(((v >> 16) + 1) << 16, std::memory_order_relaxed);
    }
  }
  struct flock shared = only;
  shared.l_type = F_RDLCK;
  while (::fcntl(fd, F_OFD_SETLKW, &shared) != 0 && errno == EINTR) {
  }
  return words;  // fd stays open: it holds the lock
}

NameStamp::NameStamp(std::string_view local_path) : word_(word_of_name(local_path)) {}

uint64_t NameStamp::now() const {
  if (!word_) return 0;
  return std::atomic_ref<uint64_t>(*word_).load(std::memory_order_acquire);
}

void NameStamp::changed() {
  if (word_) std::atomic_ref<uint64_t>(*word_).fetch_add(uint64_t{1} << 16, std::memory_order_seq_cst);
}

uint64_t outside_changes() {
  uint64_t* t = table();
  if (!t) return 0;
  return std::atomic_ref<uint64_t>(t[kOutside]).load(std::memory_order_acquire);
}

void note_files_changed_outside() {
  if (uint64_t* t = table()) std::atomic_ref<uint64_t>(t[kOutside]).fetch_add(1, std::memory_order_seq_cst);
}

FileStamp::FileStamp(const FileIdentity& id) : word_(word_of(id)) {}

uint64_t FileStamp::now() const {
  if (!word_) return kUnderWay;
  return std::atomic_ref<uint64_t>(*word_).load(std::memory_order_acquire);
}

void FileStamp::before_commit() {
  if (word_) std::atomic_ref<uint64_t>(*word_).fetch_add((uint64_t{1} << 16) + 1, std::memory_order_seq_cst);
}

void FileStamp::after_commit() {
  if (word_) std::atomic_ref<uint64_t>(*word_).fetch_add((uint64_t{1} << 16) - 1, std::memory_order_seq_cst);
}

}  // namespace ips::files
