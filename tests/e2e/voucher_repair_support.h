// What the end-to-end tests of the voucher repairs share: vouchers laid into
// the company's voucher file of the demo root, the file read back, the
// check that a rewrite changed only the bytes it may, and a fixture that
// calls a tool with the frame's items and its own.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-usunet.h"
#include "records/factura-servicios.h"
#include "tests/e2e/crash_rerun_support.h"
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

// A tool's request with the frame's items and its own, "|" between.
inline std::string repair_items(std::initializer_list<std::string_view> own, const std::string& session = kSession) {
  std::string d = session + "|" + kCompany + "|\\CONTROL\\";
  for (std::string_view o : own) d += "|" + std::string(o);
  return d;
}

// Four vouchers a tool repairs, in the order it walks them: keys `klass`
// "00000" 1 to 4 of branch "01", dated 1 to 4 January 2021, each as
// `needing` leaves it.
inline std::vector<Record> four(const std::function<void(Record&)>& needing, char klass = '0') {
  std::vector<Record> list;
  for (int i = 1; i <= 4; ++i) {
    Record v = voucher(std::string("01") + klass + "00000" + std::to_string(i), "2021010" + std::to_string(i));
    needing(v);
    list.push_back(v);
  }
  return list;
}

// How many records of `file` (the vouchers unless told) in a store `done` holds for.
inline std::function<size_t(const Stored&)> counting(std::function<bool(const Record&)> done,
                                                     std::string file = kVouchers,
                                                     const Layout& layout = rec::FACTURA_SERVICIOS) {
  return records_where(std::move(file), layout, std::move(done));
}

// A repair tool as a run killed and posted again sees it: its fixture, its
// request (the frame's items and its own) and the files it changes.
inline CrashTool repair_tool(const std::string& module, std::vector<std::string> own, std::function<void()> seed,
                             std::vector<std::pair<std::string, std::string>> settings = {},
                             std::vector<std::pair<std::string, const Layout*>> files = {
                                 {kVouchers, &rec::FACTURA_SERVICIOS}}) {
  return CrashTool{.settings = std::move(settings),
                   .seed = std::move(seed),
                   .post =
                       [module, own](Host& h) {
                         std::string d = repair_items({});
                         for (const std::string& o : own) d += "|" + o;
                         return h.post(module, {{"datosh", d}});
                       },
                   .stored =
                       [files] {
                         Stored s;
                         for (const auto& [name, layout] : files) s[name] = records_of(name, *layout);
                         return s;
                       }};
}

// Every fixture calls the tools through this.
class RepairTest : public DemoTest {
 protected:
  static Response repair(const std::string& module, std::initializer_list<std::string_view> own = {},
                         const std::string& session = kSession) {
    return post(module, {{"datosh", repair_items(own, session)}});
  }
};

}  // namespace ips::test
