// The dispensing report by affiliation regime over HTTP on the demo root:
// the regime columns, the discount counted once, the voucher filters and the
// warehouse exclusion as tables, both listing modes with the city and
// specialty changing on one record, the edits, the blank closing object, an
// empty selection and the details of the class files' errors.  Every list
// is parsed as JSON.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/dispensing_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
using namespace dispensing_test;

class DispensingByRegime : public DemoTest {
 public:
  void SetUp() override {
    DemoTest::SetUp();
    for (char c = '0'; c <= '7'; ++c) write_records(class_file(c), rec::FACTURA_SERVICIOS, {});
    lay_patient("P1", "M", "11001", "PEREZ", 0, "S");
    lay_patient("P2", "F", "05001", "GOMEZ", 0, "C");
  }
  using Options = std::map<int, std::string>;
  // Items 4 to 23 by number, the "all" values unless changed.
  static Response report(const Options& changes = {}) {
    Options o = {{4, "ADMI"}, {5, "*"},        {6, "*"},    {7, "N"},     {8, "N"},  {9, "N"},  {10, "N"},
                 {11, "N"},   {12, "20240301"}, {13, "20240331"}, {14, "**"}, {15, "*"}, {16, "N"}, {17, "N"},
                 {18, "N"},   {19, "99"},       {20, "***"}, {21, "N"},    {22, "****"}, {23, "N"}};
    for (const auto& [k, v] : changes) o[k] = v;
    std::string d = kSession + "|" + kCompany + "|PIECE0001";
    for (const auto& [k, v] : o) d += "|" + v;
    return call("dispensing-by-regime-report", d);
  }
  static json objects(const Options& changes = {}) {
    std::string text;
    for (const std::string& l : lines_of(report(changes).body)) text += l;
    return json::parse(text)["LISTADO"];
  }
};

// A quantity column: the digits and the sign right-aligned in 9, then 6 blanks.
std::string quantity(const std::string& digits_and_sign) {
  return std::string(9 - digits_and_sign.size(), ' ') + digits_and_sign + std::string(6, ' ');
}

TEST_F(DispensingByRegime, RegimeColumnsDiscountOnceAndTheEdits) {
  Voucher a;  // subsidised patient: 200.00 + 800.00, discount 250.00 (factor 0.7500)
  a.lines = {{"0112345           ", 250, 20000}, {"0112345           ", 100, 80000}};
  a.discount_hundredths = 25000;
  a.lay();
  Voucher s;  // surgery of the contributive patient: once, the total times the factor
  s.cls = '1';
  s.number = "000002";
  s.patient = "P2";
  s.lines = {{"0199              ", 100, 60000}, {"0198              ", 100, 40000}};
  s.discount_hundredths = 10000;
  s.lay();
  json j = objects();
  ASSERT_EQ(j.size(), 3u);
  EXPECT_EQ(j[0]["ARTICULO"], fit("01", 20));
  EXPECT_EQ(j[0]["CANTIDAD"], quantity("4 "));   // 2 (2.50 dropped to 2) + 1 + 1, per record sums
  EXPECT_EQ(j[0]["SUBSIDIAD"], quantity("3 "));  // 2.50 + 1.00 on one record: 3
  EXPECT_EQ(j[0]["CONTRIBUT"], quantity("1 "));
  EXPECT_EQ(j[0]["FORMUL"], quantity("3 "));
  EXPECT_EQ(j[0]["VALOR"], fit("", 11) + "1650");  // 150 + 600 + 900 (1000 x 0.9000, not 900 x 0.9)
  EXPECT_EQ(j[1]["DESCRIP"], fit("TOTAL GENERAL", 50));
  EXPECT_EQ(j[1]["VALOR"], fit("", 11) + "1650");
  EXPECT_EQ(j[2]["ARTICULO"], fit("", 20));  // the blank closing object
  EXPECT_EQ(j[2]["CANTIDAD"], fit("", 15));
  std::vector<std::string> lines = filled_lines_of(report().body);
  EXPECT_EQ(lines.back().substr(lines.back().size() - 3), " ]}");
  EXPECT_EQ(lines[1].size(), 464u);
}

TEST_F(DispensingByRegime, VoucherFiltersAndTheWarehouseExclusionAsATable) {
  struct Case {
    const char* what;
    std::function<void(Voucher&)> change;
    DispensingByRegime::Options options;
    bool counted;
  };
  const std::vector<Case> cases = {
      {"all", [](Voucher&) {}, {}, true},
      {"payer", [](Voucher&) {}, {{19, "0800130906"}}, false},
      {"payer with zeros", [](Voucher&) {}, {{19, "0000000099"}}, true},
      {"re-invoiced", [](Voucher& v) { v.reinvoiced = 3; }, {}, false},
      {"cost centre", [](Voucher&) {}, {{22, "AB  "}}, true},
      {"another cost centre", [](Voucher&) {}, {{22, "AC  "}}, false},
      {"class", [](Voucher&) {}, {{5, "4"}}, false},
      {"prefix", [](Voucher&) {}, {{6, "A"}}, true},
      {"repeat", [](Voucher&) {}, {{17, "S"}}, false},
      {"age 15", [](Voucher& v) { v.age = "A015"; }, {{18, "S"}}, false},
      {"age in months", [](Voucher& v) { v.age = "M020"; }, {{18, "S"}}, false},
      {"specialty", [](Voucher&) {}, {{20, "001"}}, true},
      {"warehouse SIN99", [](Voucher& v) { v.lines.push_back({"0212345           ", 0, 0, "SIN99"}); },
       {{23, "S"}}, false},
      {"group MO", [](Voucher& v) { v.lines.push_back({"MO12345           ", 100, 100}); }, {{23, "S"}}, false},
      {"no exclusion asked", [](Voucher& v) { v.lines.push_back({"0212345           ", 0, 0, "SIN99"}); }, {}, true},
      {"a drugstore line of no value", [](Voucher& v) { v.cls = '0'; v.lines = {{"0112345           ", 200, 0}, {"0212345           ", 100, 500}}; }, {{14, "01"}}, false},
  };
  for (const Case& c : cases) {
    for (char k = '0'; k <= '7'; ++k) write_records(class_file(k), rec::FACTURA_SERVICIOS, {});
    Voucher v;
    c.change(v);
    v.lay();
    json j = objects(c.options);
    EXPECT_EQ(j[j.size() - 2]["FORMUL"], c.counted ? quantity("1 ") : fit("", 15)) << c.what;
  }
}

TEST_F(DispensingByRegime, ListingModesWithCityAndSpecialtyChangingOnOneRecord) {
  Voucher a;
  a.lay();
  Voucher b;
  b.number = "000002";
  b.patient = "P2";
  b.specialty = "002";
  b.lay();
  Voucher c = b;
  c.number = "000003";
  c.lay();
  json j = objects({{9, "S"}, {11, "S"}});
  ASSERT_EQ(j.size(), 12u);
  const std::vector<std::pair<int, std::string>> codes = {{0, "001"}, {1, "11001"}, {2, "01"},
                                                          {4, "05001"}, {6, "002"}, {7, "01"}};
  for (const auto& [n, code] : codes) EXPECT_EQ(j[n]["ARTICULO"], fit(code, 20)) << n;
  const std::vector<std::pair<int, std::string>> texts = {{3, "SUBTOTAL: BOGOTA"},   {5, "SUBTOTAL: ESPECIALIDAD"},
                                                          {8, "SUBTOTAL: MEDELLIN"}, {9, "SUBTOTAL: ESPECIALIDAD"},
                                                          {10, "TOTAL GENERAL"}};
  for (const auto& [n, text] : texts) EXPECT_EQ(j[n]["DESCRIP"], fit(text, 50)) << n;
  EXPECT_EQ(j[7]["FORMUL"], quantity("2 "));
  EXPECT_EQ(j[7]["FACTURA"], "      ");  // no voucher in the key
  EXPECT_EQ(j[10]["FORMUL"], quantity("3 "));

  // A line per record: each voucher its own line with its patient.
  json s = objects({{9, "S"}, {11, "S"}, {10, "S"}, {8, "S"}});
  ASSERT_EQ(s.size(), 13u);
  EXPECT_EQ(s[7]["FACTURA"], "     2");
  EXPECT_EQ(s[8]["FACTURA"], "     3");
  EXPECT_EQ(s[8]["CEDULA"], fit("P2", 15));
  EXPECT_EQ(s[8]["PACIENTE"].get<std::string>().substr(0, 5), "GOMEZ");
}

TEST_F(DispensingByRegime, AnEmptySelectionAndTheClassFilesErrors) {
  expect_error_page(report(), "KQ-2", "08", "dispensing-by-regime-report");
  Voucher v;
  v.date = "20240401";
  v.lay();
  json j = objects();  // positioned, nothing in the period: one blank article, the total, the closing
  ASSERT_EQ(j.size(), 3u);
  EXPECT_EQ(j[1]["DESCRIP"], fit("TOTAL GENERAL", 50));
  remove_file(class_file('3'));
  expect_error_page(report(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-3.DAT", "dispensing-by-regime-report FACT");
}

}  // namespace
}  // namespace ips::test
