// record-rekey: a record moved to a new key, written before the old one goes.

#include "routines/common/record-rekey-move.h"

namespace ips::routines {

bool rekey_record(File& file, std::string_view old_key, const Record& moved) {
  file.rec = moved;
  Status written = file.try_write();
  if (written.is("22")) return false;
  file.check(written);
  const files::KeySpec& prime = file.rec.layout().keys.at(0);
  Record old(file.rec.layout());
  old.clear();
  old.put(prime.offset, prime.length, old_key);
  std::swap(file.rec, old);
  file.erase_must();
  std::swap(file.rec, old);
  return true;
}

}  // namespace ips::routines
