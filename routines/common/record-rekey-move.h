// record-rekey: moves a record of an indexed file to a new prime key.  The
// record under its new key is written first and the record of the old key
// deleted only once that write is done, so no failure on the way leaves the
// record under neither key: a new key another record holds already is
// answered to the caller (nothing written, nothing deleted), and a write that
// fails for another reason goes to the file's error procedure with the old
// record still in place.  The tools that re-key vouchers, patients and
// ledger entries move their records through it.
//
//   if (!routines::rekey_record(vouchers, old_key, moved)) ... another number
#pragma once

#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

// `moved` is the record under its new prime key, a record of `file`'s layout;
// `old_key` the prime key the record stands under now.  True when it was
// moved; false when `moved`'s key is taken.  The file's area holds `moved`
// afterwards.
bool rekey_record(File& file, std::string_view old_key, const Record& moved);

}  // namespace ips::routines
