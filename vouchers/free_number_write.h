// A new service voucher written at the first free number of its series:
// from `first` on, each number set in the voucher and tried in turn; a key
// on file, or written meanwhile by another request (status "22"), passes
// on to the next number.  Any other failed write unwinds to the error exit.
//
//   std::optional<long long> nro = write_at_free_number(servicios, voucher, first);
#pragma once

#include <optional>

#include "frame/frame.h"
#include "records/factura-servicios.h"
#include "vouchers/numbering.h"

namespace ips {

// `vouchers` open for update; `v` the voucher, its number set to the one
// it was written at.  Nothing when all the series' numbers are taken.
inline std::optional<long long> write_at_free_number(File& vouchers, Record& v, long long first) {
  namespace fs = rec::factura_servicios;
  return take_next_free(first, 6, [&](long long n) {
    v.set(fs::NRO, n);
    vouchers.rec.initialize();
    if (vouchers.read_by_key(v.get(fs::LLAVE))) return false;
    vouchers.rec.assign(v.bytes());
    Status st = vouchers.try_write();
    if (st == files::status::kDuplicate) return false;
    vouchers.check(st);
    return true;
  });
}

}  // namespace ips
