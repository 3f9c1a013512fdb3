#include "platform/web/answer_spill.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace ips::web {
namespace {

// What is gathered before it is written: few large writes.
constexpr size_t kWriteFrom = 256 * 1024;

std::atomic<size_t> g_most_open{0};
std::atomic<size_t> g_open{0};  // spills with their file open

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

}  // namespace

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
  if (fd_ >= 0) {
    ::close(fd_);
    give_place();
  }
}

bool AnswerSpill::append(std::string_view text) {
  buffer_.append(text);
  size_ += text.size();
  if (fd_ >= 0 && buffer_.size() >= kWriteFrom) return flush();
  return true;
}

bool AnswerSpill::flush() {
  if (write_all(fd_, buffer_.data(), buffer_.size())) {
    written_ += buffer_.size();
    buffer_.clear();
    return true;
  }
  // A short write may have left part of the bytes in the file: only the
  // bytes counted in `written_` are taken back.
  return to_memory();
}

bool AnswerSpill::to_memory() {
  std::string all;
  try {
    all.resize(static_cast<size_t>(written_));
  } catch (...) {
    return false;
  }
  if (!read_all(fd_, 0, all.data(), all.size())) return false;
  all += buffer_;
  buffer_.swap(all);
  ::close(fd_);
  give_place();
  fd_ = -1;
  written_ = 0;
  return true;
}

size_t AnswerSpill::read(uint64_t at, char* out, size_t room) const {
  if (at >= size_ || room == 0) return 0;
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

}  // namespace ips::web
