// What the invoice header repair tools share: the invoice header file of the
// company under its walk's error detail, and the key range walk of the
// re-totalling and the co-payment listing (a prefix letter and an inclusive
// range of invoice numbers, set by two settings).
#pragma once

#include <string>
#include <string_view>

#include "endpoints/shared/repair-run.h"
#include "frame/endpoint.h"
#include "platform/common/settings.h"
#include "records/archivo-numeracion.h"

namespace ips::numbering_repair {

namespace n = rec::numeracion;

// The invoice key range of two invoice keys (the values of two settings):
// the first key's prefix letter is walked, its number and the last key's
// number bound the walk.
struct KeyRange {
  std::string start;   // the first key
  char prefix = ' ';
  long long low = 0, high = 0;
};

inline KeyRange key_range(std::string_view first, std::string_view last_key) {
  KeyRange r;
  r.start = fit(trim(first), 7);
  const std::string last = fit(trim(last_key), 7);
  r.prefix = r.start[0];
  r.low = read_unsigned(r.start.data() + 1, 6, 0).to_int();
  r.high = read_unsigned(last.data() + 1, 6, 0).to_int();
  return r;
}

// Walks `headers` (open) from the first key of the range not less than its
// start, handing `each` every header of the range's prefix letter, in key
// order, until a number outside the range or the end of the file.  No
// header at or after the start answers the failed start's status with the
// file's name.
template <class Each>
void walk_range(File& headers, const KeyRange& range, Each each) {
  headers.rec.put(n::LLAVE_NUM, range.start);
  if (!headers.start(0, Relation::GreaterEqual)) headers.check(headers.status());
  while (headers.next()) {
    if (headers.rec.get(n::PREFIJO)[0] != range.prefix) continue;
    const long long number = headers.rec.whole(n::NUMERO);
    if (number < range.low || number > range.high) break;
    each(headers.rec.str(n::LLAVE_NUM));
  }
}

// The company's invoice header file, its error answers carrying the walk's
// detail.
inline NameField headers_name(const Request& req) { return req.company_name(rec::ARCHIVO_NUMERACION.default_name); }

}  // namespace ips::numbering_repair
