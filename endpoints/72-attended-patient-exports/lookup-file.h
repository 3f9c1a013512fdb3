// A file the row exports look codes up in, record after record: a read that
// finds no record leaves the layout's initial values (blanks, and zeros in
// the digit fields) in the area, as File::read_or_initialize does, but
// copies them from the area's first initialise of the request instead of
// walking the layout's fields again. The file is read all the same at every
// look-up, so a record another request puts meanwhile is found at once.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::attended {

class LookupFile : public File {
 public:
  using File::File;

  // Read by key `k` after putting `key` into it; when no record has the key,
  // the area holds the layout's initial values.
  bool read_or_initialize(std::string_view key, int k = 0) {
    if (read_by_key(key, k)) return true;
    initialize();
    return false;
  }
  // The area's INITIALIZE.
  void initialize() {
    if (initial_.empty()) {
      rec.initialize();
      initial_.assign(rec.bytes());
    } else {
      std::memcpy(rec.data(), initial_.data(), initial_.size());
    }
  }

 private:
  std::string initial_;  // the area as its first initialise left it
};

}  // namespace ips::attended
