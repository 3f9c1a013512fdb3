#include "frame/file_rename.h"

#include "platform/files/file_rename.h"

namespace ips {

void rename_to(File& f, const NameField& to) {
  if (f.is_open()) f.close();
  f.check(f.name.refused() || to.refused() ? files::status::kMissing : files::rename_file(f.name.name(), to.name()));
  f.name = to;
  f.remove_at_end = false;
}

}  // namespace ips
