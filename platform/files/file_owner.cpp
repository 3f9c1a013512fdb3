// Whose the files and folders are that a program makes in a data root, and
// the user a program run as root acts as on another user's root
// (file_owner.h).
#include "platform/files/file_owner.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ips::files {
namespace {

std::atomic<void (*)()> g_pause_in_giving{nullptr};

void pause_in_giving() {
  if (void (*wait)() = g_pause_in_giving.load(std::memory_order_acquire)) wait();
}

std::string group_name(gid_t gid) {
  std::vector<char> buf(4096);
  group g{};
  group* found = nullptr;
  if (::getgrgid_r(gid, &g, buf.data(), buf.size(), &found) == 0 && found) return found->gr_name;
  return "gid " + std::to_string(gid);
}

}  // namespace

std::optional<std::string> known_user_name(uid_t uid) {
  std::vector<char> buf(4096);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found) return std::string(found->pw_name);
  return std::nullopt;
}

std::string user_name(uid_t uid) { return known_user_name(uid).value_or("uid " + std::to_string(uid)); }

std::string owner_and_mode(const struct stat& st) {
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
  return " (owned by " + user_name(st.st_uid) + ":" + group_name(st.st_gid) + ", mode " + mode + ")";
}

std::string cannot_write(const std::string& what, const std::string& path, int err, bool folder) {
  struct stat st {};
  return cannot_write(what, path, ::stat(path.c_str(), &st) == 0 ? &st : nullptr, err, folder);
}

std::string cannot_write(const std::string& what, const std::string& path, const struct stat* found, int err,
                         bool folder) {
  const std::string owner = found ? owner_and_mode(*found) : "";
  std::string why;
  if (err == EROFS)
    why = "its file system is mounted read-only";
  else if (err == EACCES || err == EPERM)
    why = "this process runs as " + user_name(::geteuid()) + " and may not " +
          (folder ? "make files in it" : "write it") + " (" + std::strerror(err) + ")";
  else
    why = std::strerror(err);
  return what + " " + path + owner + " cannot be written: " + why;
}

std::string cannot_pass(const std::string& what, const std::string& path) {
  // Each folder on the way as the path names it, from its start ("/" or
  // the current folder) to the path itself.
  std::vector<std::string> way{path.starts_with('/') ? "/" : "."};
  std::string at = path.starts_with('/') ? "" : ".";
  for (size_t from = 0; from <= path.size();) {
    size_t end = path.find('/', from);
    if (end == std::string::npos) end = path.size();
    if (end > from) {
      const std::string piece = path.substr(from, end - from);
      at = at == "." ? piece : at + "/" + piece;
      way.push_back(at);
    }
    from = end + 1;
  }
  for (const std::string& folder : way) {
    if (::faccessat(AT_FDCWD, folder.c_str(), X_OK, AT_EACCESS) == 0) continue;
    const int err = errno;
    if (err != EACCES) return "";  // not there, or not a folder: not this refusal
    // Its owner and mode; a folder gone since the asking is not there, as
    // the open that follows finds it: not this refusal either.
    struct stat st {};
    const bool seen = ::stat(folder.c_str(), &st) == 0;
    if (!seen && (errno == ENOENT || errno == ENOTDIR)) return "";
    const std::string owner = seen ? owner_and_mode(st) : "";
    return what + " " + path + " cannot be reached: the folder " + folder + owner +
           " on the way to it cannot be passed: this process runs as " + user_name(::geteuid()) +
           " and may not pass through it (" + std::strerror(err) + ")";
  }
  return "";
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
  if (S_ISDIR(made.st_mode)) {
    pause_in_giving();
    // The folder lstat saw, opened without following a link put under its
    // name since, and given through that descriptor: a name swapped for a
    // link to another folder gives that folder nothing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);  // not SQLite's: a folder
    struct stat opened;
    if (fd < 0 || ::fstat(fd, &opened) != 0 || opened.st_dev != made.st_dev || opened.st_ino != made.st_ino) {
      if (fd >= 0) ::close(fd);
      if (!o.as_root) return true;
      *error = "cannot give " + path + " to " + user_name(o.uid) +
               ", the owner of the data root: the folder was replaced meanwhile";
      return false;
    }
    const bool given = give_made(root, fd, error);
    ::close(fd);
    return given;
  }
  uid_t uid;
  gid_t gid;
  if (!to_give(o, made, &uid, &gid)) return true;
  if (::lchown(path.c_str(), uid, gid) != 0) {
    // Removed since the look (a journal or shared index another program's
    // last close removed): nothing is there to give.
    if (errno == ENOENT) return true;
    if (!o.as_root) return true;  // not of the root's group: the file stays this process's own
    *error = not_given(path, o, errno);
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
  if (::fchown(fd, uid, gid) != 0) {
    if (!o.as_root) return true;  // not of the root's group: it stays this process's own
    *error = not_given(S_ISDIR(made.st_mode) ? "a folder it made" : "a file it made", o, errno);
    return false;
  }
  // A folder root made got root's umask: it takes the root's mode instead.
  if (o.as_root && S_ISDIR(made.st_mode) && ::fchmod(fd, o.folder_mode) != 0) {
    *error = std::string("cannot give a folder it made the mode of the data root: ") + std::strerror(errno);
    return false;
  }
  return true;
}

bool give_back_left(const std::string& root, const std::string& name, bool* given, std::string* error) {
  *given = false;
  if (::geteuid() != 0) return true;
  const std::string path = root + "/" + name;
  const int folder = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);  // not SQLite's: the root's folder
  if (folder < 0) return true;
  struct stat top;
  if (::fstat(folder, &top) != 0 || top.st_uid == 0) {
    ::close(folder);
    return true;
  }
  // The name opened as a place, never followed: a symbolic link there is
  // the link itself, seen as one and left.  A file of more than one link
  // may be another file's name as well, and is left too.  What is looked
  // at is what is given (fchownat on the descriptor): a name swapped after
  // the open changes nothing of what it leads to.  A descriptor of O_PATH
  // reads and writes nothing, and its close lets go of no lock of the
  // store's (SQLite's).
  const int fd = ::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);  // not SQLite's: a place alone
  ::close(folder);
  if (fd < 0) return true;
  struct stat st;
  bool ok = true;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == 0) {
    pause_in_giving();
    if (::fchownat(fd, "", top.st_uid, top.st_gid, AT_EMPTY_PATH) != 0) {
      *error = "cannot give " + path + ", left root's, back to " + user_name(top.st_uid) +
               ", the owner of the data root: " + std::strerror(errno);
      ok = false;
    } else {
      *given = true;
    }
  }
  ::close(fd);
  return ok;
}

std::optional<uid_t> owner_other_than_root(const std::string& root) {
  struct stat folder;
  if (::geteuid() != 0 || ::stat(root.c_str(), &folder) != 0 || folder.st_uid == 0) return std::nullopt;
  return folder.st_uid;
}

std::optional<RootOwner> other_owner(const std::string& root) {
  if (::geteuid() != 0 || root.empty()) return std::nullopt;
  std::string p = root;
  for (;;) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    struct stat st;
    if (::stat(p.c_str(), &st) == 0) {
      if (st.st_uid == 0) return std::nullopt;
      return RootOwner{st.st_uid, st.st_gid};
    }
    if (errno != ENOENT && errno != ENOTDIR) return std::nullopt;
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos) p = ".";
    else if (slash == 0) p = "/";
    else p.resize(slash);
  }
}

std::optional<RootOwner> login_of(uid_t uid) {
  std::vector<char> buf(4096);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found) return RootOwner{uid, found->pw_gid};
  return std::nullopt;
}

bool act_as(const RootOwner& owner, std::string* error) {
  // The owner's groups as the system gives them, the root folder's group
  // first; a user the system does not know has that group alone.
  std::vector<gid_t> groups{owner.gid};
  {
    std::vector<char> buf(4096);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(owner.uid, &pw, buf.data(), buf.size(), &found) == 0 && found) {
      int n = 64;
      std::vector<gid_t> listed(static_cast<size_t>(n));
      if (::getgrouplist(found->pw_name, owner.gid, listed.data(), &n) < 0) {
        listed.resize(static_cast<size_t>(n));
        if (::getgrouplist(found->pw_name, owner.gid, listed.data(), &n) < 0) n = 0;
      }
      for (int i = 0; i < n; ++i)
        if (listed[static_cast<size_t>(i)] != owner.gid) groups.push_back(listed[static_cast<size_t>(i)]);
    }
  }
  const std::string who = user_name(owner.uid);
  auto failed = [&](const char* step) {
    *error = "cannot act as " + who + ", the owner of the data root (" + step + "): " + std::strerror(errno);
    return false;
  };
  // The groups before the group, the group before the user: each needs
  // root's rights, which the last step gives up.
  if (::setgroups(groups.size(), groups.data()) != 0) return failed("setgroups");
  if (::setresgid(owner.gid, owner.gid, owner.gid) != 0) return failed("setresgid");
  if (::setresuid(owner.uid, owner.uid, owner.uid) != 0) return failed("setresuid");
  uid_t r, e, s;
  gid_t gr, ge, gs;
  if (::getresuid(&r, &e, &s) != 0 || r != owner.uid || e != owner.uid || s != owner.uid ||
      ::getresgid(&gr, &ge, &gs) != 0 || gr != owner.gid || ge != owner.gid || gs != owner.gid) {
    *error = "cannot act as " + who + ", the owner of the data root: its user and group did not take";
    return false;
  }
  if (owner.uid != 0 && ::setresuid(0, 0, 0) == 0) {
    *error = "cannot act as " + who + ", the owner of the data root: root's rights could be taken back";
    return false;
  }
  return true;
}

bool run_as(const RootOwner& owner, const std::function<std::string()>& work, std::string* said, std::string* error) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    *error = std::string("cannot start the work as the data root's owner: ") + std::strerror(errno);
    return false;
  }
  std::fflush(nullptr);  // what this process wrote is not written twice
  const pid_t pid = ::fork();
  if (pid < 0) {
    *error = std::string("cannot start the work as the data root's owner: ") + std::strerror(errno);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    return false;
  }
  if (pid == 0) {
    ::close(pipe_fds[0]);
    std::string why;
    // The first byte tells whether the child became the owner; nothing is
    // done in the child as root.
    std::string out;
    if (!act_as(owner, &why)) out = "N" + why;
    else out = "Y" + work();
    const char* p = out.data();
    size_t n = out.size();
    while (n > 0) {
      const ssize_t w = ::write(pipe_fds[1], p, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) ::_exit(1);
      p += w;
      n -= static_cast<size_t>(w);
    }
    std::fflush(nullptr);
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string got;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(pipe_fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  ::close(pipe_fds[0]);
  int st = 0;
  while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(st)) {
    ::signal(WTERMSIG(st), SIG_DFL);
    ::kill(::getpid(), WTERMSIG(st));
  }
  if (!WIFEXITED(st) || WEXITSTATUS(st) != 0 || got.empty()) {
    *error = "the work as the data root's owner ended without saying what it did";
    return false;
  }
  if (got[0] != 'Y') {
    *error = got.substr(1);
    return false;
  }
  *said = got.substr(1);
  return true;
}

void set_pause_in_giving(void (*wait)()) { g_pause_in_giving.store(wait, std::memory_order_release); }

}  // namespace ips::files
