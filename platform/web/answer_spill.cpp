#include "platform/web/answer_spill.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace ips::web {
namespace {

// What is gathered before it is written: few large writes.
constexpr size_t kWriteFrom = 256 * 1024;

std::atomic<size_t> g_most_open{0};
std::atomic<size_t> g_open{0};  // spills with their file open

std::atomic<uint64_t> g_one_answer{AnswerLimits{}.one_answer};
std::atomic<uint64_t> g_spill_room{AnswerLimits{}.spill_room};
std::atomic<uint64_t> g_spilled{0};  // bytes the temporary files hold, or are about to

// Room for `bytes` more in the temporary files, or false (*why says so)
// when they would pass spill_room.  Taken before the write, so that the
// files never hold more, however many answers write at once.
bool take_room(uint64_t bytes, std::string* why) {
  const uint64_t most = g_spill_room.load(std::memory_order_relaxed);
  uint64_t now = g_spilled.load(std::memory_order_relaxed);
  do {
    if (bytes > most || now > most - bytes) {
      *why = "the temporary files of the answers hold their limit (spill-limit, " + std::to_string(most) +
             " bytes)";
      return false;
    }
  } while (!g_spilled.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
  return true;
}

void give_room(uint64_t bytes) {
  if (bytes) g_spilled.fetch_sub(bytes, std::memory_order_relaxed);
}

// A place among the spills open, or false when the bound is reached.
bool take_place() {
  const size_t most = g_most_open.load(std::memory_order_relaxed);
  if (most == 0) {
    g_open.fetch_add(1, std::memory_order_relaxed);
    return true;
  }
  size_t now = g_open.load(std::memory_order_relaxed);
  do {
    if (now >= most) return false;
  } while (!g_open.compare_exchange_weak(now, now + 1, std::memory_order_relaxed));
  return true;
}

void give_place() { g_open.fetch_sub(1, std::memory_order_relaxed); }

std::string temp_folder() {
  const char* t = std::getenv("TMPDIR");
  return t && *t ? std::string(t) : std::string("/tmp");
}

// A file without a name in `folder`: O_TMPFILE where the file system has
// it, else a unique name removed at once.
int unnamed_file(const std::string& folder) {
#ifdef O_TMPFILE
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  std::string name = folder + "/ips-answer-XXXXXX";
  int made = ::mkostemp(name.data(), O_CLOEXEC);
  if (made < 0) return -1;
  ::unlink(name.c_str());
  return made;
}

bool write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool read_all(int fd, uint64_t at, char* p, size_t n) {
  while (n > 0) {
    ssize_t r = ::pread(fd, p, n, static_cast<off_t>(at));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    at += static_cast<uint64_t>(r);
    n -= static_cast<size_t>(r);
  }
  return true;
}

bool write_at(int fd, uint64_t at, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::pwrite(fd, p, n, static_cast<off_t>(at));
    if (w < 0 && errno == EINTR) continue;
    if (w == 0) errno = ENOSPC;
    if (w <= 0) return false;
    p += w;
    at += static_cast<uint64_t>(w);
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

void set_answer_limits(const AnswerLimits& limits) {
  g_one_answer.store(limits.one_answer, std::memory_order_relaxed);
  g_spill_room.store(limits.spill_room, std::memory_order_relaxed);
}

AnswerLimits answer_limits() {
  return {g_one_answer.load(std::memory_order_relaxed), g_spill_room.load(std::memory_order_relaxed)};
}

uint64_t spilled_bytes() { return g_spilled.load(std::memory_order_relaxed); }

void AnswerSpill::set_most_open(size_t most) { g_most_open.store(most, std::memory_order_relaxed); }

std::unique_ptr<AnswerSpill> AnswerSpill::make() {
  if (!take_place()) return nullptr;
  int fd = unnamed_file(temp_folder());
  if (fd < 0) {
    give_place();
    return nullptr;
  }
  std::unique_ptr<AnswerSpill> s(new AnswerSpill);
  s->fd_ = fd;
  s->buffer_.reserve(kWriteFrom + 2048);
  return s;
}

AnswerSpill::~AnswerSpill() {
  ::close(fd_);
  give_place();
  give_room(written_);
}

bool AnswerSpill::append(std::string_view text) {
  if (!why_.empty()) return false;
  buffer_.append(text);
  size_ += text.size();
  if (buffer_.size() >= kWriteFrom) return flush();
  return true;
}

// The room is taken before the write; a write that fails (a full disk)
// keeps it until the spill goes, as the bytes it may have left in the file.
bool AnswerSpill::flush() {
  if (!take_room(buffer_.size(), &why_)) return false;
  written_ += buffer_.size();
  if (!write_all(fd_, buffer_.data(), buffer_.size())) {
    why_ = std::string("writing the temporary file of the answer: ") + std::strerror(errno);
    return false;
  }
  buffer_.clear();
  return true;
}

size_t AnswerSpill::read(uint64_t at, char* out, size_t room) const {
  if (at >= size_ || room == 0 || !why_.empty()) return 0;
  size_t done = 0;
  if (at < written_) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(room, written_ - at));
    if (!read_all(fd_, at, out, n)) return 0;
    done = n;
    at += n;
  }
  if (done < room && at >= written_) {
    size_t from = static_cast<size_t>(at - written_);
    size_t n = std::min(room - done, buffer_.size() - from);
    std::memcpy(out + done, buffer_.data() + from, n);
    done += n;
  }
  return done;
}

// ---- the file of the answers waiting for their clients ----------------------

namespace {

// The file and its blocks.  Its descriptor is opened once, under the lock,
// by the first answer that needs it, and kept to the end of the process:
// the reserve of descriptors counts one.  A block is given back only by the
// answer that took it, its room punched out of the file first, so that no
// other answer can have taken it meanwhile; the file is emptied only when no
// block is taken (no answer in it, none being written), under the lock.
struct FileOfAnswers {
  std::mutex m;
  std::atomic<int> fd{-1};
  uint32_t blocks = 0;           // the file's size in blocks
  std::vector<uint32_t> free;    // blocks below `blocks` that no answer holds
  uint64_t taken = 0;            // blocks held by answers and by answers being written
};

// Never destroyed: an answer may be dropped by a thread of the web server
// after the end of main.
FileOfAnswers& file_of_answers() {
  static FileOfAnswers* f = new FileOfAnswers;
  return *f;
}

bool take_block(uint32_t* block, std::string* why) {
  if (!take_room(AnswerFile::kBlock, why)) return false;
  FileOfAnswers& f = file_of_answers();
  std::lock_guard lock(f.m);
  if (f.fd.load(std::memory_order_relaxed) < 0) {
    const std::string folder = temp_folder();
    const int fd = unnamed_file(folder);
    if (fd < 0) {
      *why = "no temporary file can be made in " + folder + ": " + std::strerror(errno);
      give_room(AnswerFile::kBlock);
      return false;
    }
    f.fd.store(fd, std::memory_order_release);
  }
  if (!f.free.empty()) {
    *block = f.free.back();
    f.free.pop_back();
  } else {
    *block = f.blocks++;
  }
  ++f.taken;
  return true;
}

// `count` blocks from `blocks` on, all the caller's.
void give_blocks(const uint32_t* blocks, size_t count) {
  if (count == 0) return;
  FileOfAnswers& f = file_of_answers();
  const int fd = f.fd.load(std::memory_order_acquire);
  // The disk's room back, a run of neighbouring blocks at a time (a file
  // system that cannot punch keeps it until the file is emptied).
  for (size_t i = 0; i < count;) {
    size_t j = i + 1;
    while (j < count && blocks[j] == blocks[j - 1] + 1) ++j;
    ::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE,
                static_cast<off_t>(blocks[i]) * static_cast<off_t>(AnswerFile::kBlock),
                static_cast<off_t>(j - i) * static_cast<off_t>(AnswerFile::kBlock));
    i = j;
  }
  give_room(uint64_t{count} * AnswerFile::kBlock);
  std::lock_guard lock(f.m);
  f.taken -= count;
  if (f.taken == 0) {
    f.free.clear();
    f.blocks = 0;
    while (::ftruncate(fd, 0) != 0 && errno == EINTR) {
    }
    return;
  }
  f.free.insert(f.free.end(), blocks, blocks + count);
}

}  // namespace

AnswerFile::Stored::~Stored() { give_blocks(blocks_.data() + given_, blocks_.size() - given_); }

size_t AnswerFile::Stored::read(uint64_t at, char* out, size_t room) const {
  if (at >= size_ || room == 0) return 0;
  const uint64_t block = at / kBlock, within = at % kBlock;
  if (block < given_) return 0;
  const size_t n = static_cast<size_t>(std::min<uint64_t>({room, kBlock - within, size_ - at}));
  const uint64_t where = uint64_t{blocks_[static_cast<size_t>(block)]} * kBlock + within;
  return read_all(file_of_answers().fd.load(std::memory_order_acquire), where, out, n) ? n : 0;
}

// The bytes read are the caller's from here: a block given back may be
// another answer's at once, and is never read again by this one.
size_t AnswerFile::Stored::read_out(uint64_t at, char* out, size_t room) {
  const size_t n = read(at, out, room);
  if (n == 0) return 0;
  const size_t done = at + n == size_ ? blocks_.size() : static_cast<size_t>(at / kBlock);
  if (done > given_) {
    give_blocks(blocks_.data() + given_, done - given_);
    given_ = done;
  }
  return n;
}

AnswerFile::Writer::Writer() : stored_(new Stored) { block_.reserve(kBlock); }

bool AnswerFile::Writer::append(std::string_view text) {
  if (!why_.empty()) return false;
  while (!text.empty()) {
    const size_t n = std::min(kBlock - block_.size(), text.size());
    block_.append(text.data(), n);
    text.remove_prefix(n);
    if (block_.size() == kBlock && !write_block()) return false;
  }
  return true;
}

std::unique_ptr<AnswerFile::Stored> AnswerFile::Writer::finish() {
  if (!why_.empty() || (!block_.empty() && !write_block())) return nullptr;
  return std::move(stored_);
}

bool AnswerFile::Writer::write_block() {
  uint32_t block = 0;
  if (!take_block(&block, &why_)) return false;
  // The block is the answer's from here: given back with it, also when the
  // write fails.
  stored_->blocks_.push_back(block);
  const int fd = file_of_answers().fd.load(std::memory_order_acquire);
  if (!write_at(fd, uint64_t{block} * kBlock, block_.data(), block_.size())) {
    why_ = std::string("writing the temporary file of the answers: ") + std::strerror(errno);
    return false;
  }
  stored_->size_ += block_.size();
  block_.clear();
  return true;
}

uint64_t AnswerFile::blocks_taken() {
  FileOfAnswers& f = file_of_answers();
  std::lock_guard lock(f.m);
  return f.taken;
}

uint64_t AnswerFile::blocks_in_file() {
  FileOfAnswers& f = file_of_answers();
  std::lock_guard lock(f.m);
  return f.blocks;
}

}  // namespace ips::web
