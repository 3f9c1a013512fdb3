#include "platform/files/root_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>

#include "platform/files/file_owner.h"
#include "platform/files/file_stamps.h"
#include "platform/files/lock_looks.h"
#include "platform/files/plain_open.h"
#include "platform/files/root_links.h"
#include "platform/files/store_file.h"

namespace ips::files {
namespace {

std::string lock_path(const std::string& root) { return root + "/" + RootLock::kFileName; }
std::string store_path(const std::string& root) { return root + "/" + store::kStoreFile; }

// A root as held_here compares it: without its trailing separators.
std::string plain_root(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

// The roots this process's locks hold, and the lock file, first line and
// stamps said of each, for say_stamps and a lock file made again.
struct HeldFile {
  int fd = -1;
  std::string first;
  RootLock::StampsFile said;
  RootLock::JournalOf journal;  // as found at the take, then as said since
};
struct Held {
  std::mutex m;
  std::multiset<std::string> roots;
  std::map<std::string, HeldFile> files;
  // The roots whose store a lock of this process holds (hold_store), with
  // the descriptors of the first store and of those put in its place and
  // held since (hold_store_put_in_place).
  std::map<std::string, std::vector<int>> stores;
};

// The lock file's text: its first line, then the stamps its holder goes by
// and the store whose journal stands beside it (where one is recorded),
// always of one length, so that a text written over another leaves none of
// it behind.
std::string lock_text(const std::string& first, const RootLock::StampsFile& f, const RootLock::JournalOf& j) {
  char said[80];
  std::snprintf(said, sizeof said, "stamps %016llx %016llx %016llx\n", static_cast<unsigned long long>(f.mark),
                static_cast<unsigned long long>(f.device), static_cast<unsigned long long>(f.inode));
  std::string text = first + said;
  if (j.kind == RootLock::JournalOf::kRecorded) {
    std::snprintf(said, sizeof said, "journal %016llx %016llx\n", static_cast<unsigned long long>(j.store),
                  static_cast<unsigned long long>(j.journal));
    text += said;
  }
  return text;
}

// What a lock file's text records of the store whose journal stands beside
// it (RootLock::journal_of); an empty text is no lock file's.
RootLock::JournalOf journal_in(const std::string& text) {
  RootLock::JournalOf j;
  if (text.empty()) return j;
  j.kind = RootLock::JournalOf::kEarlier;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    unsigned long long store = 0, journal = 0;
    char last = 0;
    if (std::sscanf(text.c_str() + at, "journal %16llx %16llx%c", &store, &journal, &last) == 3 && last == '\n') {
      j = RootLock::JournalOf{RootLock::JournalOf::kRecorded, store, journal};
      break;
    }
    at = end + 1;
  }
  return j;
}

// The whole text of the lock file open on `fd` (the first 4 KB: it is
// shorter).
std::string text_of(int fd) {
  char buf[4096];
  const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
  return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}
Held& held() {
  static Held* h = new Held;  // as long as the process: a lock may outlive main's statics
  return *h;
}

// The range of the store that a host holds (hold_store): its hold
// (lock_looks.h).  SQLite's Unix layer locks the bytes 0x40000000 to
// 0x400001ff of a database (its pending and reserved bytes and the 510
// shared ones after them), wherever the file ends, and nothing else of it
// (a store in WAL mode has its other locks on -shm); the largest store it
// writes ends below 2^48 (2^32 pages of 64 KB).  The hold starts at 2^62,
// far past both (a lock may lie past a file's end), and its length tells
// the holder's pid, as the lock file that would say it may be gone.  Taken
// as an open file's lock (OFD), not a process's: no close of another
// descriptor of the store (SQLite's own) lets go of it, and it goes when
// the program ends, however it ends.  The lock file is held so as well,
// beside its flock: the looks at who holds the root take nothing.

// The descriptors of stores opened here, by the file's device and inode and
// whether for holds (read and write) or looks (read only).  None is ever
// closed: a close of any descriptor of a file lets go of every POSIX lock
// the process holds on it (fcntl(2)), and SQLite's locks of the store (the
// read lock kept from its first connection to its last) are such locks.
// The system closes them at the program's end, with SQLite's.
struct StoreFds {
  std::mutex m;
  std::map<std::tuple<uint64_t, uint64_t, bool>, int> fds;
};
StoreFds& store_fds() {
  static StoreFds* s = new StoreFds;  // as long as the process, as its descriptors
  return *s;
}

// A descriptor of the store at `path`, the one this process keeps for the
// file there; -1 (errno set) when none can be opened, or no plain file is
// there.
int store_fd(const std::string& path, bool hold) {
  struct stat there;
  if (::stat(path.c_str(), &there) != 0) return -1;
  StoreFds& s = store_fds();
  std::lock_guard<std::mutex> l(s.m);
  const auto it = s.fds.find({there.st_dev, there.st_ino, hold});
  if (it != s.fds.end()) return it->second;
  std::string not_plain;
  struct stat opened;
  const int fd = open_plain(path, (hold ? O_RDWR : O_RDONLY) | O_CLOEXEC, 0, &not_plain, &opened);
  if (fd < 0) return -1;
  // Another file put at the name since the stat is kept under its own.
  s.fds.emplace(std::make_tuple(uint64_t(opened.st_dev), uint64_t(opened.st_ino), hold), fd);
  return fd;
}

// Whether another open file than `fd`'s holds the store's range: *holder
// then names it as hold_store says it, *pid its pid (0 not known).
bool range_held(int fd, std::string* holder, long* pid = nullptr) {
  long held_by = 0;
  if (!hold_held(fd, &held_by)) return false;
  *holder = held_by > 0 ? "ips-host, pid " + std::to_string(held_by) : "ips-host, its pid not known";
  if (pid) *pid = held_by;
  return true;
}

// "1234 ips-host\n" -> "ips-host, pid 1234".  The owner writes it a moment
// after it took the lock: wait a little for it, and, where the hold of the
// lock file told the holder's pid (`pid`, 0 none), for the line of that pid.
std::string owner_of(int fd, long pid = 0) {
  std::string said;
  for (int attempt = 0; attempt < 50; ++attempt) {
    char buf[256];
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n > 0) {
      std::string text(buf, static_cast<size_t>(n));
      size_t end = text.find('\n');
      if (end != std::string::npos) {
        text.resize(end);
        size_t blank = text.find(' ');
        const std::string written = text.substr(0, blank);
        said = blank == std::string::npos ? "pid " + text : text.substr(blank + 1) + ", pid " + written;
        if (pid == 0 || written == std::to_string(pid)) return said;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (pid > 0) return "a program, pid " + std::to_string(pid);
  return said.empty() ? "a process that did not say its pid" : said;
}

// Who holds the lock file open on `fd`: "" when nobody does.  The hold of
// an owner of this build is looked at without taking anything (lock_looks.h);
// the flock of one of an earlier build is asked of the system by a shared
// flock tried for an instant (flock_held), which a take waits out
// (RootLock::take).  Where the file cannot be opened again for that, the
// try is made through `fd`, the look's own.
std::string holder_of_lock_file(int fd) {
  long pid = 0;
  if (hold_held(fd, &pid)) return owner_of(fd, pid);
  switch (flock_held(fd, &pid)) {
    case Flocked::kFree: return "";
    case Flocked::kHeld: return owner_of(fd);
    case Flocked::kCannotTell: break;
  }
  if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
    (void)::flock(fd, LOCK_UN);
    return "";
  }
  return errno == EWOULDBLOCK ? owner_of(fd) : "";
}

// Who holds the lock file under the name of `root`'s: "" when nobody does
// (nor when the name holds no plain file).
std::string lock_file_holder(const std::string& root) {
  std::string not_plain;
  int fd = open_plain(lock_path(root), O_RDONLY | O_CLOEXEC, 0, &not_plain);
  if (fd < 0) return "";
  const std::string who = holder_of_lock_file(fd);
  ::close(fd);
  return who;
}

// The lock file open on `fd` locked for this program (flock, as every build
// takes it): false with *holder where another holds it, or *error where it
// cannot be locked.  A look of an earlier build, or one of this build that
// finds no holder in the system's table of locks (holder_of_lock_file),
// holds it shared for a moment: where no holder of this build holds it (its
// hold), the lock is tried again for three seconds, so that a start beside
// a look is never refused, and an owner of an earlier build still is.
bool lock_alone(int fd, const std::string& path, std::string* holder, std::string* error) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    long pid = 0;
    if (e != EWOULDBLOCK) {
      *error = "cannot lock " + path + ": " + std::strerror(e);
      return false;
    }
    if (hold_held(fd, &pid) || std::chrono::steady_clock::now() >= until) {
      *holder = owner_of(fd, pid);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool refusal(int err) { return err == EACCES || err == EPERM || err == EROFS; }

// Why the lock file could not be opened (open_lock_file).
struct LockFileOpen {
  int err = 0;           // the system's word
  bool by_file = false;  // refused by the file at the name (else by the folder it would be made in)
  bool seen = false;     // found: the plain file that stood at the name (else its owner is looked at anew)
  struct stat found {};
};

// The lock file at `path` opened for reading and writing, made where none
// is there (through a link there that leads to no file too, as the open
// follows it): its descriptor, or -1 with *not_plain where something else
// stands there (open_plain), else *why.  An open that may make the file is
// refused either by the file at the name or by the folder it would make it
// in: the name is looked at again to tell which, and a plain file found
// there is opened without making it, whose refusal is then the file's own.
// What the last look found is what is taken: a file made at the name by
// another program between two looks is opened, one removed is looked at
// anew, and a name that holds nothing at the last look was the folder's
// refusal.
int open_lock_file(const std::string& path, std::string* not_plain, LockFileOpen* why) {
  constexpr int kLooks = 8;
  for (int look = 1;; ++look) {
    int fd = open_plain(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644, not_plain);
    if (fd >= 0 || !not_plain->empty()) return fd;
    why->err = errno;
    why->by_file = why->seen = false;
    if (!refusal(why->err)) return -1;
    struct stat there;
    if (::lstat(path.c_str(), &there) != 0) return -1;  // nothing there: the folder's
    why->by_file = true;
    if (S_ISLNK(there.st_mode)) return -1;  // a link there, whatever it leads to: its words are of what it leads to
    fd = open_plain(path, O_RDWR | O_CLOEXEC, 0, not_plain);
    if (fd >= 0 || !not_plain->empty()) return fd;
    const int err = errno;
    if (err != ENOENT) {
      why->err = err;
      why->seen = true;
      why->found = there;
      return -1;
    }
    why->by_file = false;  // gone again: nothing at the name
    if (look == kLooks) return -1;
  }
}

}  // namespace

RootLock::~RootLock() {
  // The descriptors stay open (store_fds): only the ranges are let go.
  if (store_fd_ >= 0) {
    let_go_of_served_mark(store_fd_);
    let_go_of_hold(store_fd_);
    std::lock_guard<std::mutex> l(held().m);
    auto s = held().stores.find(root_);
    if (s != held().stores.end()) {
      for (int fd : s->second) {
        let_go_of_served_mark(fd);
        let_go_of_hold(fd);
      }
      held().stores.erase(s);
    }
  }
  if (fd_ < 0) return;
  {
    std::lock_guard<std::mutex> l(held().m);
    auto it = held().roots.find(root_);
    if (it != held().roots.end()) held().roots.erase(it);
    auto f = held().files.find(root_);
    if (f != held().files.end() && f->second.fd == fd_) held().files.erase(f);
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
  return ::fstat(f->second.fd, &mine) == 0 && ::stat(lock_path(root).c_str(), &there) == 0 &&
         mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
}

bool RootLock::take(const std::string& root, const std::string& program, std::string* holder, std::string* error) {
  holder->clear();
  std::string path = lock_path(root);
  refused_ = false;
  // A host serves the root's store: refused whatever stands at the lock
  // file's name, before anything is made there.
  if (store_held(root, holder)) {
    *error = "the data root " + root + " is in use by " + *holder;
    if (lock_file_holder(root) != *holder)
      *error += ", which holds its store " + store_path(root) + " (the lock file " + path +
                " is not the one it holds locked: removed, or another put in its place)";
    return false;
  }
  std::string not_plain;
  LockFileOpen opened;
  int fd = open_lock_file(path, &not_plain, &opened);
  if (fd < 0 && !not_plain.empty()) {
    refused_ = true;
    *error = "cannot take the data root: " + not_plain;
    return false;
  }
  if (fd < 0) {
    const int err = opened.err;
    // ELOOP: behind more links, the folders' on the way among them, than
    // the system follows in one open, which no program can open.
    refused_ = refusal(err) || err == ELOOP;
    if (err == ELOOP)
      *error = "cannot open the lock file " + path + ": it lies behind more links than the system follows (" +
               std::strerror(err) + "); make it a plain file of the root, or one link to a file of a disk of this "
               "machine";
    else if (!refused_)
      *error = "cannot make the lock file " + path + ": " + std::strerror(err);
    else if (opened.by_file)
      *error = opened.seen ? cannot_write("the lock file", path, &opened.found, err, false)
                           : cannot_write("the lock file", path, err, false);
    else
      *error = "cannot make the lock file " + path + ": " +
               cannot_write("the data root's folder", plain_root(root), err, true);
    return false;
  }
  if (!lock_alone(fd, path, holder, error)) {
    if (!holder->empty()) *error = "the data root " + root + " is in use by " + *holder;
    ::close(fd);
    return false;
  }
  // A lock file of more than one link is another root's too (a hard-link
  // copy): nothing of it is changed, its owner not either (root_links.h).
  if (!one_link(fd, "the lock file", path, error)) {
    refused_ = true;
    ::close(fd);
    return false;
  }
  // Made (or left) by root in a root another user owns: that user's, whose
  // host takes it.
  if (!give_made(root, fd, error)) {
    ::close(fd);
    return false;
  }
  const std::string first = std::to_string(::getpid()) + " " + program + "\n";
  // What the last owner recorded of the journal beside the store is kept:
  // nothing of it changes until this program opens the store.
  const JournalOf journal = journal_in(text_of(fd));
  const std::string text = lock_text(first, StampsFile{}, journal);
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
    *error = "cannot write the lock file " + path + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  // Held as well by the hold that the looks see (lock_looks.h), once its
  // first line names this program.
  if (!take_hold(fd)) {
    *error = "cannot lock " + path + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  {
    std::lock_guard<std::mutex> l(held().m);
    if (fd_ >= 0) {
      auto it = held().roots.find(root_);
      if (it != held().roots.end()) held().roots.erase(it);
      auto f = held().files.find(root_);
      if (f != held().files.end() && f->second.fd == fd_) held().files.erase(f);
      ::close(fd_);
    }
    fd_ = fd;
    root_ = plain_root(root);
    program_ = program;
    held().roots.insert(root_);
    held().files[root_] = HeldFile{fd, first, StampsFile{}, journal};
  }
  struct stat folder;
  if (::stat(root_.c_str(), &folder) == 0) {
    root_device_ = folder.st_dev;
    root_inode_ = folder.st_ino;
  }
  seen_.clear();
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
  f->second.said = file;
  const std::string text = lock_text(f->second.first, file, f->second.journal);
  (void)::pwrite(f->second.fd, text.data(), text.size(), 0);
}

RootLock::JournalOf RootLock::journal_of(const std::string& root) {
  {
    std::lock_guard<std::mutex> l(held().m);
    auto f = held().files.find(plain_root(root));
    if (f != held().files.end()) return f->second.journal;
  }
  std::string not_plain;
  const int fd = open_plain(lock_path(root), O_RDONLY | O_CLOEXEC, 0, &not_plain);
  if (fd < 0) return {};
  const JournalOf j = journal_in(text_of(fd));
  ::close(fd);  // a look: this process holds no lock of it
  return j;
}

bool RootLock::say_journal_of(const std::string& root, const JournalOf& of, std::string* error) {
  std::lock_guard<std::mutex> l(held().m);
  auto f = held().files.find(plain_root(root));
  if (f == held().files.end()) {
    *error = "the data root " + root + " is not held by this program";
    return false;
  }
  const std::string text = lock_text(f->second.first, f->second.said, of);
  // Synced before the store is opened beside its journal: a start after a
  // power cut finds the record of the journal that stands there.
  if (::pwrite(f->second.fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()) ||
      ::fdatasync(f->second.fd) != 0) {
    *error = "cannot write the lock file " + lock_path(root) + ": " + std::strerror(errno);
    return false;
  }
  f->second.journal = of;
  return true;
}

bool RootLock::store_held(const std::string& root, std::string* holder, long* pid) {
  holder->clear();
  if (pid) *pid = 0;
  const int fd = store_fd(store_path(plain_root(root)), /*hold=*/false);
  return fd >= 0 && range_held(fd, holder, pid);
}

bool RootLock::store_served(const std::string& root, std::string* holder, long* pid) {
  holder->clear();
  *pid = 0;
  const int fd = store_fd(store_path(plain_root(root)), /*hold=*/false);
  return fd >= 0 && range_held(fd, holder, pid) && served_mark_held(fd);
}

std::string RootLock::served_by(const std::string& root) {
  std::string holder;
  if (store_held(root, &holder)) return holder;
  return lock_file_holder(root);
}

bool RootLock::held_by_this_build(const std::string& root) {
  std::string holder;
  if (store_held(root, &holder)) return true;
  std::string not_plain;
  const int fd = open_plain(lock_path(root), O_RDONLY | O_CLOEXEC, 0, &not_plain);
  if (fd < 0) return false;
  long pid = 0;
  const bool held = hold_held(fd, &pid);
  ::close(fd);  // a look: this process holds no lock of it
  return held;
}

namespace {

// The range of the store under the name of `root_` held through this
// process's descriptor of that file: *held_fd.
bool hold_range(const std::string& root_, int* held_fd, std::string* holder, std::string* error) {
  holder->clear();
  const std::string path = store_path(root_);
  const int fd = store_fd(path, /*hold=*/true);
  if (fd < 0) {
    *error = "cannot open the store " + path + " to hold it: " + std::strerror(errno);
    return false;
  }
  // A holder that ends between the refusal and the look is tried again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (take_hold(fd)) {
      *held_fd = fd;
      return true;
    }
    const int err = errno;
    if (err != EAGAIN && err != EACCES) {
      *error = "cannot lock the store " + path + ": " + std::strerror(err);
      return false;
    }
    if (range_held(fd, holder)) {
      *error = "the data root " + root_ + " is in use by " + *holder + ", which holds its store " + path;
      return false;
    }
  }
  *error = "cannot lock the store " + path + ": " + std::strerror(EAGAIN);
  return false;
}

}  // namespace

bool RootLock::hold_store(std::string* holder, std::string* error) {
  if (!hold_range(root_, &store_fd_, holder, error)) return false;
  if (!take_served_mark(store_fd_)) {
    *error = "cannot lock the store " + store_path(root_) + ": " + std::strerror(errno);
    let_go_of_hold(store_fd_);
    return false;
  }
  std::lock_guard<std::mutex> l(held().m);
  held().stores[root_] = {store_fd_};
  return true;
}

bool RootLock::hold_store_put_in_place(const std::string& root, std::string* holder, std::string* error) {
  std::lock_guard<std::mutex> l(held().m);
  const auto it = held().stores.find(plain_root(root));
  if (it == held().stores.end()) return true;
  int fd = -1;
  if (!hold_range(it->first, &fd, holder, error)) return false;
  it->second.push_back(fd);
  // Marked once it is held, and then the one let go no longer is (its
  // descriptor may be this one's: a store let go and put back).
  if (!take_served_mark(fd)) {
    *error = "cannot lock the store " + store_path(it->first) + ": " + std::strerror(errno);
    return false;
  }
  for (int other : it->second)
    if (other != fd) let_go_of_served_mark(other);
  return true;
}

void RootLock::look_at_name(std::string* said) {
  said->clear();
  if (fd_ < 0) return;
  const std::string path = lock_path(root_);
  const std::string served = "a second host, and an ips-data command that needs the root alone, are refused all the "
                             "same while this host holds the store " + store_path(root_);
  struct stat mine, there;
  if (::fstat(fd_, &mine) != 0) return;
  std::string now;  // what stands at the name: "" the lock file held
  std::string words;
  if (::stat(path.c_str(), &there) == 0) {
    if (there.st_dev != mine.st_dev || there.st_ino != mine.st_ino) {
      now = "another " + std::to_string(there.st_dev) + ":" + std::to_string(there.st_ino);
      words = "the lock file " + path + " is not the one this host holds locked: another file stands at its name " +
              "(put in its place, or a link there pointed elsewhere); left as it is: " + served;
    }
  } else if (errno != ENOENT && errno != ELOOP) {
    return;  // nothing seen (a folder that cannot be passed, a mount gone)
  } else if (struct stat link; ::lstat(path.c_str(), &link) == 0) {
    now = "a link";
    words = "the lock file " + path + " is not the one this host holds locked: a link that leads to no file stands " +
            "at its name; left as it is: " + served;
  } else if (errno != ENOENT) {
    return;
  } else if (struct stat folder; ::stat(root_.c_str(), &folder) != 0) {
    return;
  } else if (folder.st_dev != root_device_ || folder.st_ino != root_inode_) {
    now = "another folder";
    words = "the lock file " + path + " is gone, and the data root's folder " + root_ +
            " is another than the one this host took (put in its place): no lock file is made there; " + served;
  } else {
    // Made whole and locked where no name leads, then linked under the
    // name, which it takes only where nothing stands (never over a file
    // put there meanwhile).
    std::string why;
    const int fd = ::open(root_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
    if (fd < 0) {
      why = std::string("cannot make a file in ") + root_ + ": " + std::strerror(errno);
    } else if (!give_made(root_, fd, &why)) {
    } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      why = "cannot lock the file made: " + std::string(std::strerror(errno));
    } else if (!take_hold(fd)) {
      why = "cannot hold the file made: " + std::string(std::strerror(errno));
    } else {
      std::lock_guard<std::mutex> l(held().m);
      auto f = held().files.find(root_);
      const HeldFile kept = f != held().files.end()
                                ? f->second
                                : HeldFile{fd_, std::to_string(::getpid()) + " " + program_ + "\n", StampsFile{}, {}};
      const std::string text = lock_text(kept.first, kept.said, kept.journal);
      const std::string made = "/proc/self/fd/" + std::to_string(fd);
      if (::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
        why = "cannot write the file made: " + std::string(std::strerror(errno));
      } else if (::linkat(AT_FDCWD, made.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        const int err = errno;
        if (err == EEXIST) {  // something came to the name meanwhile: the next look sees it
          ::close(fd);
          return;
        }
        why = "cannot give it the name: " + std::string(std::strerror(err));
      } else {
        ::close(fd_);  // the lock file removed: no name leads to it
        fd_ = fd;
        held().files[root_] = HeldFile{fd, kept.first, kept.said, kept.journal};
        seen_.clear();
        *said = "the lock file " + path + " was removed: made again, naming this host (pid " +
                std::to_string(::getpid()) + ")";
        return;
      }
    }
    if (fd >= 0) ::close(fd);
    now = "gone";
    words = "the lock file " + path + " is gone (removed), and cannot be made again: " + why + "; " + served;
  }
  if (now == seen_) return;
  *said = now.empty() ? "the lock file " + path + " is the one this host holds locked again" : words;
  seen_ = now;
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
  if (!(*holder = holder_of_lock_file(fd)).empty()) {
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
  ::close(fd);
  return says;
}

std::string RootLock::holder(const std::string& root) { return lock_file_holder(root); }

}  // namespace ips::files
