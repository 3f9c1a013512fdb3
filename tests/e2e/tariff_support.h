// Helpers of the tariff-table tests: entries built field by field, the
// company's tariff file and reads of it beside the running host.
#pragma once

#include <string>
#include <tuple>
#include <string_view>
#include <vector>

#include "platform/files/record_file.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {

inline std::string tariff_file(std::string_view company = kCompany) {
  return std::string(demo::kDataRoot) + std::string(company) + rec::ARCHIVO_TABLAS.default_name;
}

// One entry: blank text, zero digits, the key given.
struct Entry {
  Record r{rec::ARCHIVO_TABLAS};
  explicit Entry(std::string_view key) {
    r.initialize();
    r.put(rec::tablas::LLAVE, key);
  }
  Entry& put(const Field& f, std::string_view v) {
    r.put(f, v);
    return *this;
  }
  Entry& form(int f) {
    r.set(rec::tablas::FORMA_LIQ, f);
    return *this;
  }
  std::string bytes() const { return std::string(r.bytes()); }
};

// The stored entry of `key` ("" when there is none).
inline std::string stored_entry(std::string_view key, std::string_view company = kCompany) {
  files::RecordFile f(rec::ARCHIVO_TABLAS.spec());
  if (!f.open(tariff_file(company), files::OpenMode::Input).ok()) return "";
  std::string area = fit(key, rec::ARCHIVO_TABLAS.length);
  std::string out = f.read(area.data()).ok() ? area : "";
  f.close();
  return out;
}

// Replaces the company's tariff file by these entries.
inline void tariffs(const std::vector<std::string>& entries, std::string_view company = kCompany) {
  write_records(tariff_file(company), rec::ARCHIVO_TABLAS, entries);
}

// The electronic-invoice tests' agreement "ZZ" (tables T1 to T6) and two
// entries of table T3 and T1: a blood count of value zero and a surgery of
// `surgery_value` (hundredths; its group in the surgery entry), each with
// its alternative code.
inline void put_agreement_zz(std::string_view blood_count_code, long long surgery_value,
                             std::string_view surgery_code) {
  Record t(rec::ARCHIVO_TARIFAS);
  t.initialize();
  t.put(rec::tarifas::COD, "ZZ");
  for (int k = 1; k <= 6; ++k) t.put(rec::tarifas::CODTABTAR(k), "T" + std::to_string(k));
  put_record(demo::Writer::company(rec::ARCHIVO_TARIFAS.default_name), rec::ARCHIVO_TARIFAS, t.bytes());
  for (auto [key, description, amount, code] :
       {std::tuple{"T33902210     ", "HEMOGRAMA TARIFA", 0LL, blood_count_code},
        std::tuple{"T11890201     ", "CIRUGIA TARIFA", surgery_value, surgery_code}}) {
    Record e(rec::ARCHIVO_TABLAS);
    e.initialize();
    e.put(rec::tablas::LLAVE, key);
    e.put(rec::tablas::DESCRIPTAB, description);
    e.set(rec::tablas::MONTO, Decimal(amount, 2));
    e.put(rec::tablas::CODRIPSTAB, code);
    put_record(demo::Writer::company(rec::ARCHIVO_TABLAS.default_name), rec::ARCHIVO_TABLAS, e.bytes());
  }
}

}  // namespace ips::test
