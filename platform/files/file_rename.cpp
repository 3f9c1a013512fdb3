#include "platform/files/file_rename.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/files/file_links.h"
#include "platform/files/file_stamps.h"
#include "platform/files/local_fs.h"
#include "platform/files/record_file.h"
#include "platform/files/root_store.h"
#include "platform/files/short_run.h"
#include "platform/files/windows_name.h"

namespace ips::files {

Status rename_file(std::string_view from, std::string_view to) {
  std::string from_local, to_local;
  if (!map_windows_name(from, &from_local) || !map_windows_name(to, &to_local)) return status::kMissing;
  if (RequestScope* scope = RequestScope::current()) {
    if (moves_before_lasting_change()) return status::kMoved;
    if (!scope->state()->drop(from_local) || !scope->state()->drop(to_local)) return status::kAlreadyOpen;
    scope->state()->outside_writes = true;
  }
  if (Status s = make_parent_folders(to_local); s != status::kOk) return s;
  // An indexed file of the root's store takes the new name there, in one
  // transaction with the removal of a file under it.
  Status opened;
  std::string why;
  if (const std::shared_ptr<store::Store>& root = store::Store::of_root(&opened, &why)) {
    const std::string from_name = store::store_name(root->root(), from_local);
    if (!from_name.empty() && root->find(from_name))
      return root->rename_file(from_name, store::store_name(root->root(), to_local), to_local, &why);
  }
  if (std::rename(from_local.c_str(), to_local.c_str()) == 0) {
    // Both names lead to another file now (or to none): what a thread last
    // learnt of them, and an idle connection to the file replaced, are not
    // used again.
    NameStamp(from_local).changed();
    NameStamp(to_local).changed();
    return status::kOk;
  }
  if (errno == ENOENT) return status::kMissing;
  if (errno == EACCES || errno == EPERM) return status::kNoPermission;
  return status::kPermanent;
}

}  // namespace ips::files
