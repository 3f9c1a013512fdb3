#include "platform/files/file_stamps.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/common/log.h"
#include "platform/files/engine.h"
#include "platform/files/file_owner.h"
#include "platform/files/file_types.h"
#include "platform/files/plain_open.h"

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

// Maps the table of `user` into `into` (in the place of the words it
// mapped before, if any), its descriptor, which holds the table's lock, in
// *fd: false when there is none to be had, or none of that user's alone.
bool map_table_words(const std::string& name, uid_t owner, SharedWords* into, int* fd);

std::string table_name(uid_t user) { return "/ips-file-stamps-" + std::to_string(user); }

// The table, mapped once per process; nullptr when the machine gives no
// shared memory (or no room in it), or the table there is not the user's
// alone.  The table's name carries the user, so that two users' processes
// never share (nor block) one table.  A table found faulted (cut short
// under the process) is mapped anew at the next look, in the very place of
// the old one: a word a thread still holds is the same word of the table
// mapped anew, and the process maps one table, through one descriptor and
// one slot of the handler, however often it is cut.
std::atomic<uint64_t> g_table_generation{0};

uint64_t* table() {
  static std::atomic<uint64_t*> words{nullptr};
  static std::atomic<bool> done{false};
  static std::atomic<SharedWords*> in_use{nullptr};
  if (done.load(std::memory_order_acquire)) {
    const SharedWords* t = in_use.load(std::memory_order_acquire);
    if (!t || !t->faulted()) return words.load(std::memory_order_acquire);
  }
  static std::mutex m;
  static uid_t mapped_user = 0;
  static SharedWords* mapped = nullptr;  // for the life of the process
  static int mapped_fd = -1;
  static bool have = false;
  static bool tried = false;
  std::lock_guard<std::mutex> l(m);
  const SharedWords* now = in_use.load(std::memory_order_relaxed);
  if (done.load(std::memory_order_relaxed) && (!now || !now->faulted())) return words.load(std::memory_order_relaxed);
  bool decided = false;
  const uid_t user = table_user(&decided);
  if (!tried || user != mapped_user || (have && mapped->faulted())) {
    if (!mapped) mapped = new SharedWords;
    int fd = -1;
    // Made by the superuser for another user: that user's, as if that user
    // had made it.
    have = map_table_words(table_name(user), ::geteuid() == 0 && user != 0 ? user : 0, mapped, &fd);
    if (mapped_fd >= 0) ::close(mapped_fd);  // the old table's lock with it
    mapped_fd = fd;
    mapped_user = user;
    tried = true;
    g_table_generation.fetch_add(1, std::memory_order_acq_rel);
  }
  uint64_t* w = have ? mapped->words() : nullptr;
  if (decided) {
    in_use.store(have ? mapped : nullptr, std::memory_order_release);
    words.store(w, std::memory_order_release);
    done.store(true, std::memory_order_release);
  }
  return w;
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


// Every process that maps a table of words holds a read lock on its first
// byte for as long as the mapping lives: the descriptor stays open, and the
// lock goes with the process however it ends.  A process whose write lock is
// granted there is the table's only one: no commit is under way anywhere,
// and what a word shows under way was left by a process that died inside a
// commit.  Such a word is moved past every value it held, showing none under
// way, before any other process uses the table (they wait for the read lock
// meanwhile): an answer kept under an earlier value is never taken for
// current, and what is read from then on may be kept again.  A word left so
// beside a running program stays until the programs that map it have all
// ended.
void take_words(int fd, uint64_t* words, size_t first, size_t count) {
  struct flock only{};
  only.l_type = F_WRLCK;
  only.l_whence = SEEK_SET;
  only.l_start = 0;
  only.l_len = 1;
  if (::fcntl(fd, F_OFD_SETLK, &only) == 0) {
    for (size_t i = first; i < first + count; ++i) {
      std::atomic_ref<uint64_t> w(words[i]);
      const uint64_t v = w.load(std::memory_order_relaxed);
      if (!FileStamp::quiet(v)) w.store(((v >> 16) + 1) << 16, std::memory_order_relaxed);
    }
  }
  struct flock shared = only;
  shared.l_type = F_RDLCK;
  while (::fcntl(fd, F_OFD_SETLKW, &shared) != 0 && errno == EINTR) {
  }
}

}  // namespace

namespace {

// Opens the shared-memory object `name` as one of this user's alone: the
// one there, never through a symbolic link, or one made now (O_EXCL, mode
// 0600) and given to `owner` unless 0; then a regular file owned by
// `owner` (or, with 0, by this process's user) that no one else may write.
// -1 with *why otherwise: another user's table would let that user move
// this user's words, or cut the table short under its programs.
// The table made by the superuser for `owner`: under a name of its own,
// given to that user, then linked in under `name`, so that the name never
// leads to a table of the superuser's (which the owner's programs, opening
// it that moment, would refuse for their whole life).  -1 with errno set
// (EEXIST: one was made meanwhile under `name`).
int made_for(const std::string& name, uid_t owner) {
  const std::string making = name + ".making-" + std::to_string(::getpid());
  (void)::shm_unlink(making.c_str());  // left by a process of this pid that was killed
  const int fd = ::shm_open(making.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  int err = 0;
  if (::fchown(fd, owner, static_cast<gid_t>(-1)) != 0 ||
      ::link(("/dev/shm" + making).c_str(), ("/dev/shm" + name).c_str()) != 0)
    err = errno;
  (void)::shm_unlink(making.c_str());
  if (err == 0) return fd;
  ::close(fd);
  errno = err;
  return -1;
}

int open_own_table(const std::string& name, uid_t owner, bool* refused, std::string* why) {
  *refused = true;
  const uid_t expected = owner != 0 ? owner : ::geteuid();
  for (int attempt = 0; attempt < 4; ++attempt) {
    int fd = ::shm_open(name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0 && errno == ENOENT) {
      fd = owner != 0 ? made_for(name, owner)
                      : ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0 && errno == EEXIST) continue;  // made meanwhile by another program: looked at
    }
    if (fd < 0) {
      *refused = errno == ELOOP || errno == EACCES || errno == EPERM;
      *why = errno == ELOOP ? std::string("it is a symbolic link") : std::string(std::strerror(errno));
      return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
      *why = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
      *why = "it is not a plain shared-memory object";
    } else if (st.st_uid != expected) {
      *why = "it belongs to uid " + std::to_string(st.st_uid) + ", not to uid " + std::to_string(expected);
    } else if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(st.st_mode & 0777));
      *why = std::string("others may write it (mode ") + mode + ")";
    } else {
      return fd;
    }
    ::close(fd);
    return -1;
  }
  *why = "it keeps being made and removed";
  return -1;
}

// Told once a process: the table is not used.
void tell_refused(const std::string& name, const std::string& why) {
  static std::atomic<bool> told{false};
  if (told.exchange(true)) return;
  log::line("the table of change stamps /dev/shm" + name + " is not used (" + why +
            "): this process goes without it, and asks the system at every open");
}

bool map_table_words(const std::string& name, uid_t owner, SharedWords* into, int* out) {
  *out = -1;
  std::string why;
  bool refused = false;
  const int fd = open_own_table(name, owner, &refused, &why);
  if (fd < 0) {
    if (refused) tell_refused(name, why);
    return false;
  }
  const off_t size = static_cast<off_t>(kTableWords * sizeof(uint64_t));
  struct stat st;
  // Growing it is harmless when another process did it already: the new
  // bytes of a shared-memory object are zeros, its words keep theirs.  Its
  // pages are given their room before it is mapped: a /dev/shm without
  // room for them leaves the process without the table, never a page that
  // ends it when touched.
  if (::fstat(fd, &st) != 0 || (st.st_size < size && ::ftruncate(fd, size) != 0) ||
      !into->map(fd, static_cast<size_t>(size), &why)) {
    ::close(fd);
    return false;
  }
  take_words(fd, into->words(), 0, kWords);
  *out = fd;  // stays open: it holds the lock
  return true;
}

}  // namespace

SharedWords* map_stamp_words(const std::string& name, uid_t owner) {
  auto* words = new SharedWords;
  int fd = -1;
  if (!map_table_words(name, owner, words, &fd)) {
    delete words;
    return nullptr;
  }
  return words;  // for the life of the process; fd stays open: it holds the lock
}

uint64_t* map_stamp_table(const std::string& name, uid_t owner) {
  SharedWords* w = map_stamp_words(name, owner);
  return w ? w->words() : nullptr;
}

uint64_t stamp_table_generation() { return g_table_generation.load(std::memory_order_acquire); }

// ------------------------------------------------------------ StoreStamps

namespace {

// The first word of a stamps file: what it is, and its layout's number.
constexpr uint64_t kStampsMagic = 0x3153504D54535049ull;  // "IPSTMPS1"


std::string runs_as() { return "this process runs as uid " + std::to_string(::geteuid()); }

std::atomic<void (*)()> g_pause_in_making{nullptr};

void pause_in_making_stamps() {
  if (void (*wait)() = g_pause_in_making.load(std::memory_order_acquire)) wait();
}

// The name of making of a stamps file, kStampsFile + ".making-PID-N" (or
// ".making-PID"): its maker's pid, or 0 when `name` is none.
pid_t maker_of(const std::string& name) {
  const std::string prefix = std::string(kStampsFile) + ".making-";
  if (!name.starts_with(prefix)) return 0;
  const std::string rest = name.substr(prefix.size());
  const size_t dash = rest.find('-');
  const std::string pid = rest.substr(0, dash);
  const std::string n = dash == std::string::npos ? "0" : rest.substr(dash + 1);
  auto digits = [](const std::string& d) {
    return !d.empty() && d.size() <= 18 && d.find_first_not_of("0123456789") == std::string::npos;
  };
  if (!digits(pid) || !digits(n) || pid.size() > 9) return 0;
  return static_cast<pid_t>(std::stol(pid));
}

// A mark of a stamps file of its own: random, never 0.
uint64_t new_mark() {
  uint64_t m = 0;
  while (m == 0 && ::getrandom(&m, sizeof m, 0) != static_cast<ssize_t>(sizeof m)) {
  }
  return m ? m : 1;
}

// Makes the stamps file at `path` whole under a name of its own, every byte
// of it written (no page of it a hole that a full disk would leave without
// room), with the root's owner and group where this process may give them
// (give_made) and the store's mode, then links it into place: beside one
// there already it leaves that one, with `over` it puts itself in its place.
bool make_stamps_file(const std::string& path, const struct stat& store, size_t bytes, bool over, std::string* why) {
  static std::atomic<uint64_t> made{0};
  const std::string making = path + ".making-" + std::to_string(::getpid()) + "-" +
                             std::to_string(made.fetch_add(1, std::memory_order_relaxed));
  int fd = ::open(making.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    *why = "cannot make the store's change stamps " + path + " (" + std::strerror(errno) + "; " + runs_as() + ")";
    return false;
  }
  // Held locked from before its first byte until its name of making is
  // gone (the close below comes after the unlink), so that the owner of
  // the root removes a file under that name only once its maker is gone
  // (remove_unfinished_stamps): with the lock free, a file with bytes in it
  // was left by a maker that ended; an empty one may still be its maker's,
  // between its open and this lock, while a process of its pid lives.
  // Waited for: the owner's look at a file under such a name holds it a
  // moment at most.
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  std::string not_given;
  (void)give_made(path.substr(0, path.rfind('/')), fd, &not_given);  // the root's owner and group, where it may
  bool ok = ::fchmod(fd, store.st_mode & 0666) == 0;
  if (ok) {
    std::string image(bytes, '\0');
    const uint64_t head[2] = {kStampsMagic, new_mark()};
    std::memcpy(image.data(), head, sizeof head);
    for (size_t done = 0; ok && done < bytes;) {
      const ssize_t n = ::pwrite(fd, image.data() + done, bytes - done, static_cast<off_t>(done));
      if (n > 0) done += static_cast<size_t>(n);
      else if (n < 0 && errno == EINTR) continue;
      else ok = false;
      if (n == 0) errno = ENOSPC;
    }
  }
  const int err = ok ? 0 : errno;
  if (ok) pause_in_making_stamps();
  if (ok) ok = over ? ::rename(making.c_str(), path.c_str()) == 0 : (::link(making.c_str(), path.c_str()) == 0 || errno == EEXIST);
  const int link_err = errno;
  ::unlink(making.c_str());
  ::close(fd);  // and with it the lock, the name of making gone
  if (!ok) {
    const int e = err ? err : link_err;
    *why = "cannot make the store's change stamps " + path + " (" +
           (e == ENOSPC || e == EDQUOT ? std::string("no room left on its disk") : std::string(std::strerror(e))) + "; " +
           runs_as() + ")";
    return false;
  }
  return true;
}

}  // namespace

void set_pause_in_making_stamps(void (*wait)()) { g_pause_in_making.store(wait, std::memory_order_release); }

void remove_unfinished_stamps(const std::string& root, std::vector<std::string>* removed) {
  DIR* dir = ::opendir(root.c_str());
  if (!dir) return;
  while (const struct dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    const pid_t pid = maker_of(name);
    if (pid <= 0) continue;
    const std::string path = root + "/" + name;
    // Opened without waiting on what stands at the name (plain_open.h): a
    // plain file only, never through a link.
    std::string not_plain;
    const int fd = open_plain(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0, &not_plain);
    if (fd < 0) continue;
    struct stat had, now;
    // The lock free: its maker let go of it, by its end, or after its name
    // of making was gone (make_stamps_file).  Empty, the file may be one
    // whose maker has not locked it yet: left while a process of its pid
    // lives (which a pid given again to another process keeps it for, an
    // empty file, until that one ends too).  And the name still leads to
    // the file looked at: only this program, the root's owner, removes
    // these, and no maker makes a file under a name that is there.
    const bool gone = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &had) == 0 && S_ISREG(had.st_mode) &&
                      (had.st_size > 0 || (::kill(pid, 0) != 0 && errno == ESRCH)) &&
                      ::lstat(path.c_str(), &now) == 0 && now.st_dev == had.st_dev && now.st_ino == had.st_ino;
    if (gone && ::unlink(path.c_str()) == 0) removed->push_back(path);
    ::close(fd);  // and with it the lock
  }
  ::closedir(dir);
}

namespace {

// The lock on the byte of a stamps file that says its root's owner maps it.
constexpr off_t kOwnerByte = 1;

// Whether the file `fd` has a hole among its first `bytes` (stamps of an
// earlier build, made sparse) that its file system cannot give room to (no
// fallocate: ext2): such a file is made anew whole.  A hole that fallocate
// can fill is filled here, and one it cannot fill for want of room is left
// to the mapping, which refuses it so (shared_words.h).
bool holes_without_room(int fd, size_t bytes) {
  const off_t hole = ::lseek(fd, 0, SEEK_HOLE);
  if (hole < 0 || hole >= static_cast<off_t>(bytes)) return false;
  int rc;
  while ((rc = ::fallocate(fd, 0, 0, static_cast<off_t>(bytes))) != 0 && errno == EINTR) {
  }
  return rc != 0 && (errno == EOPNOTSUPP || errno == EINVAL);
}

}  // namespace

std::unique_ptr<StoreStamps> StoreStamps::map(const std::string& root, const struct stat& store, bool may_make,
                                              bool owner, const StoreStamps* let_go, std::string* why) {
  const std::string path = root + "/" + kStampsFile;
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Opened without waiting on what stands at the name, and only a plain
    // file: a FIFO, a socket, a device or a folder there is refused, named,
    // and left as it is (plain_open.h).
    std::string not_plain;
    struct stat st;
    int fd = open_plain(path, O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0, &not_plain, &st);
    if (fd < 0 && !not_plain.empty()) {
      *why = "cannot map the store's change stamps: " + not_plain;
      return nullptr;
    }
    if (fd < 0) {
      const int err = errno;
      // A refused open is told by what stands at the name now, the last
      // look: the file, named with its owner and mode as found, or none, a
      // file removed since, which is missing (and made beside any that
      // another program makes meanwhile, not over it).
      struct stat there;
      const bool refused = err == EACCES || err == EPERM || err == EROFS;
      const bool seen = refused && ::lstat(path.c_str(), &there) == 0;
      const bool missing = err == ENOENT || (refused && !seen && errno == ENOENT);
      if (seen) {
        *why = cannot_write("the store's change stamps", path, &there, err, false);
      } else if (missing) {
        *why = "the store's change stamps " + path + " are missing";
      } else {
        *why = "cannot open the store's change stamps " + path + ": " + std::strerror(err);
      }
      if (!may_make || !make_stamps_file(path, store, kBytes, !missing, why)) return nullptr;
      continue;  // the file in place now: this one's, or another program's made meanwhile
    }
    std::unique_ptr<StoreStamps> s(new StoreStamps);
    s->fd_ = fd;  // closed by s
    std::string room;
    bool mapped = false;
    // `st`: open_plain's fstat, of the file opened (a plain file).
    if (let_go && may_make && static_cast<uint64_t>(st.st_dev) == let_go->device_ &&
        static_cast<uint64_t>(st.st_ino) == let_go->inode_) {
      s.reset();
      if (!make_stamps_file(path, store, kBytes, /*over=*/true, why)) return nullptr;
      let_go = nullptr;
      continue;
    }
    if (st.st_size == static_cast<off_t>(kBytes)) {
      // Stamps of an earlier build whose holes this file system cannot
      // give room to: made anew whole in their place, as missing ones are.
      if (may_make && holes_without_room(fd, kBytes)) {
        s.reset();
        *why = "the store's change stamps " + path + " have holes that their file system cannot give room to";
        if (!make_stamps_file(path, store, kBytes, /*over=*/true, why)) return nullptr;
        continue;
      }
      mapped = s->mapped_.map(fd, kBytes, &room);
      if (!mapped) {
        // No room for its pages: not a file to make anew, a disk to free.
        *why = "cannot map the store's change stamps " + path + ": " + room;
        return nullptr;
      }
    }
    uint64_t* words = mapped ? s->mapped_.words() : nullptr;
    if (words && std::atomic_ref<uint64_t>(words[0]).load(std::memory_order_acquire) == kStampsMagic) {
      take_words(fd, words, kStoreWord, kAllWords - kStoreWord);
      std::atomic_ref<uint64_t> mark(words[kMarkWord]);
      uint64_t m = mark.load(std::memory_order_acquire);
      // A file of an earlier build carries no mark of its own: its owner
      // gives it one.
      if (m == 0 && owner && !mark.compare_exchange_strong(m, new_mark(), std::memory_order_acq_rel)) {
      }
      if (owner) {
        struct flock says{};
        says.l_type = F_RDLCK;
        says.l_whence = SEEK_SET;
        says.l_start = kOwnerByte;
        says.l_len = 1;
        (void)::fcntl(fd, F_OFD_SETLK, &says);
      }
      s->words_ = words;
      s->mark_ = mark.load(std::memory_order_acquire);
      s->store_seen_.store(std::atomic_ref<uint64_t>(words[kStoreWord]).load(std::memory_order_acquire));
      s->device_ = static_cast<uint64_t>(st.st_dev);
      s->inode_ = static_cast<uint64_t>(st.st_ino);
      static std::atomic<uint64_t> serials{0};
      s->serial_ = serials.fetch_add(1, std::memory_order_relaxed) + 1;
      s->path_ = path;
      return s;
    }
    s.reset();
    *why = "the store's change stamps " + path + " are not a stamps file of this system";
    if (!may_make || !make_stamps_file(path, store, kBytes, /*over=*/true, why)) return nullptr;
  }
  *why = "the store's change stamps " + path + " keep being replaced";
  return nullptr;
}

StoreStamps::~StoreStamps() {
  retire();
  if (fd_ >= 0) ::close(fd_);
}

void StoreStamps::retire() {
  mapped_.retire();
  if (retired_.exchange(true, std::memory_order_acq_rel) || fd_ < 0) return;
  // Every lock of this open file on it: the one that says the process maps
  // the words, and the owner's.
  struct flock all{};
  all.l_type = F_UNLCK;
  all.l_whence = SEEK_SET;
  all.l_start = 0;
  all.l_len = 0;
  (void)::fcntl(fd_, F_OFD_SETLK, &all);
}

FileStamp StoreStamps::file(int64_t id) const {
  return FileStamp::at(words_ + kFirstFile + (static_cast<uint64_t>(id) & (kFileWords - 1)));
}

bool StoreStamps::sound(std::string* why) const {
  // The highest value seen first: any thread saw it in the word before it
  // put it here, so that the word read after it is at least as high while
  // the file is whole, however threads overtake each other.
  uint64_t seen = store_seen_.load(std::memory_order_acquire);
  // The words read here are the file's while no touch faulted; a touch
  // that faults puts words in their place that show none of the marks.
  const uint64_t magic = std::atomic_ref<uint64_t>(words_[0]).load(std::memory_order_acquire);
  const uint64_t mark = std::atomic_ref<uint64_t>(words_[kMarkWord]).load(std::memory_order_acquire);
  const uint64_t store = std::atomic_ref<uint64_t>(words_[kStoreWord]).load(std::memory_order_acquire);
  if (mapped_.faulted()) {
    *why = "the store's change stamps " + path_ + " were cut short";
    return false;
  }
  if (magic != kStampsMagic || mark != mark_) {
    *why = "the store's change stamps " + path_ + " were written over";
    return false;
  }
  // Every commit moves the store's word forward: one that went back is a
  // copy of an earlier moment.
  if (store < seen) {
    *why = "the store's change stamps " + path_ + " were put back to an earlier moment";
    return false;
  }
  while (store > seen && !store_seen_.compare_exchange_weak(seen, store, std::memory_order_release,
                                                           std::memory_order_acquire)) {
  }
  return true;
}

bool StoreStamps::unlinked() const {
  struct stat st;
  return retired_.load(std::memory_order_acquire) || ::fstat(fd_, &st) != 0 || st.st_nlink == 0 ||
         st.st_size != static_cast<off_t>(kBytes);
}

bool StoreStamps::in_place(std::string* why) const {
  struct stat st;
  if (::stat(path_.c_str(), &st) != 0) {
    *why = "the store's change stamps " + path_ + " were removed";
    return false;
  }
  if (static_cast<uint64_t>(st.st_dev) != device_ || static_cast<uint64_t>(st.st_ino) != inode_) {
    *why = "the store's change stamps " + path_ + " were replaced";
    return false;
  }
  if (st.st_size != static_cast<off_t>(kBytes)) {
    *why = "the store's change stamps " + path_ + " were cut short";
    return false;
  }
  return sound(why);
}

bool StoreStamps::one_link() const {
  struct stat st;
  return !retired_.load(std::memory_order_acquire) && ::fstat(fd_, &st) == 0 && st.st_nlink == 1;
}

bool StoreStamps::owner_maps() const {
  if (retired_.load(std::memory_order_acquire)) return false;
  struct flock would{};
  would.l_type = F_WRLCK;
  would.l_whence = SEEK_SET;
  would.l_start = kOwnerByte;
  would.l_len = 1;
  return ::fcntl(fd_, F_OFD_GETLK, &would) == 0 && would.l_type != F_UNLCK;
}

NameStamp::NameStamp(std::string_view local_path) : word_(word_of_name(local_path)) {}

uint64_t NameStamp::now() const {
  if (!word_) return 0;
  return std::atomic_ref<uint64_t>(*word_).load(std::memory_order_acquire);
}

uint64_t NameStamp::changed() {
  if (!word_) return 0;
  return std::atomic_ref<uint64_t>(*word_).fetch_add(uint64_t{1} << 16, std::memory_order_seq_cst);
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
