// Windows names to local paths (windows_name.h).
//
// Programs name their files the way the system did on Windows: drive letters,
// servers and shares, backslashes, any mix of capitals.  Here a name becomes
// a path below the configured root, matching each folder and the file name
// against what exists without regard to case.  Opens happen on every
// request, so what a lookup finds is remembered: whole names that resolved
// to an existing file (by each worker thread for itself, so that opens on
// many threads share no lock), and the listing of each folder that had to be
// searched (trusted until the folder changes).  A remembered name is used
// only while its file exists, or while the folder of a name whose file was
// not there shows no change; what stat told of a file is used again, without
// asking, for a second at most and while nothing was made or removed under
// the path, by the runtime of any process of the user or by other means
// that were noted (file_stamps.h).
#include <dirent.h>
#include <sys/inotify.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/files/file_stamps.h"
#include "platform/files/windows_name.h"

namespace ips::files {
namespace {

constexpr size_t kMaxNames = 4096;    // whole names remembered by a thread
constexpr size_t kMaxFolders = 4096;  // folder listings remembered

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(const std::string& s) {
  std::string r(s);
  for (char& c : r) c = lower(c);
  return r;
}

bool is_sep(char c) { return c == '\\' || c == '/'; }

// The listing of a folder: its names by their lower-case form (two names
// that differ only in case are both kept; the smaller is the one taken, the
// same choice every time).
struct Folder {
  timespec mtime{};
  ino_t inode = 0;
  bool trusted = false;  // the listing may be reused
  int watch = -1;        // the folder's change watch: its listing follows every change
  uint64_t outside = 0;  // the outside-changes word when it was listed
  std::unordered_map<std::string, std::vector<std::string>> by_case;

  void add(const std::string& name) {
    std::vector<std::string>& names = by_case[lowered(name)];
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  void remove(const std::string& name) {
    auto it = by_case.find(lowered(name));
    if (it == by_case.end()) return;
    std::erase(it->second, name);
    if (it->second.empty()) by_case.erase(it);
  }
  bool find(const std::string& key, std::string* actual) const {
    auto it = by_case.find(key);
    if (it == by_case.end()) return false;
    *actual = *std::min_element(it->second.begin(), it->second.end());
    return true;
  }
};

// Bumped by clear_name_cache: a thread's remembered names of an older
// generation are dropped at its next lookup.
std::atomic<uint64_t> g_generation{0};

constexpr int64_t kStatTrustNs = 1'000'000'000;  // what stat told is used again this long

int64_t coarse_now_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// A remembered name: its path, and what stat told of it, when, under which
// words.
struct KnownName {
  std::string local;
  std::string tail;  // of a name mapped by its folder alone: "/" and the file name
  NameStamp stamp;
  bool told = false;
  struct stat st {};
  int64_t told_ns = 0;
  uint64_t word = 0, outside = 0;

  // stat of the path: what it told a moment ago while that still holds.
  bool look(struct stat* out) {
    const int64_t now = coarse_now_ns();
    if (told && stamp.live() && now - told_ns < kStatTrustNs && stamp.now() == word &&
        outside_changes() == outside) {
      *out = st;
      return true;
    }
    // The words are taken before stat asks: a change after them moves them.
    const uint64_t w = stamp.now(), o = outside_changes();
    told = ::stat(local.c_str(), &st) == 0;
    if (!told) return false;
    told_ns = now;
    word = w;
    outside = o;
    *out = st;
    return true;
  }

  // A name whose file was not there when it was looked up (every indexed
  // file of the root's store, a file not made yet): its folder, as stat
  // told of it just before the file was looked for.  Nothing is made in a
  // folder, renamed into it or removed from it without moving its
  // modification time, so that the file is still not there while the folder
  // shows the same time (one taken a clock tick or more after the folder
  // last changed: a change within the tick could leave the time as it was).
  bool absent = false;
  std::string folder;
  struct stat folder_st {};

  bool still_absent() const {
    struct stat ds;
    return outside_changes() == outside && ::stat(folder.c_str(), &ds) == 0 && ds.st_ino == folder_st.st_ino &&
           ds.st_dev == folder_st.st_dev && ds.st_mtim.tv_sec == folder_st.st_mtim.tv_sec &&
           ds.st_mtim.tv_nsec == folder_st.st_mtim.tv_nsec;
  }
};

// Whether a folder's modification time is old enough that a change now
// would move it: older than a clock tick of the file system's times (a
// time of whole seconds may come from one that keeps no finer times).
bool settled(const struct stat& ds) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t age_ns = (static_cast<int64_t>(now.tv_sec) - ds.st_mtim.tv_sec) * 1'000'000'000 +
                         (now.tv_nsec - ds.st_mtim.tv_nsec);
  return age_ns > (ds.st_mtim.tv_nsec == 0 ? 2'000'000'000 : 50'000'000);
}

class ThreadNames {
 public:
  KnownName* lookup(std::string_view windows) {
    check_generation();
    Recent& r = recent_[recent_slot(windows)];
    if (r.name && *r.name == windows) return r.known;
    auto it = names_.find(windows);
    if (it == names_.end()) return nullptr;
    r = Recent{&it->first, &it->second};
    return &it->second;
  }

  void remember(std::string_view windows, const std::string& local, std::string tail = {}) {
    KnownName k;
    k.local = local;
    k.tail = std::move(tail);
    k.stamp = NameStamp(local);
    keep(windows, std::move(k));
  }

  // A name whose file is not there, below folder `folder` as `folder_st`
  // tells of it (taken before the file was looked for, `outside` with it).
  void remember_absent(std::string_view windows, const std::string& local, const std::string& folder,
                       const struct stat& folder_st, uint64_t outside) {
    KnownName k;
    k.local = local;
    k.absent = true;
    k.folder = folder;
    k.folder_st = folder_st;
    k.outside = outside;
    keep(windows, std::move(k));
  }

  void forget(std::string_view windows) {
    auto it = names_.find(windows);
    if (it == names_.end()) return;
    for (Recent& r : recent_)
      if (r.known == &it->second) r = Recent{};
    names_.erase(it);
  }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  void check_generation() {
    // Names cleared, or the user's table of words mapped anew.
    uint64_t g = g_generation.load(std::memory_order_acquire) + (stamp_table_generation() << 40);
    if (g != generation_) {
      clear();
      generation_ = g;
    }
  }
  void keep(std::string_view windows, KnownName k) {
    check_generation();
    if (names_.size() >= kMaxNames) clear();
    names_.insert_or_assign(std::string(windows), std::move(k));
  }
  void clear() {
    names_.clear();
    recent_.fill(Recent{});
  }
  // The names a thread opened lately, each in a slot picked by its length
  // and last bytes, point into the map (whose entries stay where they are
  // until erased): a request opens a few files again and again, and finds
  // each by one comparison instead of hashing its whole name.
  struct Recent {
    const std::string* name = nullptr;
    KnownName* known = nullptr;
  };
  static constexpr size_t kRecent = 32;
  static size_t recent_slot(std::string_view w) {
    // Names share their folders and extension: the sixteen bytes before
    // the end tell them apart.
    uint64_t tail = 0, before = 0;
    const size_t n = w.size();
    std::memcpy(&tail, w.data() + (n > 8 ? n - 8 : 0), std::min<size_t>(n, 8));
    if (n > 8) std::memcpy(&before, w.data() + (n > 16 ? n - 16 : 0), std::min<size_t>(n - 8, 8));
    uint64_t mixed = (tail ^ (before << 29 | before >> 35) ^ (n * 0x9E3779B97F4A7C15ull)) * 0xFF51AFD7ED558CCDull;
    mixed ^= mixed >> 32;
    return static_cast<size_t>(mixed) % kRecent;
  }
  uint64_t generation_ = 0;
  std::unordered_map<std::string, KnownName, Hash, std::equal_to<>> names_;
  std::array<Recent, kRecent> recent_{};
};

ThreadNames& thread_names() {
  thread_local ThreadNames names;
  return names;
}

// The folders searched for a name's spelling.  A folder's listing is kept
// while the system's change watch on it (inotify) reports each name made,
// removed or renamed there, by this process or any other, and the listing
// is amended from those reports: making files one after another in a
// growing folder costs no new listing each time.  Where no watch can be had
// (the system's limit reached, a file system without it), a listing is kept
// while the folder's modification time stays as it was, and one taken in
// the clock tick of the folder's last change is used once only.
class NameCache {
 public:
  // The name in folder `dir` that equals `piece` but for case, if any.
  bool find_case(const std::string& dir, const std::string& piece, std::string* actual) {
    struct stat ds;
    if (::stat(dir.c_str(), &ds) != 0 || !S_ISDIR(ds.st_mode)) return false;
    const std::string key = lowered(piece);
    const uint64_t outside = outside_changes();
    {
      std::unique_lock l(m_);
      take_reports();
      auto it = folders_.find(dir);
      if (it != folders_.end() && current(it->second, ds, outside)) return it->second.find(key, actual);
      if (it != folders_.end()) drop(it);
    }
    // A fresh listing.  The watch is set before the folder is read, so that
    // a change while it is read is reported and applied afterwards (applying
    // a report that the listing already shows changes nothing).
    Folder folder;
    folder.mtime = ds.st_mtim;
    folder.inode = ds.st_ino;
    folder.outside = outside;
    folder.watch = watch(dir);
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
      std::unique_lock l(m_);
      unwatch(folder.watch, dir);
      return false;
    }
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      folder.add(name);
    }
    ::closedir(d);
    listings_.fetch_add(1, std::memory_order_relaxed);
    if (folder.watch >= 0) {
      folder.trusted = true;
    } else {
      // A folder changed in the same clock tick as the listing may change
      // again without its time moving: such a listing is used once and not
      // kept.
      timespec now;
      clock_gettime(CLOCK_REALTIME, &now);
      double age = static_cast<double>(now.tv_sec - ds.st_mtim.tv_sec) +
                   static_cast<double>(now.tv_nsec - ds.st_mtim.tv_nsec) / 1e9;
      folder.trusted = age > 0.05;
    }
    std::unique_lock l(m_);
    if (folders_.size() >= kMaxFolders) forget_all();
    auto old = folders_.find(dir);  // listed meanwhile by another thread
    if (old != folders_.end()) drop(old);
    if (folder.watch >= 0 && !watching(folder.watch, dir, &folder)) folder.watch = -1, folder.trusted = false;
    const bool found = folder.find(key, actual);
    if (folder.watch >= 0) watched_[folder.watch].push_back(dir);
    folders_.emplace(dir, std::move(folder));
    return found;
  }

  void clear() {
    std::unique_lock l(m_);
    forget_all();
    g_generation.fetch_add(1, std::memory_order_acq_rel);
  }

  uint64_t listings() const { return listings_.load(std::memory_order_relaxed); }

 private:
  using Folders = std::unordered_map<std::string, Folder>;

  bool current(const Folder& f, const struct stat& ds, uint64_t outside) const {
    if (!f.trusted || f.inode != ds.st_ino) return false;
    if (f.watch >= 0) return f.outside == outside;
    return f.mtime.tv_sec == ds.st_mtim.tv_sec && f.mtime.tv_nsec == ds.st_mtim.tv_nsec;
  }

  // The watch's descriptor for `dir` (-1: none to be had).  The descriptor
  // of a folder already watched under another path is the same one.
  int watch(const std::string& dir) {
    std::unique_lock l(m_);
    if (!open_watches()) return -1;
    int wd = ::inotify_add_watch(fd_, dir.c_str(),
                                 IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                     IN_MOVE_SELF | IN_ONLYDIR);
    if (wd >= 0) pending_[wd].dirs.push_back(dir);
    return wd;
  }

  // Whether the watch set for `dir` by watch() still stands (its folder was
  // neither removed nor moved, nor reports lost, since); if so, what was
  // reported since it was set is applied to the listing taken under it.
  bool watching(int wd, const std::string& dir, Folder* listing) {
    take_reports();
    auto it = pending_.find(wd);
    if (it == pending_.end()) return false;
    auto p = std::find(it->second.dirs.begin(), it->second.dirs.end(), dir);
    if (p == it->second.dirs.end()) return false;
    if (listing)
      for (const auto& [mask, name] : it->second.reports) change(*listing, mask, name);
    it->second.dirs.erase(p);
    if (it->second.dirs.empty()) pending_.erase(it);
    return true;
  }

  void unwatch(int wd, const std::string& dir) {
    if (wd < 0) return;
    if (watching(wd, dir, nullptr) && !watched_.count(wd) && !pending_.count(wd)) ::inotify_rm_watch(fd_, wd);
  }

  bool open_watches() {
    const pid_t pid = ::getpid();
    if (fd_ >= 0 && pid_ == pid) return true;
    if (fd_ >= 0) forget_all();  // a copy of another process's watches: its reports are not all ours
    if (no_watches_) return false;
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
      no_watches_ = true;
      return false;
    }
    pid_ = pid;
    return true;
  }

  // Applies every report the system has for the watched folders.
  void take_reports() {
    if (fd_ < 0) return;
    if (pid_ != ::getpid()) {
      open_watches();
      return;
    }
    alignas(inotify_event) char buf[16384];
    for (;;) {
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return;
      if (n <= 0) {  // reports that cannot be read: no listing is kept on them
        forget_all();
        return;
      }
      for (ssize_t at = 0; at < n;) {
        const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
        apply(*ev);
      }
    }
  }

  void apply(const inotify_event& ev) {
    if (ev.mask & IN_Q_OVERFLOW) {  // reports were lost
      forget_all();
      return;
    }
    if (ev.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
      // The folder is gone from where it was listed: its listings go.
      if (auto w = watched_.find(ev.wd); w != watched_.end()) {
        for (const std::string& dir : w->second) folders_.erase(dir);
        watched_.erase(w);
      }
      pending_.erase(ev.wd);
      if (!(ev.mask & IN_IGNORED)) ::inotify_rm_watch(fd_, ev.wd);
      return;
    }
    if (ev.len == 0) return;
    const std::string name(ev.name);
    if (auto p = pending_.find(ev.wd); p != pending_.end()) p->second.reports.emplace_back(ev.mask, name);
    auto w = watched_.find(ev.wd);
    if (w == watched_.end()) return;
    for (const std::string& dir : w->second) {
      auto f = folders_.find(dir);
      if (f != folders_.end()) change(f->second, ev.mask, name);
    }
  }

  static void change(Folder& f, uint32_t mask, const std::string& name) {
    if (mask & (IN_CREATE | IN_MOVED_TO)) f.add(name);
    if (mask & (IN_DELETE | IN_MOVED_FROM)) f.remove(name);
  }

  // Drops a folder's listing and, when no other path shares it, its watch.
  void drop(Folders::iterator it) {
    const int wd = it->second.watch;
    const std::string dir = it->first;
    folders_.erase(it);
    if (wd < 0) return;
    auto w = watched_.find(wd);
    if (w == watched_.end()) return;
    std::erase(w->second, dir);
    if (w->second.empty()) {
      watched_.erase(w);
      if (!pending_.count(wd)) ::inotify_rm_watch(fd_, wd);
    }
  }

  void forget_all() {
    folders_.clear();
    watched_.clear();
    pending_.clear();
    if (fd_ >= 0) ::close(fd_);  // its watches go with it
    fd_ = -1;
  }

  std::mutex m_;
  Folders folders_;
  std::unordered_map<int, std::vector<std::string>> watched_;  // watch -> the folders it keeps
  // Watches set for listings under way: their folders, and what was reported
  // since (applied in order to a listing taken meanwhile, it leaves each name
  // as its last report says).
  struct Pending {
    std::vector<std::string> dirs;
    std::vector<std::pair<uint32_t, std::string>> reports;
  };
  std::unordered_map<int, Pending> pending_;
  int fd_ = -1;
  pid_t pid_ = 0;
  bool no_watches_ = false;
  std::atomic<uint64_t> listings_{0};
};

// The folder names are mapped under.
std::string& name_root() {
  static std::string* r = new std::string;  // set by configure, read by every open
  return *r;
}

NameCache& cache() {
  static NameCache* c = new NameCache;  // lives as long as the process
  return *c;
}

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The first control character of a name (a newline, a tab, ...), or 0:
// Windows takes none in a file's name, and a listing of names one a line,
// fields between tabs, would break on it.
char control_character(std::string_view name) {
  for (char c : name)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\0') || c == '\x7f') return c;
  return 0;
}

// Splits a Windows name into the pieces below the root: the drive (or the
// server and the share) and the folders and file name under it, with "."
// dropped and ".." applied.  False when ".." climbs above the drive or
// share, when the server or share is "." or "..", when a piece is longer
// than a file name may be, when the name holds a control character, or
// when there is nothing to name.
bool split_name(std::string_view name, std::vector<std::string>* pieces) {
  if (control_character(name)) return false;
  size_t i = 0, n = name.size();
  size_t base = 0;  // pieces that ".." may not remove
  auto next_piece = [&](std::string* out) {
    while (i < n && is_sep(name[i])) ++i;
    size_t b = i;
    while (i < n && !is_sep(name[i])) ++i;
    *out = std::string(name.substr(b, i - b));
    return !out->empty();
  };
  auto too_long = [](const std::string& piece) { return piece.size() > NAME_MAX; };
  if (n >= 2 && is_sep(name[0]) && is_sep(name[1])) {
    std::string server, share;
    if (!next_piece(&server) || !next_piece(&share)) return false;
    if (server == "." || server == ".." || share == "." || share == "..") return false;
    if (too_long(server) || too_long(share)) return false;
    pieces->push_back(server);
    pieces->push_back(share);
    base = 2;
  } else if (n >= 2 && name[1] == ':' &&
             ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    char drive = name[0] >= 'a' ? static_cast<char>(name[0] - 'a' + 'A') : name[0];
    pieces->push_back(std::string(1, drive));
    base = 1;
    i = 2;
  } else {
    pieces->push_back("C");
    base = 1;
  }
  std::string piece;
  while (i < n) {
    if (!next_piece(&piece)) break;
    if (piece == ".") continue;
    if (piece == "..") {
      if (pieces->size() <= base) return false;
      pieces->pop_back();
      continue;
    }
    if (too_long(piece)) return false;
    pieces->push_back(piece);
  }
  return true;
}

}  // namespace

bool map_windows_name(std::string_view windows_name, std::string* local) {
  return map_windows_name_stat(windows_name, local, nullptr, nullptr);
}

namespace {

// The mapping.  `folder_only`: the folders alone are matched against the
// disk, the file name keeps its spelling.
bool map_name(std::string_view windows_name, std::string* local, struct stat* found, bool* have_found,
              bool folder_only) {
  if (have_found) *have_found = false;
  // A name field is wide and mostly blank at its end: eight blanks at a
  // time, then the last blanks and NULs one by one.
  static constexpr char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  while (windows_name.size() >= 8 && std::memcmp(windows_name.data() + windows_name.size() - 8, kBlanks, 8) == 0)
    windows_name.remove_suffix(8);
  while (!windows_name.empty() && (windows_name.back() == ' ' || windows_name.back() == '\0'))
    windows_name.remove_suffix(1);
  const std::string& root = name_root();
  if (windows_name.empty() || root.empty()) return false;
  // The system would cut the name at a NUL and open another file: no name.
  if (windows_name.find('\0') != std::string_view::npos) return false;
  ThreadNames& names = thread_names();
  // A name mapped by its folders alone is remembered as its folder (under a
  // key of its own) and the file name as spelled.
  // (The key is built in the thread's own room: an open looks its name up
  // this way each time.)
  thread_local std::string tl_folder_key;
  std::string& folder_key = tl_folder_key;
  folder_key.clear();
  if (folder_only) {
    folder_key.append(1, '\x02').append(windows_name);
    if (KnownName* known = names.lookup(folder_key)) {
      struct stat st;
      if (known->look(&st) && S_ISDIR(st.st_mode)) {
        local->reserve(known->local.size() + known->tail.size());
        local->assign(known->local).append(known->tail);
        return true;
      }
      names.forget(folder_key);
    }
  } else if (KnownName* known = names.lookup(windows_name)) {
    struct stat st {};
    if (known->absent ? known->still_absent() : known->look(&st)) {
      if (found) *found = st;  // st_mode 0 when nothing is there
      if (have_found) *have_found = true;
      *local = known->local;
      return true;
    }
    names.forget(windows_name);
  }
  const std::string key(windows_name);
  std::string path;
  std::vector<std::string> pieces;
  if (!split_name(windows_name, &pieces)) return false;
  path = root;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Each folder on the way is remembered as a name of its own (under a key
  // no Windows name has): a name whose file is not on disk, as every
  // indexed file of the root's store, or whose folder is not there yet, then
  // costs a look at the deepest folder known and at what follows it, not a
  // stat of each folder on the way.
  std::vector<std::string> folder_keys(pieces.size() > 0 ? pieces.size() - 1 : 0);
  for (size_t i = 0; i < folder_keys.size(); ++i)
    folder_keys[i] = (i == 0 ? std::string("\x01") : folder_keys[i - 1]) + pieces[i] + '/';
  size_t first = 0;
  for (size_t i = folder_keys.size(); i-- > 0;) {
    KnownName* folder = names.lookup(folder_keys[i]);
    if (!folder) continue;
    struct stat st;
    if (folder->look(&st) && S_ISDIR(st.st_mode)) {
      path = folder->local;
      first = i + 1;
      break;
    }
    names.forget(folder_keys[i]);
  }
  bool found_all = true;
  std::string folder;  // the file's folder, when the file alone is not there
  struct stat folder_st {};
  uint64_t outside = 0;
  for (size_t i = first; i < pieces.size(); ++i) {
    const std::string& piece = pieces[i];
    std::string candidate = path + "/" + piece;
    const bool leaf = i + 1 == pieces.size();
    if (folder_only && leaf) {
      if (found_all && i > 0) names.remember(folder_key, path, "/" + piece);
      *local = std::move(candidate);
      return true;
    }
    if (found_all && leaf) {
      outside = outside_changes();
      if (::stat(path.c_str(), &folder_st) == 0 && S_ISDIR(folder_st.st_mode) && settled(folder_st)) folder = path;
    }
    if (found_all && !exists(candidate)) {
      std::string actual;
      if (cache().find_case(path, piece, &actual)) {
        candidate = path + "/" + actual;
      } else {
        found_all = false;  // this piece and those below it keep their spelling
        if (!leaf) folder.clear();
      }
    }
    path = std::move(candidate);
    if (found_all && i < folder_keys.size()) names.remember(folder_keys[i], path);
  }
  if (found_all) names.remember(key, path);
  else if (!folder.empty()) names.remember_absent(key, path, folder, folder_st, outside);
  *local = std::move(path);
  return true;
}

}  // namespace

bool map_windows_name_stat(std::string_view windows_name, std::string* local, struct stat* found,
                           bool* have_found) {
  return map_name(windows_name, local, found, have_found, false);
}

bool map_windows_name_folders(std::string_view windows_name, std::string* local) {
  return map_name(windows_name, local, nullptr, nullptr, true);
}

namespace {
// Why the name (its padding cut) may not be mapped at all, "" when it may.
std::string refused_name(std::string_view windows_name) {
  if (windows_name.empty()) return "it is empty";
  if (windows_name.find('\0') != std::string_view::npos) return "it holds a NUL";
  if (const char c = control_character(windows_name)) {
    if (c == '\n') return "it holds a newline";
    if (c == '\r') return "it holds a carriage return";
    if (c == '\t') return "it holds a tab";
    return "it holds a control character";
  }
  std::vector<std::string> pieces;
  if (!split_name(windows_name, &pieces)) return "it names no file below the data root";
  return "";
}

std::string_view unpadded(std::string_view windows_name) {
  while (!windows_name.empty() && (windows_name.back() == ' ' || windows_name.back() == '\0'))
    windows_name.remove_suffix(1);
  return windows_name;
}
}  // namespace

std::string refused_file_name(std::string_view windows_name) {
  windows_name = unpadded(windows_name);
  std::string why = refused_name(windows_name);
  if (!why.empty()) return why;
  if (is_sep(windows_name.back())) return "it is a folder's name (it ends in \\)";
  std::string local;
  if (!map_windows_name(windows_name, &local)) return "it names no file below the data root";
  struct stat st;
  if (::stat(local.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "it is a folder's name";
  return "";
}

std::string refused_folder_name(std::string_view windows_name) { return refused_name(unpadded(windows_name)); }

void set_name_root(std::string_view root) {
  name_root().assign(root);
  cache().clear();
}

void clear_name_cache() { cache().clear(); }

uint64_t folder_listings_read() { return cache().listings(); }

}  // namespace ips::files
