#include "platform/files/file_view.h"

#include <sys/stat.h>

#include "platform/files/engine.h"
#include "platform/files/file_links.h"
#include "platform/files/record_file.h"
#include "platform/files/root_store.h"
#include "platform/files/record_file_parts.h"
#include "platform/files/windows_name.h"

namespace ips::files {

bool view_now(std::string_view windows_name, FileView* out, const FileView* earlier) {
  WordsHold hold;
  // A file of the root's store: its entry there, and the entry's stamp.  It
  // is found as an open finds it (record_file.cpp), by its name in the
  // store whatever the disk holds under it: the name's folders mapped alone,
  // and no look at the disk for the file itself.
  Status opened;
  std::string why;
  if (const std::shared_ptr<store::Store>& root = store::Store::of_root(&opened, &why);
      root && map_windows_name_folders(windows_name, &out->local)) {
    if (RequestScope* scope = RequestScope::current()) scope->state()->look_at_stamps(*root);
    if (FileIdentity identity; root->identity_at(out->local, &identity)) {
      out->device = identity.device;
      out->inode = identity.inode;
      out->changed_s = out->changed_ns = 0;
      out->mode = out->owner = out->group = 0;
      const StoreStamps* stamps = root->stamps();
      out->stamps = stamps ? stamps->serial() : 0;
      out->stamp = root->file_stamp(identity).now();
      if (root->stamps() != stamps || !root->stamps_sure()) return false;
      if (!FileStamp::quiet(out->stamp)) return false;
      out->table = stamp_table_generation();
      out->name_word = earlier && earlier->local == out->local && earlier->table == out->table ? earlier->name_word
                                                                                               : NameStamp(out->local);
      out->name_stamp = out->name_word.now();
      out->outside = outside_changes();
      return true;
    }
  }
  struct stat st;
  bool have = false;
  if (!map_windows_name_stat(windows_name, &out->local, &st, &have)) return false;
  if (!have && ::stat(out->local.c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) return false;
  out->device = static_cast<uint64_t>(st.st_dev);
  out->inode = static_cast<uint64_t>(st.st_ino);
  out->changed_s = static_cast<int64_t>(st.st_ctim.tv_sec);
  out->changed_ns = static_cast<int64_t>(st.st_ctim.tv_nsec);
  out->mode = static_cast<uint32_t>(st.st_mode);
  out->owner = static_cast<uint32_t>(st.st_uid);
  out->group = static_cast<uint32_t>(st.st_gid);
  out->stamps = 0;
  out->table = stamp_table_generation();
  out->stamp = FileStamp(FileIdentity{out->device, out->inode}).now();
  if (!FileStamp::quiet(out->stamp)) return false;
  // The words of the path's name and of changes made outside the runtime
  // move when a file is made or removed under the path, or files are
  // replaced by other means: a file made anew in the place of another that
  // happens to get its identity back is not taken for it.
  out->name_word =
      earlier && earlier->local == out->local && earlier->table == out->table ? earlier->name_word : NameStamp(out->local);
  out->name_stamp = out->name_word.now();
  out->outside = outside_changes();
  return true;
}

void count_kept_read(uint32_t length) { parts::count_read(length); }

}  // namespace ips::files
