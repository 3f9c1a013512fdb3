// The eight voucher class files ("\CONTROL\KQ-FACSA-0.DAT" to "-7.DAT") as
// the statutory reports read them: checked before anything is emptied, then
// scanned over a period by their date key.
#pragma once

#include <functional>
#include <string_view>

#include "frame/frame.h"

namespace ips::class_files {

// Opens and closes the eight files, so that a missing one is answered first.
void check(Request& req);

// The eight passes, class 0 to 7: each file positioned on its date key at
// `start` and read while the voucher's date is not after `end`; `each` gets
// every voucher read.  With no voucher from `start` on in any file, `none()`
// after the eighth pass (it answers and unwinds).
void scan(Request& req, std::string_view start, std::string_view end, const std::function<void(const Record&)>& each,
          const std::function<void()>& none);

}  // namespace ips::class_files
