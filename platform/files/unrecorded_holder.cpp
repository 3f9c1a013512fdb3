// Beside a host whose lock file records no journal (unrecorded_holder.h).
#include "platform/files/unrecorded_holder.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/files/root_lock.h"
#include "platform/files/store_file.h"

namespace ips::files {
namespace {

// What stands at the lock file's name of `root`, where it does not record
// the store whose journal stands beside it: "" where it records one.
std::string lock_file_found(const std::string& root) {
  const std::string lock = root + "/" + RootLock::kFileName;
  struct stat st;
  // lstat looks at the name itself, so a link that leads to no file is not reported as gone; it
  // goes on to the tests below, as does a failure other than ENOENT. The first test that fits
  // gives the words.
  if (::lstat(lock.c_str(), &st) != 0 && errno == ENOENT) return "its lock file " + lock + " is gone from its name";
  if (RootLock::holder(root).empty())
    return "the file at its lock file's name " + lock +
           " is not the one it holds (another file put there, or a link there pointed elsewhere)";
  if (RootLock::journal_of(root).kind != RootLock::JournalOf::kRecorded)
    return "its lock file " + lock + " records no store (its record cut)";
  return "";
}

}  // namespace

// The tests go from who holds the root to what is recorded, and each false return leaves *why as
// it was.
bool holder_records_no_journal(const std::string& root, std::string* why) {
  if (RootLock::held_here(root)) return false;
  const std::string holder = RootLock::served_by(root);
  if (holder.empty() || RootLock::held_by_this_build(root)) return false;
  // A record that names the store is enough to go on, even beside a holder that this build does
  // not recognise as its own.
  if (RootLock::journal_of(root).kind == RootLock::JournalOf::kRecorded) return false;
  *why = unrecorded_holder_words(root, holder, false);
  return true;
}

// Only puts the words together: the caller has already decided to refuse, and
// holder_records_no_journal passes false for `index_elsewhere`, as it does not look at the shared
// index.
std::string unrecorded_holder_words(const std::string& root, const std::string& holder, bool index_elsewhere) {
  const std::string store = root + "/" + store::kStoreFile;
  // rfind from position 0 matches only at the start: "ips-host, pid 1234" gets the advice to
  // restart, "ips-data, pid 7" the advice to wait for its end.
  const bool host = holder.rfind("ips-host", 0) == 0;
  return "the data root " + root + " is served by " + holder +
         ", of another build: it holds its lock file by flock alone and not its store, and its lock file " + root +
         "/" + RootLock::kFileName + " records no store whose journal stands beside it" +
         (index_elsewhere ? ", and the shared index " + store + "-shm is open in it for another store than " + store +
                                " (one put in its place that it has not taken)"
                          : std::string()) +
         ", so which store it serves cannot be told: " +
         (host ? "restart it (systemctl restart ips-host), so that a host of this build serves the root, then run "
                 "this again"
               : "wait for it to end, then run this again") +
         "; nothing was changed";
}

std::string not_served_words(const std::string& root, const std::string& holder, bool served) {
  const std::string store = root + "/" + store::kStoreFile;
  if (served)
    return "the shared index " + store + "-shm under its name is not seen open in " + holder +
           ", which serves the store " + store + ": the store is not opened beside it; nothing was done; try again "
           "in a moment";
  // Looked at while the words are made, after the caller's decision: if the lock file records the
  // store by then, this is empty and the parenthesis is left out.
  const std::string found = lock_file_found(root);
  return "the store " + store + " was put in the place of the one that " + holder +
         " serves, and it has not taken it yet" + (found.empty() ? std::string() : " (" + found + ")") +
         ": nothing was done; try again in a moment";
}

}  // namespace ips::files
