#include "platform/files/file_stamps.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "platform/files/engine.h"

namespace ips::files {
namespace {

constexpr size_t kWords = 1 << 16;  // the words of files and names
constexpr size_t kOutside = kWords;  // past them: the word of outside changes
constexpr size_t kTableWords = kWords + 8;

// The table, mapped once per process; nullptr when the machine gives no
// shared memory.  The table's name carries the user, so that two users'
// processes never share (nor block) one table.
uint64_t* table() {
  static uint64_t* words = [] {
    const std::string name = "/ips-file-stamps-" + std::to_string(::getuid());
    int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return static_cast<uint64_t*>(nullptr);
    const off_t size = static_cast<off_t>(kTableWords * sizeof(uint64_t));
    struct stat st;
    // Growing it is harmless when another process did it already: the new
    // bytes of a shared-memory object are zeros, its words keep theirs.
    if (::fstat(fd, &st) != 0 || (st.st_size < size && ::ftruncate(fd, size) != 0)) {
      ::close(fd);
      return static_cast<uint64_t*>(nullptr);
    }
    void* p = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    return p == MAP_FAILED ? static_cast<uint64_t*>(nullptr) : static_cast<uint64_t*>(p);
  }();
  return words;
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
