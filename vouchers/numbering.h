// The next free number of a fixed-width counter (a voucher number, an
// invoice number): from `first` on, one number after another, the number
// after the highest (all nines) being zero, until `take` takes one.  The
// search stops after one full turn of the counter, so a full file is
// answered instead of searched for ever.
//
//   std::optional<long long> nro = take_next_free(first, 6, [&](long long n) { return written(n); });
#pragma once

#include <functional>
#include <optional>

namespace ips {

// `take(n)` is true when it took the number n, false when n is taken.  The
// number taken, or nothing when all 10^width numbers were taken.
std::optional<long long> take_next_free(long long first, int width, const std::function<bool(long long)>& take);

}  // namespace ips
