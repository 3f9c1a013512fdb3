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

bool rekey_in_place(Request& req, File& file, const Record& moved) {
  // A key without duplicates that the change gives a value another record
  // holds would refuse the rewrite: looked up first through a handle of its
  // own, so that the scan of `file` keeps its place.
  const std::vector<files::KeySpec>& keys = moved.layout().keys;
  for (size_t k = 1; k < keys.size(); ++k) {
    if (keys[k].duplicates) continue;
    if (file.rec.bytes(keys[k].offset, keys[k].length) == moved.bytes(keys[k].offset, keys[k].length)) continue;
    File probe(req, moved.layout(), file.name);
    probe.open_input();
    probe.rec = moved;
    const bool taken = probe.read(static_cast<int>(k));
    probe.close();
    if (taken) return false;
  }
  file.rec = moved;
  file.rewrite_must();
  return true;
}

std::string KeptRecords::done_text(std::string_view done, size_t width) const {
  std::string text(done);
  if (!kept_.empty()) {
    text += " - NO MOVIDOS: ";
    for (size_t i = 0; i < kept_.size(); ++i) {
      if (i) text += "; ";
      text += kept_[i].file + " " + std::string(rtrim(kept_[i].key));
    }
  }
  if (text.size() > width) text.resize(width);
  return text;
}

}  // namespace ips::routines
