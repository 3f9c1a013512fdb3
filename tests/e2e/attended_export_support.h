// What the attended-patient export tests share: the patient of their
// vouchers, her master record and a voucher of the month with its lines.
#pragma once

#include <string>
#include <string_view>

#include "records/archivo-pacientes.h"
#include "records/factura-servicios.h"
#include "tests/e2e/raw_record_support.h"

namespace ips::test::attended_data {

namespace fs = rec::factura_servicios;

// Builds, in memory only, a patient's master record and vouchers that belong to her. This key ties
// them together: it fills the master's first 15 bytes and each voucher's ID_HISTORIA, so both must
// change together. A voucher starts without lines; the caller adds them and stores the result.
inline const std::string kP1 = "000000070100001";

// Ana Rodriguez, the patient kP1: a woman born 1980-01-01, Colombian.
inline std::string patient_record() {
  // Each entry is a zero-based offset and a length, then the text laid there: {15, 3} is the three
  // bytes right after the 15-byte key.
  return raw_at(rec::ARCHIVO_PACIENTES, {{{0, 15}, kP1},
                                      {{15, 3}, "CC "},
                                      {{18, 15}, "RODRIGUEZ"},
                                      {{48, 12}, "ANA"},
                                      {{72, 8}, "19800101"},
                                      {{80, 1}, "F"},
                                      {{86, 1}, "R"},
                                      {{87, 1}, "S"},
                                      {{88, 6}, "EPS999"},
                                      {{94, 1}, "2"},
                                      {{179, 1}, "U"},
                                      {{1261, 1}, "5"},
                                      {{1349, 1}, "A"},
                                      {{1481, 1}, "6"},
                                      {{1522, 3}, "170"}});
}

// The one date fills both FECHA and FECHA_ING_ESTAD; a test needing them apart must overwrite one
// afterwards.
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

// Both amounts are in hundredths: 200 and 1500000 store a quantity of 2.00 and a value of
// 15000.00.
inline void line(Record& v, int n, std::string_view code, long long qty_cents, long long value_cents) {
  v.put(fs::ART(n), code);
  v.set(fs::CANT(n), Decimal(qty_cents, 2));
  v.set(fs::VLR(n), Decimal(value_cents, 2));
}

}  // namespace ips::test::attended_data
