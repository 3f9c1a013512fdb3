// Helpers of the tariff-table tests: entries built field by field, the
// company's tariff file and reads of it beside the running host.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files/record_file.h"
#include "records/archivo-tablas.h"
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

}  // namespace ips::test
