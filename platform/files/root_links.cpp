// A root's own files are each a file of one link (root_links.h).
#include "platform/files/root_links.h"

#include <sys/stat.h>
#include <unistd.h>

namespace ips::files {
namespace {

// The words shared by both checks; `path` stands in them twice, the second time inside a find
// command meant to be run as printed.
std::string more_links(const std::string& what, const std::string& path, nlink_t links) {
  return what + " " + path + " has " + std::to_string(links) +
         " links: another name leads to this very file (a hard-link copy of the data root, as cp -al or ln makes "
         "one), and what a program wrote through it here would change the other root's as well; nothing was done: "
         "make the copy of files of its own (cp -a, rsync -a or tar, not cp -al), or remove the copy (find / -xdev "
         "-samefile " + path + " names every name of the file), then try again";
}

}  // namespace

// True means no objection, so a name that is not there passes, as a store may have no journal yet.
// Folders are left out because their link count is commonly above one.
bool one_link_at(int dir, const std::string& name, const std::string& what, const std::string& path,
                 std::string* error) {
  struct stat st;
  if (::fstatat(dir, name.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode) || st.st_nlink <= 1) return true;
  *error = more_links(what, path, st.st_nlink);
  return false;
}

// Asks the open file itself, so the answer holds whatever stands at its name by now.
bool one_link(int fd, const std::string& what, const std::string& path, std::string* error) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_nlink <= 1) return true;
  *error = more_links(what, path, st.st_nlink);
  return false;
}

Status check_store_files_one_link(int dir, const std::string& base, const std::string& path, std::string* error) {
  const struct {
    const char* tail;
    const char* what;
  } kFiles[] = {{"", "the store"}, {"-wal", "the store's journal"}, {"-shm", "the store's shared index"}};
  // The first file with a second link ends the look, and *error names that one alone. The tails
  // are those SQLite adds to a database's name: base "x" is looked at as "x", "x-wal" and "x-shm".
  for (const auto& [tail, what] : kFiles)
    if (!one_link_at(dir, base + tail, what, path + tail, error)) return status::kPermanent;
  return status::kOk;
}

}  // namespace ips::files
