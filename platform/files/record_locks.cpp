// Record locks of the record-file runtime (record_locks.h).
#include "platform/files/record_locks.h"

namespace ips::files {

LockTable& locks() {
  static LockTable* t = new LockTable;  // lives as long as the process
  return *t;
}

void make_lock_key(LockKey* k, const std::string& path, const char* key, uint32_t length) {
  std::string& n = k->name;
  n.assign(path);
  n.push_back('\0');
  n.append(key, length);
  k->hash = std::hash<std::string>{}(n);
}

}  // namespace ips::files
