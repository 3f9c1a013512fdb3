// Beside a host whose lock file records no journal (unrecorded_holder.h).
#include "platform/files/unrecorded_holder.h"

#include "platform/files/root_lock.h"
#include "platform/files/store_file.h"

namespace ips::files {

bool holder_records_no_journal(const std::string& root, std::string* why) {
  if (RootLock::held_here(root)) return false;
  std::string holder;
  if (!RootLock::store_held(root, &holder) && (holder = RootLock::holder(root)).empty()) return false;
  if (RootLock::journal_of(root).kind == RootLock::JournalOf::kRecorded) return false;
  *why = unrecorded_holder_words(root, holder, false);
  return true;
}

std::string unrecorded_holder_words(const std::string& root, const std::string& holder, bool index_elsewhere) {
  const std::string store = root + "/" + store::kStoreFile;
  const bool host = holder.rfind("ips-host", 0) == 0;
  return "the data root " + root + " is served by " + holder + ", of another build or with its record cut: its lock file " +
         root + "/" + RootLock::kFileName + " records no store whose journal stands beside it" +
         (index_elsewhere ? ", and the shared index " + store + "-shm is open in it for another store than " + store +
                                " (one put in its place that it has not taken)"
                          : std::string()) +
         ", so which store it serves cannot be told: " +
         (host ? "restart it (systemctl restart ips-host), so that a host of this build serves the root, then run "
                 "this again"
               : "wait for it to end, then run this again") +
         "; nothing was changed";
}

}  // namespace ips::files
