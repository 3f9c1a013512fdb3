// Helpers of the tests that read an invoice's vouchers from their class
// files on the demo root (the e-bill, e-invoice and detail print tests): a
// voucher of the invoice, its drug lines, and its storing in the class file
// of its key.
#pragma once

#include <string>
#include <string_view>

#include "vouchers/voucher_file.h"
#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"
#include "tests/e2e/demo_support.h"

namespace ips::test::billed {

// The class file of a voucher key.
inline std::string class_file(std::string_view key) { return demo::Writer::company(voucher_file_relative(key)); }

// A voucher of `invoice` for `patient`, by `doctor` at `age`, in the
// specialty `specialty` (none when empty).
inline Record billed_voucher(std::string_view key, std::string_view invoice, std::string_view date,
                             std::string_view patient = "1012345678", std::string_view doctor = "0000001234",
                             std::string_view age = "A034", std::string_view specialty = "320") {
  namespace fs = rec::factura_servicios;
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, date);
  v.put(fs::FACTURA, invoice);
  v.put(fs::ID_HISTORIA, patient);
  v.put(fs::MED_OTR, doctor);
  v.put(fs::EDAD_ELAB, age);
  if (!specialty.empty()) v.put(fs::ESPEC_ELAB, specialty);
  return v;
}

// Line `i` of the voucher: a code of warehouse `alm`, its quantity and value.
inline void line(Record& v, int i, std::string_view code, long long quantity_cents, long long value_cents,
                 std::string_view alm = "FAR01") {
  namespace fs = rec::factura_servicios;
  v.put(fs::ALM(i), alm);
  v.put(fs::ART(i), code);
  v.set(fs::CANT(i), Decimal(quantity_cents, 2));
  v.set(fs::VLR(i), Decimal(value_cents, 2));
}

// A surgery "890201" by surgeon 0000000011 on the voucher: its fee lines 2
// to 6 of 3,000.00, 1,000.00, 800.00, 200.00 and 500.00.
inline void surgery_fees(Record& s) {
  namespace fs = rec::factura_servicios;
  s.put(fs::ART(1), "890201");
  line(s, 2, "", 0, 300000);
  line(s, 3, "", 0, 100000);
  line(s, 4, "", 0, 80000);
  line(s, 5, "", 0, 20000);
  line(s, 6, "", 0, 50000);
  s.put(fs::MED_CIR, "0000000011");
}

// An invoice header of agreement "ZZ", payer 800130907, from the 5th to the
// 20th of March 2024.
inline Record billed_header(std::string_view key) {
  namespace n = rec::numeracion;
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::CONVENIO_NUM, "ZZ");
  h.set(n::NIT_NUM, 800130907LL);
  h.put(n::FECHA_ING, "20240305");
  h.put(n::FECHA_RET, "20240320");
  return h;
}

inline void put_voucher(const Record& v) {
  put_record(class_file(v.get(rec::factura_servicios::LLAVE)), rec::FACTURA_SERVICIOS, v.bytes());
}

}  // namespace ips::test::billed
