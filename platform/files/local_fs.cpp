// Local file-system helpers of the record-file runtime (local_fs.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <string>
#include <unordered_map>

#include "platform/files/local_fs.h"
#include "platform/files/file_owner.h"
#include "platform/files/short_run.h"

namespace ips::files {
namespace {

constexpr size_t kMaxAccessSeen = 4096;  // files whose access a thread remembers

// What access() tells of the file: 1 allowed, 0 refused, -1 gone (the stat
// the caller holds was of a file removed since).
int8_t ask_access(const std::string& path, bool writing) {
  if (::access(path.c_str(), writing ? (R_OK | W_OK) : R_OK) == 0) return 1;
  return errno == ENOENT || errno == ENOTDIR ? -1 : 0;
}

// What the system lets this process do with a file, asked once per thread
// for each file as stat describes it (a change of its owner, mode or inode
// asks again): ask_access's answer, a file gone never kept.
int8_t access_allowed(const std::string& path, const struct stat& st, bool writing) {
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
  // The files a thread asked of lately, each in a slot picked by its inode,
  // point into the map (whose entries stay where they are until it is
  // cleared): found again by one comparison of the path, without hashing it.
  struct Recent {
    const std::string* path = nullptr;
    Seen* seen = nullptr;
  };
  constexpr size_t kRecent = 32;
  thread_local std::array<Recent, kRecent> recent{};
  Recent& r = recent[(static_cast<uint64_t>(st.st_ino) ^ static_cast<uint64_t>(st.st_dev)) % kRecent];
  if (!r.path || *r.path != path) {
    auto it = seen.try_emplace(path).first;
    r = Recent{&it->first, &it->second};
  }
  Seen& s = *r.seen;
  if (s.device != st.st_dev || s.inode != st.st_ino || s.mode != st.st_mode || s.uid != st.st_uid ||
      s.gid != st.st_gid || s.ctime.tv_sec != st.st_ctim.tv_sec || s.ctime.tv_nsec != st.st_ctim.tv_nsec) {
    if (seen.size() > kMaxAccessSeen) {
      seen.clear();
      recent.fill(Recent{});
      return ask_access(path, writing);
    }
    s = Seen{st.st_dev, st.st_ino, st.st_mode, st.st_uid, st.st_gid, st.st_ctim};
  }
  int8_t& known = writing ? s.write : s.read;
  if (known >= 0) return known;
  const int8_t told = ask_access(path, writing);
  if (told >= 0) known = told;
  return told;
}

}  // namespace

Status probe_local(const std::string& path, bool writing, FileIdentity* id, const struct stat* known) {
  struct stat st;
  if (known && known->st_mode == 0) {
    return status::kMissing;  // the name's mapping found nothing there
  } else if (known) {
    st = *known;
  } else if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG) return status::kMissing;
    return errno == EACCES ? status::kNoPermission : status::kPermanent;
  }
  // A folder, a FIFO, a socket or a device is no file to read or write.
  if (!S_ISREG(st.st_mode)) return status::kNoPermission;
  // The permission bits count even for a user whom the system lets through,
  // like the read-only attribute on the system these names come from.
  if ((st.st_mode & 0444) == 0 || (writing && (st.st_mode & 0222) == 0))
    return status::kNoPermission;
  // A stat remembered from a moment ago may be of a file removed since
  // (by another program): gone is missing, not refused.
  const int8_t allowed = access_allowed(path, st, writing);
  if (allowed < 0) return status::kMissing;
  if (allowed == 0) return status::kNoPermission;
  if (id) *id = FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return status::kOk;
}

Status make_parent_folders(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return status::kOk;
  std::string dir = path.substr(0, slash);
  struct stat ds;
  // A file where the folder should be: nothing can be made below it.
  if (::stat(dir.c_str(), &ds) == 0) return S_ISDIR(ds.st_mode) ? status::kOk : status::kPermanent;
  // A folder made stays, whatever becomes of the request that made it: one
  // that runs short moves first (short_run.h).
  if (moves_before_lasting_change()) return status::kMoved;
  for (size_t p = 1; p <= dir.size(); ++p) {
    if (p < dir.size() && dir[p] != '/') continue;
    std::string part = dir.substr(0, p);
    if (::mkdir(part.c_str(), 0775) != 0) {
      if (errno == EEXIST) continue;
      if (errno == ENAMETOOLONG) return status::kMissing;
      return errno == EACCES || errno == EPERM || errno == EROFS ? status::kNoPermission
                                                                  : status::kPermanent;
    }
    // Made: the root's owner's, as everything made in the root.
    std::string why;
    if (!give_made(config().root, part, &why)) return status::kNoPermission;
  }
  return status::kOk;
}

int sync_folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = 0;
  if (::fsync(fd) != 0 && errno != EINVAL) err = errno;
  ::close(fd);
  return err;
}

int sync_parent_folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return sync_folder(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash));
}

}  // namespace ips::files
