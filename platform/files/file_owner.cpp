// Whose the files and folders are that a program makes in a data root
// (file_owner.h).
#include "platform/files/file_owner.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ips::files {
namespace {

std::string group_name(gid_t gid) {
  std::vector<char> buf(4096);
  group g{};
  group* found = nullptr;
  if (::getgrgid_r(gid, &g, buf.data(), buf.size(), &found) == 0 && found) return found->gr_name;
  return "gid " + std::to_string(gid);
}

}  // namespace

std::string user_name(uid_t uid) {
  std::vector<char> buf(4096);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found) return found->pw_name;
  return "uid " + std::to_string(uid);
}

std::string cannot_write(const std::string& what, const std::string& path, int err, bool folder) {
  struct stat st {};
  std::string owner;
  if (::stat(path.c_str(), &st) == 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    owner = " (owned by " + user_name(st.st_uid) + ":" + group_name(st.st_gid) + ", mode " + mode + ")";
  }
  const uid_t me = ::geteuid();
  std::string why = err == EROFS ? "its file system is mounted read-only"
                                 : "this process runs as " + user_name(me) + " and may not " +
                                       (folder ? "make files in it" : "write it") + " (" + std::strerror(err) + ")";
  return what + " " + path + owner + " cannot be written: " + why;
}

namespace {

// The owner, group and mode that what this process makes for `root` takes,
// and whether there is anything to give: none when the root's folder cannot
// be seen (a root still to be made is this process's own).
struct MadeOwner {
  bool known = false;
  bool as_root = false;
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t folder_mode = 0;
};

MadeOwner made_owner(const std::string& root) {
  MadeOwner o;
  struct stat folder;
  if (root.empty() || ::stat(root.c_str(), &folder) != 0) return o;
  o.known = true;
  o.as_root = ::geteuid() == 0;
  o.uid = folder.st_uid;
  o.gid = folder.st_gid;
  o.folder_mode = folder.st_mode & 07777;
  return o;
}

// Whether what was made with `made` (its stat) is to be given, and to whom:
// the superuser gives owner and group; another process the group alone,
// where it differs from the one the file got.
bool to_give(const MadeOwner& o, const struct stat& made, uid_t* uid, gid_t* gid) {
  if (!o.known) return false;
  if (o.as_root) {
    *uid = o.uid;
    *gid = o.gid;
    return made.st_uid != o.uid || made.st_gid != o.gid;
  }
  *uid = static_cast<uid_t>(-1);
  *gid = o.gid;
  return made.st_gid != o.gid;
}

std::string not_given(const std::string& what, const MadeOwner& o, int err) {
  return "cannot give " + what + " to " + user_name(o.uid) + ", the owner of the data root: " + std::strerror(err);
}

}  // namespace

bool give_made(const std::string& root, const std::string& path, std::string* error) {
  const MadeOwner o = made_owner(root);
  struct stat made;
  if (!o.known || ::lstat(path.c_str(), &made) != 0) return true;
  uid_t uid;
  gid_t gid;
  if (!to_give(o, made, &uid, &gid)) return true;
  if (::lchown(path.c_str(), uid, gid) != 0) {
    if (!o.as_root) return true;  // not of the root's group: the folder or file stays this process's own
    *error = not_given(path, o, errno);
    return false;
  }
  // A folder root made got root's umask: it takes the root's mode instead.
  if (o.as_root && S_ISDIR(made.st_mode) && ::chmod(path.c_str(), o.folder_mode) != 0) {
    *error = "cannot give " + path + " the mode of the data root: " + std::strerror(errno);
    return false;
  }
  return true;
}

bool give_made(const std::string& root, int fd, std::string* error) {
  const MadeOwner o = made_owner(root);
  struct stat made;
  if (!o.known || ::fstat(fd, &made) != 0) return true;
  uid_t uid;
  gid_t gid;
  if (!to_give(o, made, &uid, &gid)) return true;
  if (::fchown(fd, uid, gid) != 0 && o.as_root) {
    *error = not_given("a file it made", o, errno);
    return false;
  }
  return true;
}

bool give_back_left(const std::string& root, const std::string& path, bool* given, std::string* error) {
  *given = false;
  const std::optional<uid_t> owner = owner_other_than_root(root);
  if (!owner) return true;
  struct stat folder;
  if (::stat(root.c_str(), &folder) != 0) return true;
  // The name itself, never followed (lstat, lchown): a symbolic link there
  // is the link, seen as one and left.  A file of more than one link may be
  // another file's name as well, and is left too.  Nothing opens the file:
  // a descriptor of the store's files closed outside SQLite would let go
  // of its locks.
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return true;
  if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != 0) return true;
  if (::lchown(path.c_str(), *owner, folder.st_gid) != 0) {
    *error = "cannot give " + path + ", left root's, back to " + user_name(*owner) + ", the owner of the data root: " +
             std::strerror(errno);
    return false;
  }
  *given = true;
  return true;
}

std::optional<uid_t> owner_other_than_root(const std::string& root) {
  struct stat folder;
  if (::geteuid() != 0 || ::stat(root.c_str(), &folder) != 0 || folder.st_uid == 0) return std::nullopt;
  return folder.st_uid;
}

}  // namespace ips::files
