// What the end-to-end tests of the voucher repairs share: vouchers laid into
// the company's voucher file of the demo root, the file read back, the
// check that a rewrite changed only the bytes it may, and a fixture that
// calls a tool with the frame's items and its own.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-usunet.h"
#include "records/factura-servicios.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {

using nlohmann::json;
namespace fs = rec::factura_servicios;

inline const std::string kVouchers = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");
inline const std::string kVoucherName = "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA.DAT";
inline const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
inline const std::string kUnknownSession = "999999999999999XXXXXXXXXXXXXX";

inline Record voucher(std::string_view key, std::string_view date) {
  Record r(rec::FACTURA_SERVICIOS);
  r.initialize();
  r.put(fs::LLAVE, key);
  r.put(fs::FECHA, date);
  r.put(fs::FACTURA, "P000123");
  r.put(fs::ID_HISTORIA, "000000001234567");
  r.put(fs::FECHA_ING_ESTAD, date);
  r.put(fs::OPER_ELAB, "ADMI");
  r.put(fs::DETALLE, std::string("VOUCHER ") + std::string(key));
  return r;
}

inline void put_vouchers(const std::vector<Record>& list) {
  std::vector<std::string> raw;
  for (const Record& r : list) raw.emplace_back(r.bytes());
  write_records(kVouchers, rec::FACTURA_SERVICIOS, raw);
}

inline std::map<std::string, Record> stored() {
  std::map<std::string, Record> out;
  for (Record& r : records_in(kVouchers, rec::FACTURA_SERVICIOS)) out.emplace(r.str(fs::LLAVE), r);
  return out;
}

inline std::map<std::string, std::string> stored_bytes() {
  std::map<std::string, std::string> out;
  for (const std::string& raw : records_of(kVouchers, rec::FACTURA_SERVICIOS)) out[raw.substr(0, 9)] = raw;
  return out;
}

inline json parse(const Response& r) {
  EXPECT_EQ(r.status, 200);
  json j = json::parse(r.body, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << r.body.substr(0, 2000);
  return j;
}

// Only the bytes in [offset, offset + width) may differ between two records.
inline void expect_only_changed(const std::string& before, const std::string& after,
                         std::vector<std::pair<size_t, size_t>> allowed, const std::string& what) {
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    bool ok = false;
    for (auto [o, w] : allowed) ok = ok || (i >= o && i < o + w);
    EXPECT_TRUE(ok) << what << ": byte " << i << " changed";
    if (!ok) return;
  }
}

inline void set_user(std::string_view user) {
  Record u(rec::ARCHIVO_USUNET);
  u.assign(records_of(kUsunet, rec::ARCHIVO_USUNET).at(0));
  u.put(rec::usunet::USUARIO, user);
  put_record(kUsunet, rec::ARCHIVO_USUNET, u.bytes());
}

// Every fixture calls the tools through this.
class RepairTest : public DemoTest {
 protected:
  static Response repair(const std::string& module, std::initializer_list<std::string_view> own = {},
                         const std::string& session = kSession) {
    std::vector<std::string_view> items{session, kCompany, "\\CONTROL\\"};
    items.insert(items.end(), own.begin(), own.end());
    std::string d;
    for (size_t i = 0; i < items.size(); ++i) d += (i ? "|" : "") + std::string(items[i]);
    return post(module, {{"datosh", d}});
  }
};

}  // namespace ips::test
