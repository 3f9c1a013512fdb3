// The demo vouchers' common start: a new voucher record of `key` dated
// `date`, on `invoice` for the demo payer (NIT 800130907) and `patient`.
// Each demo puts its own lines, statistics and stamps after.
#pragma once

#include <string_view>

#include "records/factura-servicios.h"
#include "vocabulary/record.h"

namespace ips::demo {

inline Record demo_voucher(std::string_view key, std::string_view date, std::string_view invoice,
                           std::string_view patient) {
  namespace fs = rec::factura_servicios;
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, date);
  v.put(fs::FACTURA, invoice);
  v.set(fs::NIT, 800130907LL);
  v.put(fs::ID_HISTORIA, patient);
  return v;
}

}  // namespace ips::demo
