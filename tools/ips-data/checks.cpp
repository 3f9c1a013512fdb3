// What the commands of ips-data share (checks.h).
#include "tools/ips-data/checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/common/settings.h"
#include "platform/files/file_owner.h"
#include "platform/files/plain_open.h"
#include "platform/files/status_meaning.h"
#include "platform/files/store_access.h"
#include "platform/files/unrecorded_holder.h"
#include "platform/files/windows_name.h"

namespace ips::data {

using ips::files::Status;

// A name as a message shows it: a control character in it as C writes it
// ("\n", "\t"), so that the message stays one line.
std::string shown(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

int fail(const char* what, const std::string& name, Status s) {
  std::fprintf(stderr, "ips-data: %s %s: file status %s\n", what, shown(name).c_str(), ips::files::explained(s).c_str());
  return kNotDone;
}

// A failure of the runtime on the file `name` (local path `local`), with
// what it told: its words, the local path it begins with left off, and the
// status; the status's meaning alone when it told nothing.
int fail(const char* what, const std::string& name, const std::string& local, Status s, std::string detail) {
  if (!local.empty() && detail.compare(0, local.size() + 2, local + ": ") == 0) detail.erase(0, local.size() + 2);
  if (detail.empty()) return fail(what, name, s);
  std::fprintf(stderr, "ips-data: %s %s: %s (file status %s)\n", what, shown(name).c_str(), detail.c_str(),
               std::string(s.str()).c_str());
  return kNotDone;
}

// Whether `name` is refused as a file's name by the one check of names (the
// message said).  With `stored`, a file of the root's store that has the
// name is taken under it whatever the disk holds there, so that one named
// as a folder by an earlier build is dumped, renamed or removed.
bool refused_name(const char* command, const std::string& name, bool stored) {
  const std::string why = ips::files::refused_file_name(name);
  if (why.empty()) return false;
  if (stored && ips::files::refused_folder_name(name).empty() && stored_entry(name)) return false;
  std::fprintf(stderr, "ips-data: %s %s: not a file's name: %s; nothing was changed\n", command, shown(name).c_str(),
               why.c_str());
  return true;
}

// Whether a FIFO, a socket, a device or a folder stands on the disk at the
// name of the file `name` (plain_open.h): the message said, nothing done.
bool not_plain_name(const char* command, const std::string& name) {
  std::string local, why;
  if (!ips::files::map_windows_name(name, &local) || !ips::files::not_plain_at(local, &why)) return false;
  std::fprintf(stderr, "ips-data: %s %s: %s; nothing was changed\n", command, shown(name).c_str(), why.c_str());
  return true;
}

// Where a test runs another command inside this one: after the command's
// checks and before its transaction (a dump's: before its first read, and
// after its first record; a removal's or a renaming's: once the store looked
// the file up, and a removal's once more inside its transaction; run as
// root on another user's root, where a file left root's was looked at and
// is not yet given back, and wherever a folder made was looked at and is
// not yet given: file_owner.h), the FIFO that test-pause-fifo names is opened, which waits
// for the test to open it too, and read to its end, which waits for the test
// to close it.  The second pause of a run waits on that name and ".2", the
// third on ".3" (none where the test made no such FIFO).
void test_pause() {
  if (!ips::settings::test_settings_allowed()) return;
  std::string fifo = ips::settings::get("test-pause-fifo", "");
  if (fifo.empty()) return;
  static int pauses = 0;  // of this run
  if (++pauses > 1) fifo += "." + std::to_string(pauses);
  const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char buf[64];
  while (::read(fd, buf, sizeof buf) > 0) {
  }
  ::close(fd);
}

// Where a test ends this program as it makes the store's change stamps
// (set_pause_in_making_stamps, file_stamps.h): the FIFO that
// test-stamps-fifo names is opened, and read to its end, as test_pause's.
void stamps_pause() {
  if (!ips::settings::test_settings_allowed()) return;
  const std::string fifo = ips::settings::get("test-stamps-fifo", "");
  if (fifo.empty()) return;
  const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char buf[64];
  while (::read(fd, buf, sizeof buf) > 0) {
  }
  ::close(fd);
}

// Takes the data root for a command that must not run under a host.
bool take_root(ips::files::RootLock* lock, const std::string& root, int* rc) {
  std::string holder, error;
  // Run as root, the lock file it makes is the root's owner's, the host's
  // user, who takes it at the host's start.
  if (lock->take(root, "ips-data", &holder, &error)) {
    for (const std::string& path : lock->removed())
      std::fprintf(stderr, "ips-data: removed %s, change stamps half made by a program that ended\n", path.c_str());
    return true;
  }
  std::fprintf(stderr, "ips-data: %s%s\n", error.c_str(), holder.empty() ? "" : "; stop it first");
  *rc = holder.empty() ? kNotDone : kRootInUse;
  return false;
}

// The entry of the root store's file `windows_name`, or null (none, or no store).
std::shared_ptr<ips::files::store::FileEntry> stored_entry(const std::string& windows_name) {
  Status st;
  std::string error, local;
  const std::shared_ptr<ips::files::store::Store>& s = ips::files::store::Store::of_root(&st, &error);
  if (!s || !ips::files::map_windows_name_folders(windows_name, &local)) return nullptr;
  return s->find_at(local);
}

// Whether a change of this program to the root's store would be seen by a
// host beside it (the store's change stamps mapped and in place); else
// says why.  A root without a store yet makes its stamps with it.
bool changes_seen(const std::string& root) {
  struct stat sb;
  if (::stat((root + "/" + ips::files::store::kStoreFile).c_str(), &sb) != 0) return true;
  Status st;
  std::string error;
  std::shared_ptr<ips::files::store::Store> s = ips::files::store::Store::of_root(&st, &error);
  if (!s) {
    // A store of another layout among others: this build writes nothing in it.
    std::fprintf(stderr, "ips-data: %s\n", error.c_str());
    return false;
  }
  if (s->stamps_for_commit(&error).ok()) return true;
  std::fprintf(stderr, "ips-data: %s; nothing was changed\n", error.c_str());
  return false;
}

// Whether the root's store, where there is one, opens as a store of the
// layout this build writes (check_layout in root_store.h); else says why:
// the layout found and this build's, nothing read or changed.  A read of a
// store of another layout is refused too: what its records mean is that
// layout's, which this build could misread.
bool store_opens(const std::string& root) {
  struct stat sb;
  if (::stat((root + "/" + ips::files::store::kStoreFile).c_str(), &sb) != 0) return true;
  Status st;
  std::string error;
  if (ips::files::store::Store::of_root(&st, &error)) return true;
  std::fprintf(stderr, "ips-data: %s\n", error.c_str());
  return false;
}

// Whether this program may write the root's store, its journal and shared
// index, and the root's folder where one of them is still to be made; else
// says which it may not, its owner and mode and this program's user, as the
// host does (SQLite would open the store read only and refuse each write
// for want of room or as a read-only database).
bool store_writable(const std::string& root) {
  std::string why;
  if (ips::files::check_store_writable(root, &why).ok()) return true;
  std::fprintf(stderr, "ips-data: %s; nothing was changed\n", why.c_str());
  return false;
}

// Whether this process may reach what the root's folder holds; else says
// which folder on the way it may not pass through, its owner and mode and
// this process's user (run as root on another user's root: that user), and
// changes nothing.  A root that cannot be reached is not told as one that
// holds no store.
bool root_reached(const std::string& root) {
  const std::string why = ips::files::cannot_pass("the data root", root);
  if (why.empty()) return true;
  std::fprintf(stderr, "ips-data: %s; nothing was changed\n", why.c_str());
  return false;
}

// Whether a change or a copy of the root's store may be made beside the
// program that holds the root; else says why, in one line, and the way out
// (restart the host).
bool holder_records_journal(const std::string& root) {
  std::string why;
  if (!ips::files::holder_records_no_journal(root, &why)) return true;
  std::fprintf(stderr, "ips-data: %s\n", why.c_str());
  return false;
}

}  // namespace ips::data
