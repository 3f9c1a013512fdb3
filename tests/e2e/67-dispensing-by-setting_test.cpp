// The dispensing report by care setting over HTTP on the demo root: the
// months of the range (the end month not counted), the hospital and
// outpatient columns, the discount counted once, filters as a table, the
// pending article sent before the subtotals, an empty work file and an empty
// range.  Every list is parsed as JSON.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/dispensing_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
using namespace dispensing_test;

const std::string kVouchers = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");

// A voucher of the company's single voucher file.
void lay_single(const Voucher& v) {
  const std::string file = class_file(v.cls);
  std::vector<std::string> before = records_of(file, rec::FACTURA_SERVICIOS);
  v.lay();
  for (const std::string& r : records_of(file, rec::FACTURA_SERVICIOS))
    if (std::find(before.begin(), before.end(), r) == before.end()) put_record(kVouchers, rec::FACTURA_SERVICIOS, r);
}

class DispensingBySetting : public DemoTest {
 public:
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kVouchers, rec::FACTURA_SERVICIOS, {});
    for (char c = '0'; c <= '7'; ++c) write_records(class_file(c), rec::FACTURA_SERVICIOS, {});
    lay_patient("P1", "M", "11001", "PEREZ");
    lay_patient("P2", "F", "05001", "GOMEZ");
  }
  using Options = std::map<std::string, std::string>;
  static Response report(const Options& changes = {}) {
    Options o = {{"admin_w", "ADMI"},   {"tipo_w", "*"},     {"prefijo_w", "*"},          {"unid_w", "N"},
                 {"paci_w", "N"},       {"ciudad_w", "N"},   {"fact_w", "N"},             {"espe_w", "N"},
                 {"fecha_inicial", "202403"}, {"fecha_final", "202404"}, {"grupo_w", "**"}, {"art_w", "*"},
                 {"codi_w", "N"},       {"repet_w", "N"},    {"mayor_w", "N"},            {"entidad_w", "99"},
                 {"espec_w", "***"},    {"med_w", "N"},      {"costo_w", "**"}};
    for (const auto& [k, v] : changes) o[k] = v;
    Fields fields = {{"datosh", kSession + "|" + kCompany + "|PIECE0001"}};
    for (const auto& [k, v] : o) fields.push_back({k, v});
    return post("dispensing-by-setting-report", fields);
  }
  static json objects(const Options& changes = {}) {
    std::string text;
    for (const std::string& l : lines_of(report(changes).body)) text += l;
    return json::parse(text)["LISTADO"];
  }
};

TEST_F(DispensingBySetting, MonthsSettingsAndTheDiscountOnce) {
  Voucher a;  // outpatient, March
  a.invoice = "A000001";
  lay_single(a);
  Voucher h;  // hospital invoice "P", April 30th
  h.number = "000002";
  h.date = "20240430";
  h.invoice = "P000002";
  h.lines = {{"0112345           ", 300, 30000}};
  lay_single(h);
  Voucher may;  // the end month: ends the scan
  may.number = "000003";
  may.date = "20240501";
  lay_single(may);
  Voucher s;  // surgery, line total 300, discount 100: 300 x 0.6667 = 200.01
  s.cls = '1';
  s.number = "000004";
  s.date = "20240310";
  s.lines = {{"0201              ", 100, 10000}, {"0202              ", 100, 20000}};
  s.discount_hundredths = 10000;
  lay_single(s);

  json j = objects({{"fecha_final", "202405"}});
  ASSERT_EQ(j.size(), 3u);
  EXPECT_EQ(j[0]["ARTICULO"], fit("01", 20));
  EXPECT_EQ(j[0]["CANTIDAD"], "       5   ");
  EXPECT_EQ(j[0]["EXTERNA"], "       2");
  EXPECT_EQ(j[0]["HOSPITAL"], "       3");
  EXPECT_EQ(j[0]["URGENCIAS"], "        ");
  EXPECT_EQ(j[0]["FORMUL"], "       2");
  EXPECT_EQ(j[0]["VALOR_VENTA"], fit("", 11) + "1300");
  EXPECT_EQ(j[1]["ARTICULO"], fit("02", 20));
  EXPECT_EQ(j[1]["VALOR_VENTA"], fit("", 12) + "200");  // not 200 x 0.6667
  EXPECT_EQ(j[2]["DESCRIP"], fit("TOTAL GENERAL", 30));
  // The end month's first voucher ends the range: April is the last month.
  json april = objects({{"fecha_final", "202404"}});
  EXPECT_EQ(april[0]["HOSPITAL"], "        ");
  std::vector<std::string> lines = filled_lines_of(report().body);
  EXPECT_EQ(lines[1].size(), 313u);
  EXPECT_EQ(lines.back(), "]}");
}

TEST_F(DispensingBySetting, FiltersAsATable) {
  struct Case {
    const char* what;
    std::function<void(Voucher&)> change;
    DispensingBySetting::Options options;
    bool counted;
  };
  const std::vector<Case> cases = {
      {"all", [](Voucher&) {}, {}, true},
      {"payer", [](Voucher&) {}, {{"entidad_w", "800130906.9"}}, false},
      {"payer with a fraction", [](Voucher&) {}, {{"entidad_w", "800130907.9"}}, true},
      {"cost centre AB", [](Voucher&) {}, {{"costo_w", "AB"}}, true},
      {"cost centre AC", [](Voucher&) {}, {{"costo_w", "AC"}}, false},
      {"class 0 with codes", [](Voucher& v) { v.cls = '0'; }, {{"codi_w", "S"}}, false},
      {"re-invoiced", [](Voucher& v) { v.reinvoiced = 2; }, {}, false},
      {"specialty", [](Voucher&) {}, {{"espec_w", "009"}}, false},
  };
  for (const Case& c : cases) {
    write_records(kVouchers, rec::FACTURA_SERVICIOS, {});
    for (char k = '0'; k <= '7'; ++k) write_records(class_file(k), rec::FACTURA_SERVICIOS, {});
    Voucher v;
    c.change(v);
    lay_single(v);
    json j = objects(c.options);
    EXPECT_EQ(j.back()["FORMUL"], c.counted ? "       1" : "        ") << c.what;
  }
}

TEST_F(DispensingBySetting, ThePendingArticleGoesBeforeTheSubtotalsOfItsBlock) {
  Voucher a;
  lay_single(a);
  Voucher b;  // the same article in the next specialty and city
  b.number = "000002";
  b.patient = "P2";
  b.specialty = "002";
  lay_single(b);
  json j = objects({{"espe_w", "S"}, {"ciudad_w", "S"}});
  ASSERT_EQ(j.size(), 11u);
  EXPECT_EQ(j[2]["ARTICULO"], fit("01", 20));
  EXPECT_EQ(j[2]["CIUDAD"], "11001");  // its own block's codes
  EXPECT_EQ(j[3]["DESCRIP"], fit("SUBTOTAL: BOGOTA", 30));
  EXPECT_EQ(j[3]["CANTIDAD"], "       2   ");  // counted in its own block
  EXPECT_EQ(j[8]["DESCRIP"], fit("SUBTOTAL: MEDELLIN", 30));
  EXPECT_EQ(j[8]["CANTIDAD"], "       2   ");
  EXPECT_EQ(j[10]["CANTIDAD"], "       4   ");
}

TEST_F(DispensingBySetting, AnEmptyRangeAndAnEmptyWorkFile) {
  expect_error_page(report(), "KQ-2", "08", "dispensing-by-setting-report");
  Voucher v;
  v.date = "20240420";
  lay_single(v);
  json j = objects({{"fecha_final", "202403"}});  // the first voucher read is past the range
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0]["DESCRIP"], fit("TOTAL GENERAL", 30));
}

}  // namespace
}  // namespace ips::test
