#include "platform/files/root_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/files/file_owner.h"
#include "platform/files/file_stamps.h"
#include "platform/files/plain_open.h"

namespace ips::files {
namespace {

std::string lock_path(const std::string& root) { return root + "/" + RootLock::kFileName; }

// A root as held_here compares it: without its trailing separators.
std::string plain_root(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

// The roots this process's locks hold, and the lock file and first line of
// each, for say_stamps.
struct Held {
  std::mutex m;
  std::multiset<std::string> roots;
  std::map<std::string, std::pair<int, std::string>> files;
};

// The lock file's text: its first line, then the stamps its holder goes by,
// always of one length, so that a text written over another leaves none of
// it behind.
std::string lock_text(const std::string& first, const RootLock::StampsFile& f) {
  char said[80];
  std::snprintf(said, sizeof said, "stamps %016llx %016llx %016llx\n", static_cast<unsigned long long>(f.mark),
                static_cast<unsigned long long>(f.device), static_cast<unsigned long long>(f.inode));
  return first + said;
}
Held& held() {
  static Held* h = new Held;  // as long as the process: a lock may outlive main's statics
  return *h;
}

// "1234 ips-host\n" -> "ips-host, pid 1234".  The owner writes it a moment
// after it took the lock: wait a little for it.
std::string owner_of(int fd) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    char buf[256];
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n > 0) {
      std::string text(buf, static_cast<size_t>(n));
      size_t end = text.find('\n');
      if (end != std::string::npos) {
        text.resize(end);
        size_t blank = text.find(' ');
        if (blank == std::string::npos) return "pid " + text;
        return text.substr(blank + 1) + ", pid " + text.substr(0, blank);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return "a process that did not say its pid";
}

}  // namespace

RootLock::~RootLock() {
  if (fd_ < 0) return;
  {
    std::lock_guard<std::mutex> l(held().m);
    auto it = held().roots.find(root_);
    if (it != held().roots.end()) held().roots.erase(it);
    auto f = held().files.find(root_);
    if (f != held().files.end() && f->second.first == fd_) held().files.erase(f);
  }
  ::close(fd_);  // closing lets go of the lock
}

bool RootLock::held_here(const std::string& root) {
  std::lock_guard<std::mutex> l(held().m);
  return held().roots.count(plain_root(root)) > 0;
}

bool RootLock::held_under_name(const std::string& root) {
  std::lock_guard<std::mutex> l(held().m);
  auto f = held().files.find(plain_root(root));
  if (f == held().files.end()) return true;
  struct stat mine, there;
  return ::fstat(f->second.first, &mine) == 0 && ::stat(lock_path(root).c_str(), &there) == 0 &&
         mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
}

bool RootLock::take(const std::string& root, const std::string& program, std::string* holder, std::string* error) {
  holder->clear();
  std::string path = lock_path(root);
  refused_ = false;
  std::string not_plain;
  int fd = open_plain(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644, &not_plain);
  if (fd < 0 && !not_plain.empty()) {
    refused_ = true;
    *error = "cannot take the data root: " + not_plain;
    return false;
  }
  if (fd < 0) {
    const int err = errno;
    refused_ = err == EACCES || err == EPERM || err == EROFS;
    if (!refused_)
      *error = "cannot make the lock file " + path + ": " + std::strerror(err);
    else if (struct stat there; ::lstat(path.c_str(), &there) == 0)  // there, or a link there, whatever it leads to
      *error = cannot_write("the lock file", path, err, false);
    else
      *error = "cannot make the lock file " + path + ": " +
               cannot_write("the data root's folder", plain_root(root), err, true);
    return false;
  }
  // Made (or left) by root in a root another user owns: that user's, whose
  // host takes it.
  if (!give_made(root, fd, error)) {
    ::close(fd);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int e = errno;
    if (e == EWOULDBLOCK) {
      *holder = owner_of(fd);
      *error = "the data root " + root + " is in use by " + *holder;
    } else {
      *error = "cannot lock " + path + ": " + std::strerror(e);
    }
    ::close(fd);
    return false;
  }
  const std::string first = std::to_string(::getpid()) + " " + program + "\n";
  const std::string text = lock_text(first, StampsFile{});
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
    *error = "cannot write the lock file " + path + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  {
    std::lock_guard<std::mutex> l(held().m);
    if (fd_ >= 0) {
      auto it = held().roots.find(root_);
      if (it != held().roots.end()) held().roots.erase(it);
      auto f = held().files.find(root_);
      if (f != held().files.end() && f->second.first == fd_) held().files.erase(f);
      ::close(fd_);
    }
    fd_ = fd;
    root_ = plain_root(root);
    held().roots.insert(root_);
    held().files[root_] = {fd, first};
  }
  // The owner alone clears what programs killed while they made stamps
  // left, before it makes any of its own.
  removed_.clear();
  remove_unfinished_stamps(root_, &removed_);
  return true;
}

void RootLock::say_stamps(const std::string& root, const StampsFile& file) {
  std::lock_guard<std::mutex> l(held().m);
  auto f = held().files.find(plain_root(root));
  if (f == held().files.end()) return;
  const std::string text = lock_text(f->second.second, file);
  (void)::pwrite(f->second.first, text.data(), text.size(), 0);
}

RootLock::Says RootLock::holder_says(const std::string& root, std::string* holder, StampsFile* file) {
  holder->clear();
  *file = StampsFile{};
  // Something other than a plain file at the name (a FIFO would hold the
  // open) is no lock anybody holds.
  std::string not_plain;
  int fd = open_plain(lock_path(root), O_RDONLY | O_CLOEXEC, 0, &not_plain);
  if (fd < 0) return Says::kNobody;
  Says says = Says::kNobody;
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    *holder = owner_of(fd);
    says = Says::kNothing;
    char buf[256];
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    const std::string text(buf, n > 0 ? static_cast<size_t>(n) : 0);
    const size_t second = text.find('\n');
    unsigned long long m = 0, d = 0, i = 0;
    char end = 0;
    if (second != std::string::npos &&
        std::sscanf(text.c_str() + second + 1, "stamps %16llx %16llx %16llx%c", &m, &d, &i, &end) == 4 && end == '\n') {
      says = Says::kStamps;
      *file = StampsFile{m, d, i};
    }
  }
  ::close(fd);  // and with it the shared lock, when it was taken
  return says;
}

std::string RootLock::holder(const std::string& root) {
  std::string not_plain;
  int fd = open_plain(lock_path(root), O_RDONLY | O_CLOEXEC, 0, &not_plain);
  if (fd < 0) return "";
  std::string who;
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) who = owner_of(fd);
  }
  ::close(fd);  // and with it the shared lock, when it was taken
  return who;
}

}  // namespace ips::files
