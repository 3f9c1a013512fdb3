// What a test puts at a name of a data root in place of a plain file, as
// whoever may write in the root can (a FIFO, a socket, a folder, a device
// node), and what it compares of the root before and after a program ran
// on it: every name below it, what each is, and each plain file's bytes.
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/file_text_support.h"

namespace ips::test {

// What stands at a name in place of a plain file, and how the programs'
// messages call it.
enum class NotPlain { kFifo, kSocket, kFolder, kDevice };
struct NotPlainKind {
  NotPlain kind;
  const char* said;  // "a FIFO": "PATH is a FIFO, not a plain file"
};
inline const std::vector<NotPlainKind>& not_plain_kinds() {
  static const std::vector<NotPlainKind> kinds = {{NotPlain::kFifo, "a FIFO"},
                                                  {NotPlain::kSocket, "a socket"},
                                                  {NotPlain::kFolder, "a folder"},
                                                  {NotPlain::kDevice, "a character device"}};
  return kinds;
}

// Whether this test may make a device node (root's right): one with the
// numbers of /dev/null, which any read or write would reach.
inline bool may_make_devices() { return ::geteuid() == 0; }

// Puts `kind` at `path` in place of what is there (a file removed first):
// "" or why it could not.
inline std::string put_not_plain(const std::string& path, NotPlain kind) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  switch (kind) {
    case NotPlain::kFifo:
      if (::mkfifo(path.c_str(), 0666) != 0) return "mkfifo " + path + ": " + std::strerror(errno);
      return "";
    case NotPlain::kFolder:
      if (::mkdir(path.c_str(), 0777) != 0) return "mkdir " + path + ": " + std::strerror(errno);
      return "";
    case NotPlain::kDevice:
      if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return "mknod " + path + ": " + std::strerror(errno);
      return "";
    case NotPlain::kSocket: {
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      if (path.size() >= sizeof a.sun_path) return "the name is too long for a socket: " + path;
      std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
      const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
      const bool bound = s >= 0 && ::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
      const int err = errno;
      if (s >= 0) ::close(s);  // the socket's name stays, nobody listening
      return bound ? "" : "bind " + path + ": " + std::strerror(err);
    }
  }
  return "no such kind";
}

// Every name below `root`, what it is ('f' plain file, 'd' folder, 'p'
// FIFO, 's' socket, 'c' device, 'l' link) and a plain file's bytes.
inline std::map<std::string, std::string> root_picture(const std::string& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string path = it->path().string();
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) continue;
    const char type = S_ISREG(st.st_mode)    ? 'f'
                      : S_ISDIR(st.st_mode)  ? 'd'
                      : S_ISFIFO(st.st_mode) ? 'p'
                      : S_ISSOCK(st.st_mode) ? 's'
                      : S_ISLNK(st.st_mode)  ? 'l'
                                             : 'c';
    out[path.substr(root.size())] = std::string(1, type) + (type == 'f' ? file_bytes(path) : std::string());
  }
  return out;
}

// What `root_picture` shows different between two pictures, for a failure's message.
inline std::string picture_change(const std::map<std::string, std::string>& before,
                                  const std::map<std::string, std::string>& after) {
  std::string said;
  for (const auto& [name, what] : before) {
    auto it = after.find(name);
    if (it == after.end()) said += name + " gone; ";
    else if (it->second != what) said += name + " changed; ";
  }
  for (const auto& [name, what] : after)
    if (!before.count(name)) said += name + " made; ";
  return said;
}

}  // namespace ips::test
