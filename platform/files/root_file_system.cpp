// Where a data root may lie (root_file_system.h).
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/root_file_system.h"

#include "platform/files/file_stamps.h"
#include "platform/files/root_lock.h"
#include "platform/files/store_file.h"

namespace ips::files {
namespace {

// Magic numbers that linux/magic.h does not hold: each file system's own
// (Lustre's lustre_user.h, GFS2's gfs2_ondisk.h; GPFS answers "GPFS").
constexpr uint32_t kLustreMagic = 0x0BD00BD0;
constexpr uint32_t kGfs2Magic = 0x01161970;
constexpr uint32_t kGpfsMagic = 0x47504653;

// The folder above `path` ("." above a bare name, "/" above "/").
std::string parent_of(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Links followed from a name of the root's own files at most: as many as
// the kernel follows in one open (MAXSYMLINKS), the links of folders on the
// way counted with the rest, past which a program's open of the name fails
// (ELOOP).
constexpr int kMostLinks = 40;

// What file_system_of_file found: the file system of the file (kThere);
// a chain of links longer than kMostLinks; or nothing to judge, since a
// look on the way failed otherwise (no right to pass a folder, a name on
// the way that is not a folder, a mount whose daemon is gone), which the
// program's own open of the name fails on too and names.
enum class Lies { kThere, kTooManyLinks, kUnseen };

// The names of `path` from its last to its first, as a stack: the next
// one to walk at the back.
void push_names(const std::string& path, std::vector<std::string>* left) {
  size_t end = path.size();
  while (end > 0) {
    const size_t slash = path.rfind('/', end - 1);
    const size_t from = slash == std::string::npos ? 0 : slash + 1;
    if (end > from) left->push_back(path.substr(from, end - from));
    if (slash == std::string::npos) break;
    end = slash;
  }
}

// The file system of the file that a program opens, or makes, at `path`,
// the name walked as the kernel walks it: each name below the folders
// walked so far looked at (lstat), and each link met, a folder's on the
// way as one at the last name, followed (its target read against the
// folder of the link) and counted, so that a chain refused is one the
// kernel refuses; a last name that is not there by the folder the file
// would be made in, or the nearest one above it that is there.  Looks only
// (lstat, readlink, statfs).
Lies file_system_of_file(const std::string& path, struct statfs* at) {
  // The folders walked, with no link among them ("" for "/").
  std::string walked;
  if (path.empty() || path[0] != '/') {
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return Lies::kUnseen;
    walked = std::string(cwd) == "/" ? "" : cwd;
  }
  auto file_system = [&](const std::string& folder) {
    return ::statfs(folder.empty() ? "/" : folder.c_str(), at) == 0 ? Lies::kThere : Lies::kUnseen;
  };
  std::vector<std::string> left;
  push_names(path, &left);
  // Each link, and each look again at a name changed between two looks.
  int links = 0;
  while (!left.empty()) {
    const std::string name = std::move(left.back());
    left.pop_back();
    if (name == ".") continue;
    if (name == "..") {
      walked = walked.empty() ? "" : parent_of(walked);
      if (walked == "/") walked.clear();
      continue;
    }
    const std::string here = walked + "/" + name;
    struct stat ls;
    if (::lstat(here.c_str(), &ls) != 0) {
      if (errno == ELOOP) return Lies::kTooManyLinks;  // a folder walked was made a link meanwhile
      if (errno != ENOENT) return Lies::kUnseen;
      return file_system(walked);  // made there, or below a folder not made yet
    }
    if (S_ISLNK(ls.st_mode)) {
      if (++links > kMostLinks) return Lies::kTooManyLinks;
      char target[PATH_MAX];
      const ssize_t n = ::readlink(here.c_str(), target, sizeof target);
      if (n < 0 && (errno == ENOENT || errno == EINVAL)) {  // replaced since the lstat
        left.push_back(name);
        continue;
      }
      if (n <= 0 || static_cast<size_t>(n) == sizeof target) return Lies::kUnseen;
      if (target[0] == '/') walked.clear();
      push_names(std::string(target, static_cast<size_t>(n)), &left);
      continue;
    }
    if (left.empty()) {
      if (::statfs(here.c_str(), at) == 0) return Lies::kThere;
      if (errno == ELOOP) return Lies::kTooManyLinks;
      if (errno != ENOENT || ++links > kMostLinks) return Lies::kUnseen;
      left.push_back(name);  // removed since the lstat: looked at again, as missing
      continue;
    }
    if (!S_ISDIR(ls.st_mode)) return Lies::kUnseen;
    walked = here;
  }
  return file_system(walked);
}

}  // namespace

// scripts/local-root.sh holds the same list for the Makefile, which looks
// before it builds these programs (a unit test holds the two together).
constexpr SharedFileSystem kShared[] = {
    {NFS_SUPER_MAGIC, "an NFS share"},
    {SMB_SUPER_MAGIC, "an SMB (CIFS) share"},
    {CIFS_SUPER_MAGIC, "an SMB (CIFS) share"},
    {SMB2_SUPER_MAGIC, "an SMB (CIFS) share"},
    // sshfs, bindfs, a FUSE client of a share or of a cloud's storage,
    // fuseblk (ntfs-3g) and virtiofs alike: what the daemon behind the mount
    // does with locks and shared mappings is its own.
    {FUSE_SUPER_MAGIC, "a FUSE file system"},
    {V9FS_MAGIC, "a 9p share"},
    {CEPH_SUPER_MAGIC, "a Ceph file system"},
    {AFS_SUPER_MAGIC, "an AFS share"},
    {AFS_FS_MAGIC, "an AFS share"},
    {CODA_SUPER_MAGIC, "a Coda share"},
    {NCP_SUPER_MAGIC, "a NetWare (NCP) share"},
    {kLustreMagic, "a Lustre file system"},
    // A disk that several machines mount at once.
    {OCFS2_SUPER_MAGIC, "an OCFS2 cluster file system"},
    {kGfs2Magic, "a GFS2 cluster file system"},
    {kGpfsMagic, "a GPFS (Storage Scale) file system"},
};

std::span<const SharedFileSystem> shared_file_systems() { return kShared; }

std::string shared_file_system(uint32_t magic) {
  for (const SharedFileSystem& s : kShared)
    if (s.magic == magic) return s.said;
  return "";
}

bool root_on_local_file_system(const std::string& root, std::string* error) {
  // A root not made yet would be made on the file system of the nearest
  // folder above it that is there.
  std::string place = root.empty() ? "." : root;
  struct statfs fs {};
  while (::statfs(place.c_str(), &fs) != 0) {
    const std::string above = parent_of(place);
    if (errno != ENOENT || above == place) {
      *error = "cannot tell the file system of the data root " + root + " (statfs of " + place +
               "): " + std::strerror(errno);
      return false;
    }
    place = above;
  }
  // f_type is a signed word on some machines: every magic is 32 bits.
  std::string shared = shared_file_system(static_cast<uint32_t>(fs.f_type));
  // The root's own files lie where their chains of links lead: a store or
  // a lock file linked into a share is on that share.
  if (shared.empty() && place == root) {
    const std::string store = std::string(store::kStoreFile);
    for (const std::string& name : {store, store + "-wal", store + "-shm", store + "-journal",
                                    std::string(RootLock::kFileName), std::string(kStampsFile)}) {
      const std::string file = root + "/" + name;
      struct statfs at {};
      switch (file_system_of_file(file, &at)) {
        case Lies::kUnseen: continue;
        case Lies::kTooManyLinks:
          *error = "the data root " + root + " has its file " + file + " behind more than " +
                   std::to_string(kMostLinks) + " links (" + std::strerror(ELOOP) +
                   "): a program cannot open it, nor tell where it lies; make it a plain file of the root, or one "
                   "link to a file of a disk of this machine";
          return false;
        case Lies::kThere: break;
      }
      shared = shared_file_system(static_cast<uint32_t>(at.f_type));
      if (!shared.empty()) {
        *error = "the data root " + root + " has its file " + file + " on " + shared + " (where a link there leads)" +
                 ": a data root and its files must be on a disk of the machine that serves it, since the locks "
                 "that keep its programs apart (.ips-lock's and the store's) and the shared index of the store's "
                 "journal reach only the programs of one machine's mount of it; serve the root from the machine "
                 "that holds its disk, and let the other machines reach it over HTTP";
        return false;
      }
    }
    return true;
  }
  if (shared.empty()) return true;
  *error = "the data root " + root +
           (place == root ? " is on " + shared : " (not made yet) would be on " + shared + ", that of " + place) +
           ": a data root must be on a disk of the machine that serves it, since the locks that keep its programs "
           "apart (.ips-lock's and the store's) and the shared index of the store's journal reach only the programs "
           "of one machine's mount of it; serve the root from the machine that holds its disk, with ips-host and "
           "ips-data run there, and let the other machines reach it over HTTP (ips-data backup DEST onto a share "
           "is fine)";
  return false;
}

}  // namespace ips::files
