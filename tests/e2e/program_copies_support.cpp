// The copies of the programs for a user who cannot reach the build
// (held_program_copies, host_fixture.h).
#include "tests/e2e/host_fixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <sstream>
#include <vector>

namespace ips::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMade = "made";  // what the copy was made of, written last

// A file of the copy: where it comes from, its name below the copy, its mode.
struct Entry {
  fs::path from;
  std::string to;
  fs::perms mode;
};

// Every file of `from` whose name ends in `suffix` ("" for all, the folders
// below included), as `to`/NAME; the folders to make into *folders.
bool list_folder(const fs::path& from, const std::string& to, const std::string& suffix, std::vector<Entry>* files,
                 std::vector<std::string>* folders, std::string* why) {
  folders->push_back(to);
  std::error_code listed;
  fs::directory_iterator entries(from, listed);
  if (listed) {
    *why = "cannot copy " + from.string() + ": " + listed.message();
    return false;
  }
  for (const auto& e : entries) {
    const std::string name = e.path().filename().string(), target = to.empty() ? name : to + "/" + name;
    if (e.is_directory()) {
      if (suffix.empty() && !list_folder(e.path(), target, suffix, files, folders, why)) return false;
      continue;
    }
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    files->push_back({e.path(), target, suffix.empty() ? fs::perms(0644) : fs::perms(0755)});
  }
  return true;
}

// The programs, the shared libraries that the programs and the modules are
// linked with (beside the host in its build folder), the modules and the
// pages.
bool listing(std::vector<Entry>* files, std::vector<std::string>* folders, std::string* why) {
  const fs::path host(host_program()), data(data_program());
  for (const fs::path& program : {host, data}) files->push_back({program, program.filename().string(), fs::perms(0755)});
  return list_folder(host.parent_path(), "", ".so", files, folders, why) &&
         list_folder(module_folder(), "modules", ".so", files, folders, why) &&
         list_folder(test_module_folder(), "test-modules", ".so", files, folders, why) &&
         list_folder(IPS_PAGES_DIR, "pages", "", files, folders, why);
}

// What a copy of `files` is made of: each file's name, size, change time
// and inode, as they are now.  A copy whose note differs is another build's.
std::string inventory(const std::vector<Entry>& files) {
  std::ostringstream s;
  for (const Entry& e : files) {
    struct stat st;
    if (::stat(e.from.c_str(), &st) != 0) {
      s << "missing";
    } else {
      s << st.st_size << ' ' << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec << ' ' << st.st_ino;
    }
    s << ' ' << e.from.string() << " -> " << e.to << '\n';
  }
  return s.str();
}

bool locked(int fd, int how) {
  while (::flock(fd, how) != 0)
    if (errno != EINTR) return false;
  return true;
}

// Whether `fd` is the file that `path` names now (a last holder may have
// removed it, and another process made a new one, since it was opened).
bool same_file(int fd, const std::string& path) {
  struct stat a, b;
  return ::fstat(fd, &a) == 0 && ::lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `folder` is a whole copy of this process's user made of `want`.
bool whole(const std::string& folder, const std::string& want) {
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  std::ifstream in(folder + "/" + kMade, std::ios::binary);
  if (!in) return false;
  const std::string made((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return made == want;
}

// The copy made anew in `folder`, readable by every user, under the
// exclusive lock (no process holds it).
bool make_copy(const std::string& folder, const std::vector<Entry>& files, const std::vector<std::string>& folders,
               const std::string& want, std::string* why) {
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (!fs::create_directory(folder, ec)) {
    *why = "cannot make " + folder + ": " + (ec ? ec.message() : "it is there");
    return false;
  }
  for (const std::string& f : folders) {
    const fs::path at = f.empty() ? fs::path(folder) : fs::path(folder) / f;
    fs::create_directories(at, ec);
    fs::permissions(at, fs::perms(0755), ec);
  }
  for (const Entry& e : files) {
    const fs::path target = fs::path(folder) / e.to;
    if (!fs::copy_file(e.from, target, fs::copy_options::overwrite_existing, ec)) {
      *why = "cannot copy " + e.from.string() + " to " + target.string() + ": " + ec.message();
      return false;
    }
    fs::permissions(target, e.mode, ec);
  }
  std::ofstream out(folder + "/" + kMade, std::ios::binary);
  out << want;
  out.close();
  if (!out) *why = "cannot write " + folder + "/" + kMade;
  return static_cast<bool>(out);
}

// This process's hold of the copy, let go at its end (not at the end of a
// child of its that exits): the last holder, which gets the exclusive lock
// at once, removes the copy and then the lock file's name, holding it.
struct Held {
  std::mutex m;
  int fd = -1;
  pid_t holder = 0;
  std::string folder, lock;
  ~Held() {
    if (fd < 0 || ::getpid() != holder) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && same_file(fd, lock)) {
      std::error_code ec;
      fs::remove_all(folder, ec);
      ::unlink(lock.c_str());
    }
    ::close(fd);
  }
};
Held held;

}  // namespace

std::string held_program_copies(const std::string& base, std::string* why) {
  std::lock_guard l(held.m);
  if (held.fd >= 0) return held.folder;
  std::vector<Entry> files;
  std::vector<std::string> folders;
  if (!listing(&files, &folders, why)) return "";
  // One copy for the builds' files at these paths (the sanitized pass runs
  // the sanitized build's programs from the plain build's test programs).
  std::string paths = host_program() + "\n" + data_program() + "\n" + module_folder() + "\n" + test_module_folder() +
                      "\n" + IPS_PAGES_DIR + "\n";
  char key[32];
  std::snprintf(key, sizeof key, "%016zx", std::hash<std::string>{}(paths));
  const std::string folder = base + "/ips-programs-" + std::to_string(::geteuid()) + "-" + key;
  const std::string lock = folder + ".lock";
  const std::string want = inventory(files);
  for (int tries = 0; tries < 1000; ++tries) {
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
      *why = "cannot hold " + lock + (fd < 0 ? ": " + std::string(std::strerror(errno)) : ": not this user's file");
      if (fd >= 0) ::close(fd);
      return "";
    }
    // A whole copy of these files: held beside the other holders.
    if (locked(fd, LOCK_SH) && same_file(fd, lock) && whole(folder, want)) {
      held.fd = fd;
      held.holder = ::getpid();
      held.folder = folder;
      held.lock = lock;
      return folder;
    }
    // None, half made, or another build's: made anew once no process holds
    // it, then held (another holder may have made it first); where it cannot
    // be made, taken away with the lock file's name, so that a process
    // waiting for it tries anew.
    if (locked(fd, LOCK_EX) && same_file(fd, lock) && !whole(folder, want) &&
        !make_copy(folder, files, folders, want, why)) {
      std::error_code ec;
      fs::remove_all(folder, ec);
      ::unlink(lock.c_str());
      ::close(fd);
      return "";
    }
    ::close(fd);  // its lock let go: held anew, shared, at the next turn
  }
  *why = "cannot hold the copies in " + folder + ": made and removed again and again";
  return "";
}

}  // namespace ips::test
