// Whether this process can write a data root's store (store_access.h).
#include "platform/files/store_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/files/file_owner.h"
#include "platform/files/file_stamps.h"
#include "platform/files/plain_open.h"
#include "platform/files/root_links.h"
#include "platform/files/root_lock.h"
#include "platform/files/store_file.h"

namespace ips::files {
namespace {

std::atomic<void (*)(const std::string&)> g_access_hold{nullptr};

// What the system lets this process do with the file open on `fd` (a
// descriptor of O_PATH): 0, or its errno.  Asked of the descriptor itself
// (faccessat2's AT_EMPTY_PATH); a kernel without it (before Linux 5.8) is
// asked of the very file through the descriptor's name in /proc, which no
// name of the root can lead elsewhere.
int ask_of(int fd, int mode) {
  if (::faccessat(fd, "", mode, AT_EACCESS | AT_EMPTY_PATH) == 0) return 0;
  const int err = errno;
  if (err != EINVAL && err != ENOSYS) return err;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::faccessat(AT_FDCWD, self.c_str(), mode, AT_EACCESS) == 0 ? 0 : errno;
}

bool refusal(int err) { return err == EACCES || err == EPERM || err == EROFS; }

}  // namespace

void set_access_hold(void (*hold)(const std::string& path)) { g_access_hold.store(hold, std::memory_order_release); }

FileAccess access_at(const std::string& path, int mode) {
  FileAccess a;
  // A name that holds nothing at the open may hold a link that leads to no
  // file, or a file made since: looked at again, and what the last look
  // found taken.
  constexpr int kLooks = 4;
  for (int look = 1;; ++look) {
    const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);  // not SQLite's: a place alone
    if (fd >= 0) {
      if (void (*hold)(const std::string&) = g_access_hold.load(std::memory_order_acquire)) hold(path);
      // The file the look found, asked of as it is now: gone from its
      // name since (no link left), it is nothing there, as the next open
      // will find it.
      a.of_file = true;
      if (::fstat(fd, &a.st) != 0) {
        a.found = FileAccess::kUnseen;
        a.err = errno;
      } else if (a.st.st_nlink == 0) {
        a.found = FileAccess::kNothing;
      } else if (const int err = ask_of(fd, mode); err == 0) {
        a.found = FileAccess::kAllowed;
      } else {
        a.found = refusal(err) ? FileAccess::kRefused : FileAccess::kUnseen;
        a.err = err;
      }
      ::close(fd);  // an O_PATH place, not SQLite's: its close drops none of its locks
      return a;
    }
    const int err = errno;
    if (err != ENOENT) {
      // Refused on the way to the file (a link there into a folder this
      // process may not pass): the system's word, of the name it looked at.
      a.found = refusal(err) && ::lstat(path.c_str(), &a.st) == 0 ? FileAccess::kRefused : FileAccess::kUnseen;
      a.err = err;
      return a;
    }
    // Nothing there, or a link there that leads to nothing: told apart by
    // the name itself.
    if (::lstat(path.c_str(), &a.st) != 0) {
      a.found = FileAccess::kNothing;
      return a;
    }
    if (look == kLooks) {
      a.found = S_ISLNK(a.st.st_mode) ? FileAccess::kLinkToNothing : FileAccess::kNothing;
      return a;
    }
  }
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
    const FileAccess a = access_at(path, R_OK | W_OK);
    switch (a.found) {
      case FileAccess::kAllowed:
        break;
      case FileAccess::kRefused:
        *error = cannot_write(what, path, a.of_file ? &a.st : nullptr, a.err, false);
        return status::kNoPermission;
      case FileAccess::kLinkToNothing: {
        char target[4096];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        *error = std::string(what) + " " + path + " is a symbolic link that leads to no file" +
                 (n > 0 ? " (" + std::string(target, static_cast<size_t>(n)) + ")" : std::string()) +
                 ": make it a plain file of the data root, or a link to one";
        return status::kNoPermission;
      }
      case FileAccess::kNothing:
      case FileAccess::kUnseen:  // SQLite's open of it says its own
        to_make = true;
        break;
    }
  }
  // A root still to be made (by ips-data) says its own when it cannot be.
  if (to_make && ::faccessat(AT_FDCWD, root.c_str(), W_OK | X_OK, AT_EACCESS) != 0 && refusal(errno)) {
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
