// The doctor of a voucher as the patient voucher lists show him: the other
// doctor of the voucher, else the referring one; the third party's name when
// the 10-digit code is on file, else the code itself; blank when the voucher
// names neither.
#pragma once

#include <string>

#include "frame/frame.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "vocabulary/fixed.h"

namespace ips {

inline std::string voucher_doctor_name(File& terceros, const Record& v) {
  namespace fs = rec::factura_servicios;
  Decimal code = v.num(fs::MED_OTR);
  if (code.is_zero()) code = v.num(fs::REMITE);
  if (code.is_zero()) return "";
  const std::string key = digits(static_cast<long long>(code.to_int()), 10);
  return terceros.read_by_key(key) ? terceros.rec.str(rec::terceros::NOMBRE) : key;
}

}  // namespace ips
