// The dispensing report by age band over HTTP on the demo root: the voucher
// filters as tables, the discount counted once (also on a surgery voucher),
// the age bands and sexes, both listing modes with the city and specialty
// changing on one record, an empty selection and a missing class file.
// Every list is parsed as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/factura-servicios.h"
#include "tests/e2e/dispensing_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
using namespace dispensing_test;

// Drives the dispensing report by age band with vouchers laid into the class files and checks the
// parsed list it answers. Each test lays its vouchers, changes a few filters of a request that
// otherwise takes everything in March 2024, and reads the objects by position. The order of the
// list is therefore tested along with its figures, and the grand total is its last object. The
// tests share only the files on disk, so the fixture empties the class files first, and a test
// that needs a second selection empties them again itself.
class DispensingByAge : public DemoTest {
 public:
  void SetUp() override {
    DemoTest::SetUp();
    // The files must exist even when empty: a missing class file is answered with status 35, while
    // empty ones give the "08" of an empty selection.
    for (char c = '0'; c <= '7'; ++c) write_records(class_file(c), rec::FACTURA_SERVICIOS, {});
    // The two patients differ in both sex and city, so changing a voucher's patient moves its
    // quantity between MASC and FEME and its line between BOGOTA and MEDELLIN.
    lay_patient("P1", "M", "11001", "PEREZ");
    lay_patient("P2", "F", "05001", "GOMEZ");
  }
  using Options = std::map<std::string, std::string>;
  // A change replaces the default of the same name; a name not among the defaults is sent as an
  // extra field. The map sends the fields in alphabetical order, after datosh.
  static Response report(const Options& changes = {}) {
    Options o = {{"admin_w", "ADMI"},       {"tipo_w", "*"},       {"prefijo_w", "*"},   {"numero_w", "999999"},
                 {"paci_w", "N"},           {"ciudad_w", "N"},     {"fact_w", "N"},      {"espe_w", "N"},
                 {"fecha_inicial", "20240301"}, {"fecha_final", "20240331"}, {"grupo_w", "**"}, {"art_w", "*"},
                 {"codi_w", "N"},           {"repet_w", "N"},      {"mayor_w", "N"},     {"embar_w", "N"},
                 {"trimes_w", "5"},         {"entidad_w", "99"},   {"espec_w", "***"},   {"valor_w", "N"},
                 {"contrato_w", ""},        {"costo_w", "**"},     {"ultmamo_w", "N"}};
    for (const auto& [k, v] : changes) o[k] = v;
    Fields fields = {{"datosh", kSession + "|" + kCompany + "|PIECE0001"}};
    for (const auto& [k, v] : o) fields.push_back({k, v});
    return post("dispensing-by-age-report", fields);
  }
  // The list's objects (the opening and closing lines aside).
  static json objects(const Options& changes = {}) { return list_json(report(changes))["LISTADO"]; }
  // The lines are joined before parsing because one JSON text spans them. The parse throws on
  // malformed JSON and on bytes that are not UTF-8, which fails the test; an error page must
  // therefore be checked through report() instead.
  static json list_json(const Response& r) {
    std::string text;
    for (const std::string& l : lines_of(r.body)) text += l;
    return json::parse(text);
  }
};

// A quantity as the list prints it: 11 positions, all blank for zero, otherwise a blank and the
// number right-aligned in 10, so 16 is nine blanks and "16". The number may not exceed 10
// characters, since the padding is an unsigned subtraction.
std::string count(long long v) { return v == 0 ? std::string(11, ' ') : " " + fit("", 10 - std::to_string(v).size()) + std::to_string(v); }
// The same layout for money in whole units: 15 positions, with the number right-aligned in 14.
std::string value(long long v) { return v == 0 ? std::string(15, ' ') : " " + fit("", 14 - std::to_string(v).size()) + std::to_string(v); }

TEST_F(DispensingByAge, TheDiscountIsTakenOnceAlsoOnASurgeryVoucher) {
  Voucher a;  // 333.33 + 666.67, discount 250.00: factor 0.7500
  a.lines = {{"0112345           ", 100, 33333}, {"0212345           ", 100, 66667}};
  a.discount_hundredths = 25000;
  a.lay();
  Voucher s;  // surgery: counted once, quantity 1, the total times the factor
  s.cls = '1';
  s.number = "000002";
  s.lines = {{"3301              ", 100, 10000}, {"3302              ", 100, 20000}, {"3303              ", 100, 70000}};
  s.discount_hundredths = 25000;
  s.lay();
  Voucher zero;  // class 5 of no value with a discount: factor 1, its quantity counts
  zero.number = "000003";
  zero.lines = {{"4401              ", 300, 0}};
  zero.discount_hundredths = 5000;
  zero.lay();

  // One object per group, named by the first two characters of the line's code, and then the grand
  // total. The surgery voucher's three lines give a single object under the group of its first
  // line, 33.
  json j = objects();
  ASSERT_EQ(j.size(), 5u);
  EXPECT_EQ(j[0]["ARTICULO"], fit("01", 20));
  EXPECT_EQ(j[0]["VALOR_VENTA"], value(250));  // 249.9975
  EXPECT_EQ(j[1]["ARTICULO"], fit("02", 20));
  EXPECT_EQ(j[1]["VALOR_VENTA"], value(500));  // 500.0025
  EXPECT_EQ(j[2]["ARTICULO"], fit("33", 20));
  EXPECT_EQ(j[2]["CANTIDAD"], count(1));
  EXPECT_EQ(j[2]["VALOR_VENTA"], value(750));  // not (1000 - 250) x 0.75
  EXPECT_EQ(j[3]["ARTICULO"], fit("44", 20));
  EXPECT_EQ(j[3]["CANTIDAD"], count(3));
  EXPECT_EQ(j[4]["DESCRIP"], fit("TOTAL GENERAL", 30));
  // 250 + 500 + 750; the zero-value voucher adds nothing here.
  EXPECT_EQ(j[4]["VALOR_VENTA"], value(1500));
  // The sexes add up quantities, not vouchers: 1 + 1 from the first voucher, 1 from the surgery
  // and 3 from the last make 6.
  EXPECT_EQ(j[4]["MASC"], "0000000006");
  EXPECT_EQ(j[4]["FEME"], "0000000000");
}

TEST_F(DispensingByAge, AgeBandsSexesAndTheShiftedArticle) {
  // One age for each band, mostly at its upper edge, and one with an unknown unit. The letter
  // decides before the number does: D045 stays in the band of days although it is past 30.
  const char* ages[] = {"D045", "M012", "A004", "A014", "A044", "A059", "A060", "X001"};
  int n = 1;
  for (const char* age : ages) {
    Voucher v;
    v.number = digits(n++, 6);
    v.age = age;
    // n has already been raised on the number's line, so the first voucher goes to P2 and the
    // patients then alternate, four vouchers each.
    v.patient = n % 2 ? "P1" : "P2";
    v.lay();
  }
  json j = objects();
  ASSERT_EQ(j.size(), 2u);
  for (const char* key : {"0_A_30_DIAS", "1_A_12_MESES", "1_A_4_ANOS", "5_A_14_ANOS", "15_A_44_ANOS", "45_A_59_ANOS",
                          "60_O_MAS"})
    EXPECT_EQ(j[0][key], count(2)) << key;
  // Eight vouchers of quantity 2 make 16, and each sex has four of them, 8.
  EXPECT_EQ(j[0]["CANTIDAD"], count(16));  // the unknown unit counts, in no band
  EXPECT_EQ(j[0]["MASC"], "0000000008");
  EXPECT_EQ(j[0]["FEME"], "0000000008");

  // The shifted article (group 87, number 6802): 55 counts as 65, 42 as 47.
  write_records(class_file('5'), rec::FACTURA_SERVICIOS, {});
  for (auto [number, age] : {std::pair{"000001", "A055"}, std::pair{"000002", "A042"}, std::pair{"000003", "A038"}}) {
    Voucher v;
    v.number = number;
    v.age = age;
    v.lines = {{"876802           ", 100, 1000}};
    v.lay();
  }
  j = objects({{"grupo_w", "87"}, {"art_w", "6802"}});
  EXPECT_EQ(j[0]["60_O_MAS"], count(1));
  EXPECT_EQ(j[0]["45_A_59_ANOS"], count(1));
  EXPECT_EQ(j[0]["15_A_44_ANOS"], count(1));
  // The same vouchers without the article number in the filter: 55 and 42 keep their own bands, so
  // 42 joins 38 in 15 to 44. The shift hangs on the requested article, not on the one in the
  // voucher.
  j = objects({{"grupo_w", "87"}, {"art_w", "*"}});
  EXPECT_EQ(j[0]["45_A_59_ANOS"], count(1));
  EXPECT_EQ(j[0]["15_A_44_ANOS"], count(2));
}

TEST_F(DispensingByAge, VoucherFiltersAsATable) {
  Voucher base;
  base.lay();
  // The invoice header that gives the default voucher its contract, 0007. It is laid once, because
  // the loop below empties only the class files.
  Record header(rec::ARCHIVO_NUMERACION);
  header.initialize();
  header.put(rec::numeracion::LLAVE, "A000001");
  header.put(rec::numeracion::CONTROLCAP_NUM, "0007");
  put_record(demo::Writer::company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, header.bytes());
  // One row: an edit to a default voucher, the filters that differ from the defaults, and whether
  // the voucher must reach the total.
  struct Case {
    const char* what;
    std::function<void(Voucher&)> change;
    DispensingByAge::Options options;
    bool counted;
  };
  // Most filters have a row on each side of their edge. "A*" takes cost centre "A 12" but not one
  // starting with "AB", so the star is no general wildcard, and "AB" does not take "ABC". An
  // invoice without a header counts as contract 0000.
  const std::vector<Case> cases = {
      {"all", [](Voucher&) {}, {}, true},
      {"payer", [](Voucher&) {}, {{"entidad_w", "800130906"}}, false},
      {"re-invoiced", [](Voucher& v) { v.reinvoiced = 1; }, {}, false},
      {"re-invoiced negative", [](Voucher& v) { v.reinvoiced = -1; }, {}, true},
      {"class", [](Voucher&) {}, {{"tipo_w", "3"}}, false},
      {"prefix", [](Voucher&) {}, {{"prefijo_w", "B"}}, false},
      {"number", [](Voucher&) {}, {{"numero_w", " 1 "}}, true},
      {"repeat", [](Voucher&) {}, {{"repet_w", "S"}}, false},
      {"repeat marked", [](Voucher& v) { v.repeat = "1"; }, {{"repet_w", "S"}}, true},
      {"age 15", [](Voucher& v) { v.age = "A015"; }, {{"mayor_w", "S"}}, false},
      {"age 16", [](Voucher& v) { v.age = "A016"; }, {{"mayor_w", "S"}}, true},
      {"specialty", [](Voucher&) {}, {{"espec_w", "002"}}, false},
      {"cost centre A*", [](Voucher& v) { v.cost_centre = "A 12"; }, {{"costo_w", "A*"}}, true},
      {"cost centre A* not AB", [](Voucher&) {}, {{"costo_w", "A*"}}, false},
      {"cost centre AB", [](Voucher&) {}, {{"costo_w", "AB"}}, true},
      {"cost centre AB not ABC", [](Voucher& v) { v.cost_centre = "ABC "; }, {{"costo_w", "AB"}}, false},
      {"pregnancy none", [](Voucher&) {}, {{"embar_w", "S"}}, false},
      {"second trimester", [](Voucher& v) { v.pregnancy = "2"; }, {{"embar_w", "S"}, {"trimes_w", "2"}}, true},
      {"other trimester", [](Voucher& v) { v.pregnancy = "1"; }, {{"embar_w", "S"}, {"trimes_w", "2"}}, false},
      {"contract", [](Voucher&) {}, {{"contrato_w", "0007"}}, true},
      {"another contract", [](Voucher&) {}, {{"contrato_w", "0008"}}, false},
      {"missing invoice: 0000", [](Voucher& v) { v.invoice = "A000009"; }, {{"contrato_w", "0000"}}, true},
      {"a zero total outside class 5", [](Voucher& v) { v.cls = '2'; v.lines[0].value_hundredths = 0; }, {}, false},
      {"a line group", [](Voucher&) {}, {{"grupo_w", "02"}}, false},
      {"an article number", [](Voucher&) {}, {{"art_w", "12345"}}, true},
  };
  for (const Case& c : cases) {
    for (char k = '0'; k <= '7'; ++k) write_records(class_file(k), rec::FACTURA_SERVICIOS, {});
    Voucher v;
    c.change(v);
    v.lay();
    Voucher later;  // after the period: never counted
    later.date = "20240401";
    later.number = "000099";
    later.lay();
    json j = objects(c.options);
    // The grand total is read because it is there even when nothing is counted, its quantity then
    // blank. A wrongly counted later voucher would show as 4 instead of 2.
    EXPECT_EQ(j.back()["CANTIDAD"], c.counted ? count(2) : count(0)) << c.what;
  }
}

TEST_F(DispensingByAge, ListingModesWithCityAndSpecialtyChangingOnOneRecord) {
  Voucher a;  // specialty 001, city 11001
  a.lay();
  Voucher b;  // the same article, specialty 002, city 05001
  b.number = "000002";
  b.patient = "P2";
  b.specialty = "002";
  b.lay();
  Voucher c;  // the same article again, specialty 002, city 05001
  c.number = "000003";
  c.patient = "P2";
  c.specialty = "002";
  c.lay();
  const DispensingByAge::Options grouped = {{"espe_w", "S"}, {"ciudad_w", "S"}};
  json j = objects(grouped);
  // A record that closes the article and changes city and specialty: the
  // article's line, the city's subtotal and the next city's header, the
  // specialty's subtotal and the next specialty's header.
  ASSERT_EQ(j.size(), 11u);
  // The city change is written before the specialty change, so the header of 05001 at 4 comes
  // ahead of the subtotal of specialty 001 at 5 and the header of 002 at 6.
  const std::vector<std::pair<int, std::string>> articles = {{0, "001"}, {1, "11001"}, {2, "01"},
                                                             {4, "05001"}, {6, "002"}, {7, "01"}};
  for (const auto& [n, code] : articles) EXPECT_EQ(j[n]["ARTICULO"], fit(code, 20)) << n;
  const std::vector<std::pair<int, std::string>> totals = {{3, "SUBTOTAL: BOGOTA"},       {5, "SUBTOTAL: ESPECIALIDAD"},
                                                           {8, "SUBTOTAL: MEDELLIN"},     {9, "SUBTOTAL: ESPECIALIDAD"},
                                                           {10, "TOTAL GENERAL"}};
  for (const auto& [n, text] : totals) EXPECT_EQ(j[n]["DESCRIP"], fit(text, 30)) << n;
  EXPECT_EQ(j[1]["DESCRIP"], fit("BOGOTA", 30));
  EXPECT_EQ(j[1]["CANTIDAD"], std::string(11, ' '));  // a header carries no figures
  EXPECT_EQ(j[3]["CANTIDAD"], count(2));
  EXPECT_EQ(j[7]["CANTIDAD"], count(4));  // two vouchers, one line
  EXPECT_EQ(j[8]["CANTIDAD"], count(4));
  EXPECT_EQ(j[10]["CANTIDAD"], count(6));

  // A line per record (voucher detail): the later specialty's two vouchers
  // are two lines, each with its own voucher number.
  json s = objects({{"espe_w", "S"}, {"ciudad_w", "S"}, {"fact_w", "S"}, {"paci_w", "S"}});
  // One object more than in the grouped list: the line at 7 is split in two, and what follows
  // moves down by one.
  ASSERT_EQ(s.size(), 12u);
  EXPECT_EQ(s[7]["FACTURA"], "000002");
  EXPECT_EQ(s[8]["FACTURA"], "000003");
  EXPECT_EQ(s[8]["PACIENTE"].get<std::string>().substr(0, 5), "GOMEZ");
  EXPECT_EQ(s[8]["EDAD"], "A030");
}

// Three outcomes that must stay apart: no voucher at all is an error, vouchers that the filters
// reject give a blank line and a zero total, and a missing file is an error naming that file.
TEST_F(DispensingByAge, AnEmptySelectionAndAMissingClassFile) {
  expect_error_page(report(), "KQ-2", "08", "dispensing-by-age-report");
  Voucher v;
  v.lay();
  json j = objects({{"tipo_w", "3"}});  // vouchers read, none counted
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[0]["ARTICULO"], fit("", 20));
  EXPECT_EQ(j[1]["DESCRIP"], fit("TOTAL GENERAL", 30));
  EXPECT_EQ(j[1]["MASC"], "0000000000");
  // The voucher lies in class 5, yet the absence of file 6 still stops the report.
  remove_file(class_file('6'));
  expect_error_page(report(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-6.DAT", "dispensing-by-age-report");
}

}  // namespace
}  // namespace ips::test
