#include "platform/files/backup.h"
#include "platform/files/backup_dest.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/files/close_fold.h"
#include "platform/files/crash_point.h"
#include "platform/files/durability.h"
#include "platform/files/file_owner.h"
#include "platform/files/file_stamps.h"
#include "platform/files/journal_owner.h"
#include "platform/files/local_fs.h"
#include "platform/files/plain_open.h"
#include "platform/files/root_lock.h"
#include "platform/files/root_store.h"
#include "platform/files/store_mark.h"
#include "platform/files/unsynced_store.h"
#include "platform/files/wal_writes.h"

namespace ips::files {
namespace fs = std::filesystem;

bool runtime_file(const std::string& name) {
  // Beside a file: SQLite's journals and shared index.
  static constexpr const char* kTails[] = {"-wal", "-shm", "-journal"};
  for (const char* tail : kTails)
    if (name.ends_with(tail)) return true;
  // The root's lock file, and the change stamps of its store, which every
  // program that opens the store maps.
  static constexpr const char* kNames[] = {RootLock::kFileName, kStampsFile};
  for (const char* kept : kNames)
    if (name == kept) return true;
  if (name.starts_with(std::string(kStampsFile) + ".making-")) return true;  // one a program died making
  // Beside the root's store: whatever else is kept under a name beginning
  // with its own (a store being converted, the change stamps, ...).
  return name != store::kStoreFile && name.starts_with(store::kStoreFile);
}

namespace {

bool no_room(int err) { return err == ENOSPC || err == EDQUOT; }

// What a file's copy went through: done, or why not, and whether the
// destination had no room for it.
struct Copied {
  bool ok = true;
  std::string why;
  bool full = false;

  bool failed(const std::string& what, int err) {
    ok = false;
    why = what + ": " + std::strerror(err);
    full = no_room(err);
    return false;
  }
};

// An indexed file is an SQLite database: its first 16 bytes say so.  A
// link put under the name meanwhile is not followed.
bool is_indexed(const fs::path& p) {
  std::string not_plain;  // a FIFO put there meanwhile is not waited on (plain_open.h)
  const int fd = open_plain(p, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0, &not_plain);  // not SQLite's: read once, closed before SQLite opens it
  if (fd < 0) return false;
  char head[16] = {};
  const ssize_t n = ::pread(fd, head, sizeof head, 0);
  ::close(fd);
  return n == 16 && std::memcmp(head, "SQLite format 3", 16) == 0;
}

// `fold`: nobody holds the root (no host serves it): the read's journal and
// shared index are folded in and removed at its close, as a host's stop
// leaves the store, when no other program has the store open then.
// `root`: the data root whose store `from` is, read only beside the journal
// written for it (journal_owner.h), else null (an indexed file of the root).
Copied copy_indexed(const fs::path& from, const fs::path& to, bool fold, const std::string* root = nullptr) {
  sqlite3* src = nullptr;
  sqlite3* dst = nullptr;
  int dir = -1;
  Copied c;
  auto done = [&](bool ok, const std::string& what, int rc) {
    if (!ok) {
      c.ok = false;
      c.why = what;
      const int err = dst ? sqlite3_system_errno(dst) : 0;
      c.full = (rc & 0xff) == SQLITE_FULL || no_room(err);
    }
    if (src) sqlite3_close_v2(src);
    if (dst) sqlite3_close_v2(dst);
    if (dir >= 0) ::close(dir);  // the store's folder: not SQLite's
    return c;
  };
  // The root's store: looked at in its folder beside its journal, and the
  // file the open takes, by its descriptor, the one looked at.
  FileIdentity named;
  if (root) {
    dir = ::open(from.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // the folder: not SQLite's
    if (dir < 0) return done(false, std::string("opening its folder: ") + std::strerror(errno), SQLITE_OK);
    std::string why;
    if (!pair_journal(*root, dir, from.filename().string(), RootLock::held_here(*root), &named, &why).ok())
      return done(false, why, SQLITE_OK);
  }
  if (int rc = sqlite3_open_v2(from.c_str(), &src, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                               root ? gathering_vfs() : nullptr);
      rc != SQLITE_OK)
    return done(false, std::string("opening it: ") + sqlite3_errmsg(src), SQLITE_OK);
  // Another connection like the host's own: beside a host it folds nothing
  // in at its close; it maps nothing, and reads one snapshot.
  fold_at_close(src, fold);
  if (root && !(open_files(src).store == named)) {
    fold_at_close(src, false);
    return done(false, "it was replaced while it was opened", SQLITE_OK);
  }
  sqlite3_exec(src, "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
  sqlite3_busy_timeout(src, 10000);
  // The copy lies on the tests' store of unsynced writes when the process
  // runs on it, so that a kill loses what a power cut would.
  const char* vfs = unsynced_in_memory() ? unsynced_store_vfs() : nullptr;
  if (int rc = sqlite3_open_v2(to.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs); rc != SQLITE_OK)
    return done(false, std::string("making the copy: ") + sqlite3_errmsg(dst), rc);
  // The copy's commit syncs its journal and the file before it ends.
  sqlite3_exec(dst, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
  if (!b) return done(false, std::string("starting the copy: ") + sqlite3_errmsg(dst), sqlite3_errcode(dst));
  int rc;
  // All pages in one step: the copy reads one snapshot of the file; writers
  // of a WAL file go on meanwhile.
  while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(20);
  sqlite3_backup_finish(b);
  if (rc != SQLITE_DONE) return done(false, std::string("copying: ") + sqlite3_errstr(rc), rc);
  // The copy names its files below the root, from a store laid before too.
  std::string why;
  if (!store::name_files_below_root(dst, &why)) return done(false, why, sqlite3_extended_errcode(dst));
  // A mark of its own, so that no journal of the source, nor of any other
  // copy of it, is ever taken as this copy's (store_mark.h).
  if (root && renew_mark(dst) != SQLITE_OK)
    return done(false, std::string("marking the copy: ") + sqlite3_errmsg(dst), sqlite3_extended_errcode(dst));
  // Its last close folds what the naming left in a journal into the file.
  const int closed = sqlite3_close(dst);
  dst = nullptr;
  if (closed != SQLITE_OK) return done(false, std::string("closing the copy: ") + sqlite3_errstr(closed), closed);
  return done(true, "", SQLITE_OK);
}

bool write_all(int fd, const char* data, size_t n, Copied* c) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return c->failed("writing the copy", errno);
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// A sequential file copied as it stands, synced to disk before it counts
// as copied.  On the tests' store of unsynced writes its bytes are written
// only at the sync, so that a kill before it leaves what a power cut would.
Copied copy_plain(const fs::path& from, const fs::path& to) {
  Copied c;
  std::string not_plain;  // a FIFO put there meanwhile is not waited on (plain_open.h)
  struct stat st {};
  const int in = open_plain(from, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0, &not_plain, &st);  // not SQLite's: a plain file (runtime_file left out)
  if (in < 0 && !not_plain.empty()) {
    c.ok = false;
    c.why = not_plain;
    return c;
  }
  if (in < 0) {
    c.failed("reading it", errno);
    return c;
  }
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);  // not SQLite's: the copy of a plain file
  if (out < 0) {
    c.failed("making the copy", errno);
    ::close(in);
    return c;
  }
  const bool held_back = unsynced_in_memory();
  std::string kept;
  std::vector<char> buf(1 << 20);
  for (;;) {
    const ssize_t n = ::read(in, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      c.failed("reading it", errno);
      break;
    }
    if (n == 0) break;
    if (held_back) kept.append(buf.data(), static_cast<size_t>(n));
    else if (!write_all(out, buf.data(), static_cast<size_t>(n), &c)) break;
  }
  if (c.ok && held_back) write_all(out, kept.data(), kept.size(), &c);
  if (c.ok && ::fchmod(out, st.st_mode & 07777) != 0) c.failed("giving the copy the file's mode", errno);
  if (c.ok && ::fsync(out) != 0) c.failed("flushing the copy to disk", errno);
  if (::close(out) != 0 && c.ok) c.failed("closing the copy", errno);
  ::close(in);
  return c;
}

// A symbolic link of the root copied as the link it is, its target's text
// as it stands: never followed, so that a link that leads out of the root
// copies nothing from there.
Copied copy_link(const fs::path& from, const fs::path& to) {
  Copied c;
  std::vector<char> buf(PATH_MAX + 1);
  const ssize_t n = ::readlink(from.c_str(), buf.data(), buf.size());
  if (n < 0) {
    c.failed("reading the link", errno);
    return c;
  }
  if (static_cast<size_t>(n) >= buf.size()) {
    c.failed("reading the link", ENAMETOOLONG);
    return c;
  }
  if (::symlink(std::string(buf.data(), static_cast<size_t>(n)).c_str(), to.c_str()) != 0)
    c.failed("making the copy of the link", errno);
  return c;
}

// The folders from `folder` up that do not exist yet, made, each one's
// name synced in its parent: "" or why not (*full: for want of room).
// Run as root they are root's and writable by root alone (mode 0755 at
// most), as every folder on DEST's way must be (dest_way).
std::string make_folders(const fs::path& folder, bool* full) {
  std::vector<fs::path> missing;
  for (fs::path p = folder; !p.empty() && p != p.root_path(); p = p.parent_path()) {
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return p.string() + " is not a folder";
      break;
    }
    missing.push_back(p);
  }
  std::reverse(missing.begin(), missing.end());
  for (const fs::path& p : missing) {
    if (::mkdir(p.c_str(), ::geteuid() == 0 ? 0755 : 0777) != 0 && errno != EEXIST) {
      *full = no_room(errno);
      return "cannot make " + p.string() + ": " + std::strerror(errno);
    }
    if (int err = sync_parent_folder(p.string()); err != 0)
      return "cannot flush " + p.parent_path().string() + " to disk: " + std::strerror(err);
  }
  return "";
}

// Removes the folder `path`, held open as `fd` (-1: an empty folder this
// run made), with all it holds.  Run as root on a copy another user owns
// (the copy of that user's root), what it holds is removed as that user,
// in a child that acts as the user (run_as, file_owner.h): a name in it
// swapped for a link leads root's removal nowhere.  The folder itself, a
// name in DEST's folder, this process removes (rmdir).  True when gone.
bool remove_copy(const fs::path& path, int fd) {
  struct stat st {};
  std::error_code ec;
  if (fd < 0) return ::rmdir(path.c_str()) == 0;
  if (::fstat(fd, &st) != 0) return false;
  if (::geteuid() != 0 || st.st_uid == 0) {
    fs::remove_all(path, ec);
    return !ec;
  }
  std::string said, why;
  run_as(RootOwner{st.st_uid, st.st_gid},
         [&] {
           std::error_code each;
           for (auto it = fs::directory_iterator(path, each); !each && it != fs::directory_iterator();
                it.increment(each)) {
             std::error_code gone;
             fs::remove_all(it->path(), gone);
           }
           return std::string();
         },
         &said, &why);
  return ::rmdir(path.c_str()) == 0;
}

// The folder a run builds its copy in, held locked (flock) for the run, so
// that another run tells a folder whose run is over from one still being
// filled.  Closed, and so let go, at the end of the run.
class Building {
 public:
  ~Building() {
    if (fd_ >= 0) ::close(fd_);
  }
  // "" or why not (*full: for want of room).
  std::string make(const fs::path& path, bool* full) {
    path_ = path;
    if (::mkdir(path.c_str(), 0777) != 0) {
      *full = no_room(errno);
      return "cannot make " + path.string() + ": " + std::strerror(errno);
    }
    made_ = true;
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);  // not SQLite's: the copy's folder
    if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) return "cannot lock " + path.string() + ": " + std::strerror(errno);
    return "";
  }
  // Removes what the run made, unless it became the finished copy.
  void remove() {
    if (!made_) return;
    remove_copy(path_, fd_);
    made_ = false;
  }
  void renamed() { made_ = false; }
  const fs::path& path() const { return path_; }
  int fd() const { return fd_; }

 private:
  fs::path path_;
  int fd_ = -1;
  bool made_ = false;
};

constexpr const char* kBuildingTail = ".partial-";

// The folders beside that earlier runs into the same destination left,
// each run over (its lock let go, its process gone), removed.
void remove_unfinished(const fs::path& to, BackupReport* report) {
  const std::string prefix = "." + to.filename().string() + kBuildingTail;
  std::error_code ec;
  for (auto it = fs::directory_iterator(to.parent_path(), ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix) || name.size() == prefix.size()) continue;
    const std::string digits = name.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }) ||
        digits.size() > 9)
      continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    const bool gone = pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
    if (!gone) continue;
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);  // not SQLite's: a folder
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && remove_copy(it->path(), fd))
      report->removed.push_back(it->path().string());
    ::close(fd);
  }
}

// What filling the copy did: "" or why the copy is not whole (*full: for
// want of room), the files copied and those that failed, and the changes it
// counted for the tests' crash point; as the child that fills it says it
// back (encode, decode).
struct Filled {
  std::string why;
  bool full = false;
  long indexed = 0, plain = 0, links = 0;
  std::vector<std::string> failed;
  uint64_t changes = 0;
};

// Each field, then each failed file, ended by a NUL (which no name holds).
std::string encode(const Filled& f) {
  std::string out;
  for (const std::string& field : {f.why, std::string(f.full ? "1" : "0"), std::to_string(f.indexed),
                                   std::to_string(f.plain), std::to_string(f.links), std::to_string(f.changes)})
    out += field + '\0';
  for (const std::string& failed : f.failed) out += failed + '\0';
  return out;
}

Filled decode(const std::string& text) {
  std::vector<std::string> fields;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\0', at);
    if (end == std::string::npos) break;
    fields.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  Filled f;
  if (fields.size() < 6) {
    f.why = "the copy's filling said nothing of what it did";
    return f;
  }
  f.why = fields[0];
  f.full = fields[1] == "1";
  f.indexed = std::stol(fields[2]);
  f.plain = std::stol(fields[3]);
  f.links = std::stol(fields[4]);
  f.changes = std::stoull(fields[5]);
  f.failed.assign(fields.begin() + 6, fields.end());
  return f;
}

// Every file and folder of the root `from` copied into the folder `made`,
// and every folder of the copy synced, with the names made in it (each
// file synced its own bytes as it was copied), so that the rename that
// follows makes visible a copy whole on disk.  A symbolic link is copied
// as the link it is, never followed: a link that leads out of the root
// copies nothing from there, and a folder's link is not entered.
// `counted_before`: the changes counted for the crash point when it began.
Filled fill(const fs::path& from, const fs::path& made, uint64_t counted_before) {
  Filled out;
  std::error_code ec;
  std::string no_room_for;  // the file that found no room, and why
  std::vector<fs::path> folders{made};
  // A copy made is given to the root's owner.  Past a file that found no
  // room the walk ends (the next would find none either); another failure
  // is named and the walk goes on.
  enum class Took { kCopied, kFailed, kNoRoom };
  auto took = [&](Copied c, const fs::path& target, const fs::path& rel) {
    if (c.ok && !give_made(from.string(), target.string(), &c.why)) c.ok = false;
    if (c.ok) return Took::kCopied;
    if (c.full) {
      no_room_for = rel.string() + ": " + c.why;
      return Took::kNoRoom;
    }
    out.failed.push_back(rel.string() + ": " + c.why);
    return Took::kFailed;
  };
  for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path& p = it->path();
    // Below the root by the name iterated, never by where a link leads.
    const fs::path rel = p.lexically_relative(from);
    const fs::path target = made / rel;
    const std::string name = p.filename().string();
    std::error_code fe;
    if (it->is_symlink(fe)) {
      const Took t = took(copy_link(p, target), target, rel);
      if (t == Took::kNoRoom) break;
      if (t == Took::kCopied) {
        ++out.links;
        count_change_for_crash();
      }
      continue;
    }
    if (it->is_directory(fe)) {
      if (::mkdir(target.c_str(), 0777) != 0) {
        const int err = errno;
        if (no_room(err)) {
          no_room_for = rel.string() + ": " + std::strerror(err);
          break;
        }
        out.failed.push_back(rel.string() + ": " + std::strerror(err));
        it.disable_recursion_pending();
      } else if (std::string why; !give_made(from.string(), target.string(), &why)) {
        out.failed.push_back(rel.string() + ": " + why);
        it.disable_recursion_pending();
      } else {
        folders.push_back(target);
      }
      continue;
    }
    if (!it->is_regular_file(fe)) continue;
    if (runtime_file(name)) continue;
    // The root's store is known by its name: no descriptor of it is opened
    // outside SQLite (closing one would let go of this process's locks).
    const bool indexed = name == store::kStoreFile || is_indexed(p);
    const std::string root = from.string();
    Copied c = indexed ? copy_indexed(p, target, RootLock::served_by(root).empty(),
                                      name == store::kStoreFile && rel == fs::path(name) ? &root : nullptr)
                       : copy_plain(p, target);
    const Took t = took(std::move(c), target, rel);
    if (t == Took::kNoRoom) break;
    if (t == Took::kFailed) continue;
    ++(indexed ? out.indexed : out.plain);
    count_change_for_crash();
  }
  auto done = [&](const std::string& why, bool full) {
    out.why = why;
    out.full = full;
    out.changes = changes_counted() - counted_before;
    return out;
  };
  if (!no_room_for.empty()) return done(no_room_for, true);
  if (ec) return done("cannot read the data root: " + ec.message(), false);
  if (!out.failed.empty())
    return done(std::to_string(out.failed.size()) + (out.failed.size() == 1 ? " file" : " files") +
                    " could not be copied",
                false);
  for (const fs::path& f : folders) {
    if (int err = sync_folder(f.string()); err != 0)
      return done("flushing " + f.lexically_relative(made.parent_path()).string() + " to disk: " + std::strerror(err),
                  no_room(err));
    count_change_for_crash();
  }
  return done("", false);
}

}  // namespace

bool backup_root(const std::string& root, const std::string& dest, const std::string& program,
                 const std::string& installed, BackupReport* report, std::string* error) {
  std::error_code ec;
  fs::path from = fs::weakly_canonical(root, ec);
  if (ec || !fs::is_directory(from)) {
    *error = "the data root " + root + " is not a folder";
    return false;
  }
  // By its absolute name: a destination typed without a folder part has a
  // parent to sync, and one named from inside the root is seen to lie there.
  fs::path to = fs::absolute(dest, ec);
  // Run as root, only through folders that root alone may change (dest_way).
  std::string insecure;
  if (!ec && ::geteuid() == 0) {
    if (std::string why = dest_way(dest, fs::path(to), ways_out(from, to, program, installed), &to, &insecure); !why.empty()) {
      *error = why + "; nothing was made";
      return false;
    }
  } else if (!ec) {
    to = fs::weakly_canonical(to, ec);
  }
  if (ec) {
    *error = "cannot use " + dest + ": " + ec.message();
    return false;
  }
  if (!to.has_filename()) to = to.parent_path();
  auto [a, b] = std::mismatch(from.begin(), from.end(), to.begin(), to.end());
  if (a == from.end()) {
    *error = "the copy " + dest + " cannot lie inside the data root";
    return false;
  }
  const fs::path parent = to.parent_path();
  // An empty folder at the name is replaced by the finished copy (a rename
  // goes over an empty folder in one step), keeping its mode; the top of a
  // mounted file system cannot be, and the copy goes into a folder in it.
  struct stat given {};
  const bool replace_empty = ::lstat(to.c_str(), &given) == 0;
  if (replace_empty) {
    if (!S_ISDIR(given.st_mode) || !fs::is_empty(to, ec)) {
      *error = dest + " exists already: the copy goes into a new folder";
      return false;
    }
    struct stat above {};
    if (::stat(parent.c_str(), &above) == 0 && above.st_dev != given.st_dev) {
      *error = dest + " is where a file system is mounted: name a new folder inside it for the copy";
      return false;
    }
  }
  if (!insecure.empty()) {
    *error = insecure + (replace_empty ? "; " + dest + " is left as it was" : "; nothing was made at " + dest);
    return false;
  }
  bool full = false;
  auto refused = [&](const std::string& why) {
    *error = full ? "no room left at " + dest + " (" + why + ")" : why;
    return false;
  };
  if (std::string why = make_folders(parent, &full); !why.empty()) return refused(why);
  remove_unfinished(to, report);

  Building building;
  const fs::path made = parent / ("." + to.filename().string() + kBuildingTail + std::to_string(::getpid()));
  if (std::string why = building.make(made, &full); !why.empty()) {
    building.remove();
    return refused(why);
  }
  // The copy is the root's owner's, made by root as by the owner: a restore
  // is a move.  Given through the descriptor of the folder made.
  if (std::string why; !give_made(from.string(), building.fd(), &why)) {
    building.remove();
    return refused(why);
  }
  count_change_for_crash();
  // What failed, and removes what the run made.
  auto failed = [&](const std::string& why) {
    building.remove();
    refused(why);
    *error += replace_empty ? "; " + dest + " is left as it was" : "; nothing was made at " + dest;
    return false;
  };

  // The root read and the copy filled.  Run as root on a root another user
  // owns, that is done by a child that acts as that user for good (run_as,
  // file_owner.h): every name of the root, which that user controls, is
  // resolved with that user's rights alone, and so is every name of the
  // copy, which is that user's from its folder down.  Root's rights stay
  // here only for DEST's folder: the folder the copy is built in (made and
  // given above), its mode and its rename to DEST, and the removal of what
  // a failed run made (the folder itself; what it holds is removed as the
  // user).
  Filled filled;
  if (const std::optional<RootOwner> owner = other_owner(from.string())) {
    std::string said, why;
    const uint64_t before = changes_counted();
    if (!run_as(*owner, [&] { return encode(fill(from, made, before)); }, &said, &why)) return failed(why);
    filled = decode(said);
    add_changes_counted(filled.changes);
  } else {
    filled = fill(from, made, changes_counted());
  }
  report->indexed = filled.indexed;
  report->plain = filled.plain;
  report->links = filled.links;
  report->failed = filled.failed;
  if (!filled.why.empty()) {
    full = filled.full;
    return failed(filled.why);
  }
  if (replace_empty && ::fchmod(building.fd(), given.st_mode & 07777) != 0)
    return failed("giving the copy the mode of " + dest + ": " + std::strerror(errno));
  if (::rename(made.c_str(), to.c_str()) != 0) {
    const int err = errno;
    if (err == ENOTEMPTY || err == EEXIST || err == ENOTDIR)
      return failed(dest + " was made meanwhile by another program");
    full = no_room(err);
    return failed("naming the copy " + dest + ": " + std::strerror(err));
  }
  building.renamed();
  count_change_for_crash();
  // The copy's name made lasting: until the parent is synced, a power cut
  // may leave it where it was built.
  if (int err = sync_folder(parent.string()); err != 0) {
    *error = "the copy is at " + dest + ", but flushing its name in " + parent.string() +
             " to disk failed: " + std::strerror(err);
    return false;
  }
  count_change_for_crash();
  return true;
}

}  // namespace ips::files
