// Whether this process can write a data root's store (store_access.h).
#include "platform/files/store_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/file_stamps.h"
#include "platform/files/plain_open.h"
#include "platform/files/root_links.h"
#include "platform/files/root_lock.h"
#include "platform/files/store_file.h"

namespace ips::files {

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
      *error = cannot_write(what, path, errno, false);
      return status::kNoPermission;
    }
  }
  // A root still to be made (by ips-data) says its own when it cannot be.
  if (to_make && ::faccessat(AT_FDCWD, root.c_str(), W_OK | X_OK, AT_EACCESS) != 0 && errno != ENOENT) {
    *error = cannot_write("the data root's folder", root, errno, true);
    return status::kNoPermission;
  }
  return status::kOk;
}

Status check_root_files_plain(const std::string& root_in, std::string* error) {
  std::string root = root_in;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  for (const char* name : {RootLock::kFileName, kStampsFile})
    if (not_plain_at(root + "/" + name, error)) return status::kNoPermission;
  return store::not_plain_store_at(root + "/" + store::kStoreFile, error) ? status::kNoPermission : status::kOk;
}

Status check_root_files_one_link(const std::string& root_in, std::string* error) {
  std::string root = root_in;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  const int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // the folder: not SQLite's
  if (dir < 0) return status::kOk;  // nothing there yet: its files are made of one link
  const Status st = check_store_files_one_link(dir, store::kStoreFile, root + "/" + store::kStoreFile, error);
  ::close(dir);  // the folder: not SQLite's
  return st;
}

void give_back_root_files(const std::string& root_in, std::vector<std::string>* given,
                          std::vector<std::string>* errors) {
  std::string root = root_in;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  // The store first: SQLite run as root (an older build) gave the journal
  // and shared index it made the owner of their store.
  const std::string s = store::kStoreFile;
  for (const std::string& name : {s, s + "-wal", s + "-shm", std::string(kStampsFile), std::string(RootLock::kFileName)}) {
    bool done = false;
    std::string error;
    if (!give_back_left(root, name, &done, &error)) errors->push_back(error);
    if (done) given->push_back(root + "/" + name);
  }
}

}  // namespace ips::files
