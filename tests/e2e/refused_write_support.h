// An indexed file beside the host that refuses, as a full disk or a failing
// file would, every write and rewrite of one record (by its prime key, or by
// the key of the number given: 1 the first alternate key) while the object
// lives: the commit that holds it fails whole, so a run of a tool fails at
// that record, after the steps it committed before it, and the same run
// sent again once it is gone goes through.
//
//   RefusedWrite refused(kVouchers, "091000047");
//   ... the run fails at voucher 091000047 ...
//   refused.end();  // (or the end of its scope) the record is written again
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/store_support.h"

namespace ips::test {

class RefusedWrite {
 public:
  RefusedWrite(std::string_view windows_name, std::string_view key, int key_number = 0)
      : triggers_(refuse_writes(windows_name, key, key_number)) {}
  ~RefusedWrite() { end(); }
  RefusedWrite(const RefusedWrite&) = delete;
  RefusedWrite& operator=(const RefusedWrite&) = delete;

  void end() {
    allow_writes(triggers_);
    triggers_.clear();
  }

 private:
  std::vector<std::string> triggers_;
};

}  // namespace ips::test
