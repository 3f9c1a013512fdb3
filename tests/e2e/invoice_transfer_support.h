// What the end-to-end tests of the invoice checks and service transfers
// share: vouchers laid into the company's eight class files of the demo
// root (each file replaced whole), an invoice header, the class files read
// back, and the request's "datosh".
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"
#include "tests/e2e/demo_support.h"
#include "vocabulary/fixed.h"
#include "vouchers/voucher_file.h"

namespace ips::test::transfers {

namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;

inline std::string class_file(char digit) { return demo::Writer::company(voucher_class_relative(digit)); }
inline const std::string kHeaders = demo::Writer::company("\\CONTROL\\KQ-NUMER.DAT");

// A voucher of `invoice` dated `date` for `patient`.
inline Record voucher(std::string_view key, std::string_view invoice, std::string_view date,
                      std::string_view patient = "000000001234567") {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, date);
  v.put(fs::FACTURA, invoice);
  v.put(fs::ID_HISTORIA, patient);
  v.put(fs::FECHA_ING_ESTAD, date);
  v.put(fs::DETALLE, std::string("VOUCHER ") + std::string(key));
  return v;
}

// Line `i`: warehouse, code, quantity and value in hundredths.
inline void line(Record& v, int i, std::string_view code, long long quantity, long long value,
                 std::string_view alm = "FAR01") {
  v.put(fs::ALM(i), alm);
  v.put(fs::ART(i), code);
  v.set(fs::CANT(i), Decimal(quantity, 2));
  v.set(fs::VLR(i), Decimal(value, 2));
}

// Lays the eight class files: each holds the vouchers of its class digit
// among `vouchers` (the others are empty).
inline void lay_class_files(const std::vector<Record>& vouchers) {
  std::map<char, std::vector<std::string>> by_file;
  for (char d = '0'; d <= '7'; ++d) by_file[d];
  for (const Record& v : vouchers) by_file[voucher_class_digit(v.get(fs::LLAVE))].emplace_back(v.bytes());
  for (auto& [d, raw] : by_file) write_records(class_file(d), rec::FACTURA_SERVICIOS, raw);
}

// The records of a class file by key.
inline std::map<std::string, Record> stored(char digit) {
  std::map<std::string, Record> out;
  for (Record& r : records_in(class_file(digit), rec::FACTURA_SERVICIOS)) out.emplace(r.str(fs::LLAVE), r);
  return out;
}

// An invoice header of agreement `agreement` and payer `nit`.
inline Record header(std::string_view key, std::string_view agreement = "01", long long nit = 800130907LL) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::CONVENIO_NUM, agreement);
  h.set(n::NIT_NUM, nit);
  h.put(n::DESCRIP_NUM, "EPS SALUD TOTAL");
  h.put(n::PACIENTE_NUM, "PEREZ GOMEZ JUAN");
  return h;
}
inline void put_header(const Record& h) { put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes()); }
inline Record stored_header(std::string_view key) {
  for (Record& r : records_in(kHeaders, rec::ARCHIVO_NUMERACION))
    if (r.get(n::LLAVE_NUM) == key) return r;
  return Record(rec::ARCHIVO_NUMERACION);
}

// The frame's three items and the endpoint's own.
inline std::string items(std::initializer_list<std::string_view> own, std::string_view session = kSession) {
  std::string d = std::string(session) + "|" + kCompany + "|\\CONTROL\\";
  for (std::string_view o : own) d += "|" + std::string(o);
  return d;
}

}  // namespace ips::test::transfers
