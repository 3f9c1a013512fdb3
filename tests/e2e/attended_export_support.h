// What the attended-patient export tests share: the patient of their
// vouchers and a voucher of the month with its lines.
#pragma once

#include <string>
#include <string_view>

#include "records/factura-servicios.h"
#include "tests/e2e/raw_record_support.h"

namespace ips::test::attended_data {

namespace fs = rec::factura_servicios;

inline const std::string kP1 = "000000070100001";

inline Record voucher(std::string_view key, std::string_view date, std::string_view invoice) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, date);
  v.put(fs::FECHA_ING_ESTAD, date);
  v.put(fs::FACTURA, invoice);
  v.set(fs::NIT, 800111222LL);
  v.put(fs::ID_HISTORIA, kP1);
  v.put(fs::ESPEC_ELAB, "250");
  v.put(fs::COSTO, "0000");
  v.put(fs::OPER_ELAB, "ADMI");
  v.put(fs::EMBAR_ESTAD, "0");
  return v;
}

inline void line(Record& v, int n, std::string_view code, long long qty_cents, long long value_cents) {
  v.put(fs::ART(n), code);
  v.set(fs::CANT(n), Decimal(qty_cents, 2));
  v.set(fs::VLR(n), Decimal(value_cents, 2));
}

}  // namespace ips::test::attended_data
