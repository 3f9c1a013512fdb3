// What the tests of the Resolution 4505 build's later variables share: a
// company with one payer and its patients (Ana, a woman of 34 at the
// period's end; Beto, a man of 40; Eva, a girl of two months; Teo, a young
// woman of 24; Luz, a girl of 5; Max, a boy of 6; Neo, born on 3 March),
// vouchers of March 2024 with their changes, the build over
// HTTP and the fields of the one row it leaves.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "records/archivo-resol4505.h"
#include "records/archivo-terceros.h"
#include "records/evolucion-historia.h"
#include "records/historia-clinica.h"
#include "records/historia-detallada.h"
#include "tests/e2e/prevention_build_support.h"
#include "tests/e2e/statutory_support.h"

namespace ips::test::prevention_rows {

using namespace statutory;
namespace w = rec::resol4505;
namespace h = rec::historia_clinica;
namespace e = rec::evolucion_historia;

inline const std::string kWork = "\\\\DEMO\\DATOS\\PROG\\DATOS\\RS20240323456.DAT";
inline const std::string kData = prevention_build::kClinicalData;
// Ana, a woman of 34 at the period's end; Beto, a man of 40; Eva, a girl of
// two months; Teo, a young woman of 24.
inline const std::string kAna = "000000000011111", kBeto = "000000000022222", kEva = "000000000044444",
                         kTeo = "000000000066666", kLuz = "000000000077777", kMax = "000000000088888",
                         kNeo = "000000000099999";

using prevention_build::all;
using prevention_build::aged;
using prevention_build::Change;
using prevention_build::diagnosis;
using prevention_build::drug;
using prevention_build::kPregnant;
using prevention_build::on;
using prevention_build::put;

inline Change line(int n, std::string_view c, std::string_view value = "    ", char digit = ' ') {
  return [n, c = std::string(c), value = std::string(value), digit](Record& r) {
    r.put(f::ART(n), fit(c, 17));
    r.put(f::VLR_RESUL(n), value);
    r.put(f::VLR_INTERP(n), std::string(1, digit));
  };
}

// A voucher of the class of `key` dated on the day of its last digit
// (read in that order), served on 5 March 2024, line 1 "890201", with its
// changes.
inline Record voucher_of(std::string key, const Change& change = {}, std::string patient = kAna) {
  Record r(rec::FACTURA_SERVICIOS);
  const std::string day = "2024030" + key.substr(8, 1);
  r.assign(voucher({.key = std::move(key), .date = day, .patient = std::move(patient), .lines = {code("890201")},
                    .service = "20240305"}));
  if (change) change(r);
  return r;
}

class PreventionResults : public prevention_build::PreventionBuildTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    prevention_build::lay_payer();
    prevention_build::lay_people({{kAna, "19900315", "F"}, {kBeto, "19840101", "M"}, {kEva, "20240110", "F"},
                                  {kTeo, "20000101", "F"}, {kLuz, "20190101", "F"}, {kMax, "20180101", "M"},
                                  {kNeo, "20240303", "F"}});
    prevention_build::lay_empty_clinical_records();
  }
  static Response build() { return build_month(); }
  // The fields of the one row that the vouchers leave, joined by "|".
  static std::string fields(const std::vector<Record>& vouchers, std::initializer_list<Field> which) {
    lay(vouchers);
    const Response r = build();
    EXPECT_EQ(error_page(r.body).statuscode, "00") << r.body;
    const std::vector<Record> rows = records_in(kWork, rec::ARCHIVO_RESOL4505);
    if (rows.size() != 1) return "rows: " + std::to_string(rows.size());
    std::string out;
    for (const Field& x : which) out += (out.empty() ? "" : "|") + rows[0].str(x);
    return out;
  }
};

struct Case {
  const char* what;
  std::vector<Record> vouchers;
  std::string expected;
};

}  // namespace ips::test::prevention_rows
