// Windows names to local paths, and the local file-system helpers.
//
// Programs name their files the way the system did on Windows: drive letters,
// servers and shares, backslashes, any mix of capitals.  Here a name becomes
// a path below the configured root, matching each folder and the file name
// against what exists without regard to case.  Opens happen on every
// request, so what a lookup finds is remembered: whole names that resolved
// to an existing file (by each worker thread for itself, so that opens on
// many threads share no lock), and the listing of each folder that had to be
// searched (trusted until the folder changes).  A remembered name is used
// only while its file exists; what stat told of it is used again, without
// asking, for a second at most and while nothing was made or removed under
// the path, by the runtime of any process of the user or by other means
// that were noted (file_stamps.h).
#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/files/file_stamps.h"
#include "platform/files/local_fs.h"
#include "platform/files/record_file.h"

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

struct Folder {
  timespec mtime{};
  ino_t inode = 0;
  bool trusted = false;                                  // the listing may be reused
  std::unordered_map<std::string, std::string> by_case;  // lower-case name -> name on disk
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
};

class ThreadNames {
 public:
  KnownName* lookup(std::string_view windows) {
    check_generation();
    auto it = names_.find(windows);
    return it == names_.end() ? nullptr : &it->second;
  }

  void remember(std::string_view windows, const std::string& local) {
    check_generation();
    if (names_.size() >= kMaxNames) names_.clear();
    KnownName k;
    k.local = local;
    k.stamp = NameStamp(local);
    names_.insert_or_assign(std::string(windows), std::move(k));
  }

  void forget(std::string_view windows) {
    auto it = names_.find(windows);
    if (it != names_.end()) names_.erase(it);
  }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  void check_generation() {
    uint64_t g = g_generation.load(std::memory_order_acquire);
    if (g != generation_) {
      names_.clear();
      generation_ = g;
    }
  }
  uint64_t generation_ = 0;
  std::unordered_map<std::string, KnownName, Hash, std::equal_to<>> names_;
};

ThreadNames& thread_names() {
  thread_local ThreadNames names;
  return names;
}

class NameCache {
 public:
  // The name in folder `dir` that equals `piece` but for case, if any.
  bool find_case(const std::string& dir, const std::string& piece, std::string* actual) {
    struct stat ds;
    if (::stat(dir.c_str(), &ds) != 0 || !S_ISDIR(ds.st_mode)) return false;
    std::string key = lowered(piece);
    {
      std::shared_lock l(m_);
      auto it = folders_.find(dir);
      if (it != folders_.end() && it->second.trusted && it->second.inode == ds.st_ino &&
          it->second.mtime.tv_sec == ds.st_mtim.tv_sec &&
          it->second.mtime.tv_nsec == ds.st_mtim.tv_nsec) {
        auto f = it->second.by_case.find(key);
        if (f == it->second.by_case.end()) return false;
        *actual = f->second;
        return true;
      }
    }
    Folder folder;
    folder.mtime = ds.st_mtim;
    folder.inode = ds.st_ino;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      auto [it, fresh] = folder.by_case.emplace(lowered(name), name);
      if (!fresh && name < it->second) it->second = name;  // the same choice every time
    }
    ::closedir(d);
    // A folder changed in the same clock tick as the listing may change again
    // without its time moving: such a listing is used once and not kept.
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    double age = static_cast<double>(now.tv_sec - ds.st_mtim.tv_sec) +
                 static_cast<double>(now.tv_nsec - ds.st_mtim.tv_nsec) / 1e9;
    folder.trusted = age > 0.05;
    bool found = false;
    auto f = folder.by_case.find(key);
    if (f != folder.by_case.end()) {
      *actual = f->second;
      found = true;
    }
    std::unique_lock l(m_);
    if (folders_.size() >= kMaxFolders) folders_.clear();
    folders_[dir] = std::move(folder);
    return found;
  }

  void clear() {
    std::unique_lock l(m_);
    folders_.clear();
    g_generation.fetch_add(1, std::memory_order_acq_rel);
  }

 private:
  std::shared_mutex m_;
  std::unordered_map<std::string, Folder> folders_;
};

NameCache& cache() {
  static NameCache* c = new NameCache;  // lives as long as the process
  return *c;
}

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Splits a Windows name into the pieces below the root: the drive (or the
// server and the share) and the folders and file name under it, with "."
// dropped and ".." applied.  False when ".." climbs above the drive or
// share, when the server or share is "." or "..", when a piece is longer
// than a file name may be, or when there is nothing to name.
bool split_name(std::string_view name, std::vector<std::string>* pieces) {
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

// What the system lets this process do with a file, asked once per thread
// for each file as stat describes it (a change of its owner, mode or inode
// asks again).
bool access_allowed(const std::string& path, const struct stat& st, bool writing) {
  struct Seen {
    dev_t device;
    ino_t inode;
    mode_t mode;
    uid_t uid;
    gid_t gid;
    timespec ctime;
    int8_t read = -1, write = -1;  // -1 not asked, 0 refused, 1 allowed
  };
  thread_local std::unordered_map<std::string, Seen> seen;
  Seen& s = seen[path];
  if (s.device != st.st_dev || s.inode != st.st_ino || s.mode != st.st_mode || s.uid != st.st_uid ||
      s.gid != st.st_gid || s.ctime.tv_sec != st.st_ctim.tv_sec || s.ctime.tv_nsec != st.st_ctim.tv_nsec) {
    if (seen.size() > kMaxNames) {
      seen.clear();
      return ::access(path.c_str(), writing ? (R_OK | W_OK) : R_OK) == 0;
    }
    s = Seen{st.st_dev, st.st_ino, st.st_mode, st.st_uid, st.st_gid, st.st_ctim};
  }
  int8_t& known = writing ? s.write : s.read;
  if (known < 0) known = ::access(path.c_str(), writing ? (R_OK | W_OK) : R_OK) == 0 ? 1 : 0;
  return known == 1;
}

}  // namespace

bool map_windows_name(std::string_view windows_name, std::string* local) {
  return map_windows_name_stat(windows_name, local, nullptr, nullptr);
}

bool map_windows_name_stat(std::string_view windows_name, std::string* local, struct stat* found,
                           bool* have_found) {
  if (have_found) *have_found = false;
  while (!windows_name.empty() && (windows_name.back() == ' ' || windows_name.back() == '\0'))
    windows_name.remove_suffix(1);
  const std::string& root = config().root;
  if (windows_name.empty() || root.empty()) return false;
  // The system would cut the name at a NUL and open another file: no name.
  if (windows_name.find('\0') != std::string_view::npos) return false;
  ThreadNames& names = thread_names();
  if (KnownName* known = names.lookup(windows_name)) {
    struct stat st;
    if (known->look(&st)) {
      if (found) *found = st;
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
  bool found_all = true;
  for (const std::string& piece : pieces) {
    std::string candidate = path + "/" + piece;
    if (found_all && !exists(candidate)) {
      std::string actual;
      if (cache().find_case(path, piece, &actual)) {
        candidate = path + "/" + actual;
      } else {
        found_all = false;  // this piece and those below it keep their spelling
      }
    }
    path = std::move(candidate);
  }
  if (found_all) names.remember(key, path);
  *local = std::move(path);
  return true;
}

void clear_name_cache() { cache().clear(); }

Status probe_local(const std::string& path, bool writing, FileIdentity* id, const struct stat* known) {
  struct stat st;
  if (known) {
    st = *known;
  } else if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG) return status::kMissing;
    return errno == EACCES ? status::kNoPermission : status::kPermanent;
  }
  if (S_ISDIR(st.st_mode)) return status::kNoPermission;
  // The permission bits count even for a user whom the system lets through,
  // like the read-only attribute on the system these names come from.
  if ((st.st_mode & 0444) == 0 || (writing && (st.st_mode & 0222) == 0))
    return status::kNoPermission;
  if (!access_allowed(path, st, writing)) return status::kNoPermission;
  if (id) *id = FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return status::kOk;
}

Status make_parent_folders(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return status::kOk;
  std::string dir = path.substr(0, slash);
  if (exists(dir)) return status::kOk;
  for (size_t p = 1; p <= dir.size(); ++p) {
    if (p < dir.size() && dir[p] != '/') continue;
    std::string part = dir.substr(0, p);
    if (::mkdir(part.c_str(), 0775) != 0 && errno != EEXIST) {
      if (errno == ENAMETOOLONG) return status::kMissing;
      return errno == EACCES || errno == EPERM || errno == EROFS ? status::kNoPermission
                                                                  : status::kPermanent;
    }
  }
  return status::kOk;
}

}  // namespace ips::files
