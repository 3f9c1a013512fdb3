#include "platform/files/backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/files/close_fold.h"
#include "platform/files/root_lock.h"
#include "platform/files/root_store.h"

namespace ips::files {
namespace fs = std::filesystem;
namespace {

bool ends_with(const std::string& s, const char* tail) {
  size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// An indexed file is an SQLite database: its first 16 bytes say so.
bool is_indexed(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  char head[16] = {};
  in.read(head, sizeof head);
  return in.gcount() == 16 && std::memcmp(head, "SQLite format 3", 16) == 0;
}

bool copy_indexed(const fs::path& from, const fs::path& to, std::string* why) {
  sqlite3* src = nullptr;
  sqlite3* dst = nullptr;
  auto done = [&](bool ok, const std::string& what) {
    if (!ok) *why = what;
    if (src) sqlite3_close_v2(src);
    if (dst) sqlite3_close_v2(dst);
    return ok;
  };
  if (sqlite3_open_v2(from.c_str(), &src, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    return done(false, std::string("opening it: ") + sqlite3_errmsg(src));
  // Another connection like the host's own: it folds nothing in at its
  // close, maps nothing, and reads one snapshot.
  fold_at_close(src, false);
  sqlite3_exec(src, "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
  sqlite3_busy_timeout(src, 10000);
  if (sqlite3_open_v2(to.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    return done(false, std::string("making the copy: ") + sqlite3_errmsg(dst));
  // The copy's commit syncs its journal and the file before it ends.
  sqlite3_exec(dst, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
  if (!b) return done(false, std::string("starting the copy: ") + sqlite3_errmsg(dst));
  int rc;
  // All pages in one step: the copy reads one snapshot of the file; writers
  // of a WAL file go on meanwhile.
  while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(20);
  sqlite3_backup_finish(b);
  if (rc != SQLITE_DONE) return done(false, std::string("copying: ") + sqlite3_errstr(rc));
  // The copy names its files below the root, from a store laid before too.
  if (!store::name_files_below_root(dst, why)) return done(false, *why);
  return done(true, "");
}

// Flushes a copied file, or a folder with the names made in it, to disk:
// "" or why not.
std::string flush_to_disk(const fs::path& p, bool folder) {
  const int fd = ::open(p.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  std::string why;
  if (::fsync(fd) != 0 && !(folder && errno == EINVAL)) why = std::strerror(errno);
  ::close(fd);
  return why;
}

}  // namespace

bool backup_root(const std::string& root, const std::string& dest, BackupReport* report, std::string* error) {
  std::error_code ec;
  fs::path from = fs::weakly_canonical(root, ec);
  if (ec || !fs::is_directory(from)) {
    *error = "the data root " + root + " is not a folder";
    return false;
  }
  // By its absolute name: a destination typed without a folder part has a
  // parent to sync, and one named from inside the root is seen to lie there.
  fs::path to = fs::absolute(dest, ec);
  if (!ec) to = fs::weakly_canonical(to, ec);
  if (ec) {
    *error = "cannot use " + dest + ": " + ec.message();
    return false;
  }
  auto [a, b] = std::mismatch(from.begin(), from.end(), to.begin(), to.end());
  if (a == from.end()) {
    *error = "the copy " + dest + " cannot lie inside the data root";
    return false;
  }
  if (fs::exists(to) && !(fs::is_directory(to) && fs::is_empty(to))) {
    *error = dest + " exists already: the copy goes into a new folder";
    return false;
  }
  fs::create_directories(to, ec);
  if (ec) {
    *error = "cannot make " + dest + ": " + ec.message();
    return false;
  }
  for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path& p = it->path();
    fs::path rel = fs::relative(p, from);
    fs::path target = to / rel;
    std::string name = p.filename().string();
    std::error_code fe;
    if (it->is_directory(fe)) {
      fs::create_directories(target, fe);
      if (fe) report->failed.push_back(rel.string() + ": " + fe.message());
      continue;
    }
    if (!it->is_regular_file(fe)) continue;
    if (name == RootLock::kFileName || ends_with(name, "-wal") || ends_with(name, "-shm") ||
        ends_with(name, "-journal"))
      continue;  // the engine's side files: the copy of the file takes in what they hold
    std::string why;
    // The root's store is known by its name: no descriptor of it is opened
    // outside SQLite (closing one would let go of this process's locks).
    if (name == store::kStoreFile || is_indexed(p)) {
      if (copy_indexed(p, target, &why)) ++report->indexed;
      else report->failed.push_back(rel.string() + ": " + why);
    } else {
      fs::copy_file(p, target, fs::copy_options::overwrite_existing, fe);
      std::string unflushed = fe ? "" : flush_to_disk(target, false);
      if (fe) report->failed.push_back(rel.string() + ": " + fe.message());
      else if (!unflushed.empty()) report->failed.push_back(rel.string() + ": flushing the copy to disk: " + unflushed);
      else ++report->plain;
    }
  }
  if (ec) {
    *error = "cannot read the data root: " + ec.message();
    return false;
  }
  // The copy's names: every folder of it (the indexed copies synced their
  // own bytes as they committed), and the copy's own name in its parent.
  std::vector<fs::path> folders{to};
  for (auto it = fs::recursive_directory_iterator(to, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::error_code fe;
    if (it->is_directory(fe)) folders.push_back(it->path());
  }
  folders.push_back(to.parent_path());
  for (const fs::path& f : folders) {
    std::string why = flush_to_disk(f, true);
    if (!why.empty()) report->failed.push_back(fs::relative(f, to).string() + ": flushing the folder to disk: " + why);
  }
  return true;
}

}  // namespace ips::files
