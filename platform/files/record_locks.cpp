// Record locks of the record-file runtime (record_locks.h).
#include "platform/files/record_locks.h"

namespace ips::files {

LockTable& locks() {
  static LockTable* t = new LockTable;  // lives as long as the process
  return *t;
}

std::string lock_name(const std::string& path, const char* key, uint32_t length) {
  std::string n;
  n.reserve(path.size() + 1 + length);
  n.append(path);
  n.push_back('\0');
  n.append(key, length);
  return n;
}

}  // namespace ips::files
