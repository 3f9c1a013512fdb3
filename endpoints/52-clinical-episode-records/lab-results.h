// What the laboratory result endpoints share: the voucher a result belongs
// to, read from the file of its class, and the voucher's data that every
// result record written carries.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"
#include "records/factura-servicios.h"
#include "records/resultados-lab.h"
#include "vouchers/voucher_file.h"

namespace ips::lab {

namespace f = rec::factura_servicios;
namespace r = rec::resultados_lab;

// The voucher of `key` from its class file ("\CONTROL\KQ-FACSA-n.DAT"), the
// file closed again: false when there is none.
inline bool read_voucher(Request& req, std::string_view key, Record& voucher) {
  File vouchers(req, rec::FACTURA_SERVICIOS, voucher_file_name(req, key));
  vouchers.open_input();
  bool found = vouchers.read_by_key(key);
  vouchers.close();
  voucher.swap(vouchers.rec);
  return found;
}

// The result key: the voucher key, a procedure code (12) and "1".
inline std::string result_key(std::string_view voucher_key, std::string_view procedure) {
  return fit(voucher_key, 9) + fit(procedure, 12) + "1";
}

// The voucher's account, patient, NIT and age (the refresh of an
// interpreted result).
inline void copy_holder(Record& result, const Record& voucher) {
  result.put(r::FACTURA, voucher.get(f::FACTURA));
  result.put(r::ID_PACIENTE, voucher.get(f::ID_HISTORIA));
  result.put(r::NIT, unsigned_image(voucher.get(f::NIT)));
  result.put(r::EDAD, voucher.get(f::EDAD_ELAB));
}

// Every field of the voucher a written result carries: the admission date
// (year, month and day moved as numbers), the holder, the status "0" and
// the interpreted flag blank.
inline void copy_voucher(Record& result, const Record& voucher) {
  std::string_view date = voucher.get(f::FECHA_ING_ESTAD);
  result.put(r::FECHA_ANO, unsigned_image(date.substr(0, 4)));
  result.put(r::FECHA_MES, unsigned_image(date.substr(4, 2)));
  result.put(r::FECHA_DIA, unsigned_image(date.substr(6, 2)));
  copy_holder(result, voucher);
  result.put(r::ESTADO, "0");
  result.put(r::REGISTRO_ESCRITO, " ");
}

}  // namespace ips::lab
