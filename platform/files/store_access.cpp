// Whether this process can write a data root's store (store_access.h).
#include "platform/files/store_access.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files/root_store.h"

namespace ips::files {
namespace {

std::string group_name(gid_t gid) {
  std::vector<char> buf(4096);
  group g{};
  group* found = nullptr;
  if (::getgrgid_r(gid, &g, buf.data(), buf.size(), &found) == 0 && found) return found->gr_name;
  return "gid " + std::to_string(gid);
}

// "WHAT PATH (owned by root:root, mode 0644) cannot be written" and why.
std::string refusal(const char* what, const std::string& path, int err, bool folder) {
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
  return std::string(what) + " " + path + owner + " cannot be written: " + why;
}

}  // namespace

std::string user_name(uid_t uid) {
  std::vector<char> buf(4096);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found) return found->pw_name;
  return "uid " + std::to_string(uid);
}

bool give_to_root_owner(const std::string& root, const std::string& path, std::string* error) {
  if (::geteuid() != 0) return true;
  struct stat folder, file;
  if (::stat(root.c_str(), &folder) != 0) {
    *error = "cannot see who owns the data root " + root + ": " + std::strerror(errno);
    return false;
  }
  if (::lstat(path.c_str(), &file) != 0) {
    *error = "cannot see who owns " + path + ": " + std::strerror(errno);
    return false;
  }
  if (file.st_uid == folder.st_uid && file.st_gid == folder.st_gid) return true;
  if (::lchown(path.c_str(), folder.st_uid, folder.st_gid) != 0) {
    *error = "cannot give " + path + " to " + user_name(folder.st_uid) + ", the owner of the data root: " +
             std::strerror(errno);
    return false;
  }
  return true;
}

Status check_store_writable(const std::string& root_in, std::string* error) {
  std::string root = root_in;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  const std::string store = root + "/" + store::kStoreFile;
  bool to_make = false;  // a file SQLite makes in the folder
  const struct {
    const char* tail;
    const char* what;
  } kFiles[] = {{"", "the store"}, {"-wal", "the store's journal"}, {"-shm", "the store's shared index"}};
  for (const auto& [tail, what] : kFiles) {
    const std::string path = store + tail;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
      to_make = true;
      continue;
    }
    if (::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) != 0) {
      *error = refusal(what, path, errno, false);
      return status::kNoPermission;
    }
  }
  if (to_make && ::faccessat(AT_FDCWD, root.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    *error = refusal("the data root's folder", root, errno, true);
    return status::kNoPermission;
  }
  return status::kOk;
}

}  // namespace ips::files
