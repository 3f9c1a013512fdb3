// Helpers of the voucher entry tests: the 22 items of a voucher-entry-support
// request, numbered as the screen sends them, and the checks of its answers.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/demo_support.h"

namespace ips::test {

struct EntryItems {
  std::vector<std::string> v = std::vector<std::string>(23);
  explicit EntryItems(std::string_view option = "") {
    v[1] = kSession;
    v[2] = kCompany;
    v[3] = "\\CONTROL\\";
    v[4] = std::string(option);
  }
  EntryItems& set(int n, std::string_view s) {
    v[static_cast<size_t>(n)] = std::string(s);
    return *this;
  }
  std::string datosh(int last = 22) const {
    std::string d = v[1];
    for (int i = 2; i <= last; ++i) d += "|" + v[static_cast<size_t>(i)];
    return d;
  }
};

// The demo root's host, and a request of voucher-entry-support.
class EntryTest : public DemoTest {
 protected:
  static Response entry(const EntryItems& items, int last = 22) {
    return call("voucher-entry-support", items.datosh(last));
  }
};

inline std::string s(const nlohmann::json& j) { return j.get<std::string>(); }

// The answer's lines joined, parsed as JSON (a list answer, not the error page).
inline nlohmann::json parsed(const Response& r) {
  EXPECT_EQ(r.body.find("\"statuscode\""), std::string::npos) << r.body;
  return nlohmann::json::parse(r.body);
}

inline void expect_kq1(const Response& r, std::string_view number) {
  ErrorPage e = error_page(r.body);
  EXPECT_TRUE(e.parsed) << r.body;
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, number);
  EXPECT_EQ(e.programa_id, "voucher-entry-support");
}

}  // namespace ips::test
