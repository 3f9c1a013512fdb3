// The pool of indexed-file connections (connection_pool.h).
#include "platform/files/connection_pool.h"

namespace ips::files {

Pool& pool() {
  static Pool* p = new Pool;  // lives as long as the process
  return *p;
}

uint32_t record_bytes(const FileSpec& spec) {
  uint32_t n = spec.record_length;
  for (const KeySpec& k : spec.keys) n += k.length + 9;
  return n;
}

std::unique_ptr<IndexedStore> connect(const std::string& path, const FileIdentity* id, bool create,
                                      const FileSpec& spec, Status* st, std::string* error) {
  if (id) {
    if (auto s = pool().checkout(path, *id)) {
      *st = status::kOk;
      return s;
    }
  }
  return default_engine().connect(path, create, record_bytes(spec), st, error);
}

}  // namespace ips::files
