// monthly-range-totals over HTTP: the statutory invoice report list, its
// lines byte for byte, the edited values as a table, the filters of the
// headers and of their payers (with the installation's settings), the
// movements up to the reference date, the company whose "2R" receipts are
// other movements; the month and period checks (December's bound of month
// 13), the scan's start, the missing payer, the empty control file.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"
#include "tests/e2e/catalogue_list_support.h"
#include "tests/e2e/invoice_listing_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
using namespace listing;
namespace t = rec::terceros;
namespace u = rec::usuarios;

constexpr const char* kReport = "monthly-range-totals";

// The amount is signed and in cents. Receipts are negative, so adding them lowers the value: -1000
// is ten units off.
struct Movement {
  std::string date, code;
  long long cents;
};
// The defaults describe a header that is reported, so a test names only what differs. Values are
// in cents but the copayment is in whole units: values_cents 150000 with copay 500 leaves 1000.
struct Filed {
  std::string key;
  long long nit = 800000005;
  std::string closing = "20230615", filing = "20231120", second = "", linked = "", state = "0";
  long long values_cents = 100050;
  long long copay = 0;
  std::vector<Movement> movements = {};
};

std::string raw(const Filed& f) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, f.key);
  h.put(n::ESTADO_NUM, f.state);
  h.set(n::NIT_NUM, f.nit);
  h.put(n::FECHA_RET, f.closing);
  h.put(n::FECHA_PRE, f.filing);
  h.put(n::FECHA_RAD2, f.second);
  h.put(n::FACTCAPIT_NUM, f.linked);
  // Only the first value entry counts in these tests. Entry 11 and the estimated copayment are
  // filled in every header, so a sum that reaches too far shows in all the expected values.
  h.set(n::VLR_FACT(1), Decimal(f.values_cents, 2));
  h.set(n::VLR_FACT(11), Decimal(99999900, 2));  // beyond the ten entries
  h.set(n::COPAGOS_NUM, f.copay);
  h.set(n::COPAGO_NUM, 123456LL);  // the estimated copayment is no part of it
  for (size_t k = 0; k < f.movements.size(); ++k) {
    // The record's movement entries count from 1, the vector from 0.
    const int e = static_cast<int>(k) + 1;
    h.put(n::FECHA_ABON(e), f.movements[k].date);
    h.put(n::CLASE_ABON(e), f.movements[k].code);
    h.set(n::VLR_ABON(e), Decimal(f.movements[k].cents, 2));
  }
  return std::string(h.bytes());
}

void lay_filed(const std::vector<Filed>& headers) {
  std::vector<std::string> raws;
  for (const Filed& f : headers) raws.push_back(raw(f));
  write_records(company(rec::ARCHIVO_NUMERACION), rec::ARCHIVO_NUMERACION, raws);
}

// The reference is a second payer number stored with the payer. It decides whether payers of
// groups 21 and 23 are reported; for the others it stays zero.
struct Payer {
  long long nit;
  std::string group;
  long long reference = 0;
  std::string code = "EPS001", city = "05001";
};

void lay_payers(const std::vector<Payer>& payers) {
  std::vector<std::string> raws;
  for (const Payer& x : payers) {
    Record p(rec::ARCHIVO_TERCEROS);
    p.initialize();
    p.set(t::NIT, x.nit);
    p.put(t::GRUPO, x.group);
    p.set(t::NIT_FACTURA, x.reference);
    p.put(t::ENTIDAD, x.code);
    p.put(t::CIUDAD, x.city);
    raws.emplace_back(p.bytes());
  }
  write_records(company(rec::ARCHIVO_TERCEROS), rec::ARCHIVO_TERCEROS, raws);
}

// An empty string leaves the control file without a record, which this report answers with status
// 42.
void lay_control(const std::string& raw) {
  write_records(company(rec::REGCONT), rec::REGCONT, raw.empty() ? std::vector<std::string>{} : std::vector{raw});
}

// Changes the stored company record in place of building one, so its other fields stay usable. The
// city 11001 differs from the payers' 05001, which lets a test tell whose city a line shows. A
// failed ASSERT leaves this helper only, not the calling test.
void set_company(long long nit) {
  std::vector<Record> c = records_in(kCompanyRecord, rec::ARCHIVO_USUARIOS);
  ASSERT_FALSE(c.empty());
  c[0].set(u::NIT, nit);
  c[0].put(u::DV, "7");
  c[0].put(u::CIUDAD, "11001");
  write_records(kCompanyRecord, rec::ARCHIVO_USUARIOS, {std::string(c[0].bytes())});
}


// The elements of the list by invoice key (the blank closing element left
// out, after checking it is there).
std::map<std::string, json> by_key(const Response& r) {
  const json l = parsed(r)["LISTADO"];
  std::map<std::string, json> out;
  EXPECT_FALSE(l.empty());
  if (l.empty()) return out;
  EXPECT_EQ(l.back()["NRO-FACT"], std::string(7, ' '));
  for (size_t k = 0; k + 1 < l.size(); ++k) out[l[k]["NRO-FACT"].get<std::string>()] = l[k];
  return out;
}

class ReportTest : public DemoTest {
 protected:
  static Response report(std::string_view month = "ENE      ") {
    return post(kReport, {{"datosh", datosh({kSession, kCompany, month})}});
  }
};

class InvoiceReport : public ReportTest {
 public:
  // The settings hold for the whole suite, and the fixed clock makes the period check repeatable.
  // Groups are written as two digits each without a separator, so 2931 means 29 and 31. The second
  // payer for group 21 stands after a blank, and header K000006 is reported only if that blank is
  // skipped.
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240310120000"},
                             {"invoice-report-excluded-company-groups", "900123456,groups=38;800999001,groups=2931"},
                             {"invoice-report-2r-exception-company", "800999001"},
                             {"invoice-report-group-21-payers", "860000001, 860000002"},
                             {"invoice-report-group-23-excluded-payer", "870000001"}}});
  }

 protected:
  // The company chosen is the one that leaves out group 38, and the control record's period
  // 2024/02 is what the lines show as year and month of the report.
  void SetUp() override {
    ReportTest::SetUp();
    set_company(900123456);
    lay_control("00000000000000002024240228");
    lay_payers({{800000005, "05"},
                {800000038, "38"},
                {800000029, "29"},
                {800000031, "31"},
                {800000211, "21", 860000002},
                {800000212, "21", 860000009},
                {800000231, "23", 870000001},
                {800000232, "23", 870000002},
                {800000001, "01"},
                {800000090, "90"},
                {800000099, "99", 0, "E*S\"01", "7*001"}});
  }
};

// The stored 1000.50 loses its cents, and the last two digits of 1000 go behind the comma, giving
// "10,00". The slot has 12 edited characters and 4 blanks. The header without a linked key is of
// type 2 and shows the company's city. The date is year and month of 20231120, "23/11".
TEST_F(InvoiceReport, LinesByteForByte) {
  lay_filed({{.key = "A000001"}, {.key = "A000002", .linked = "A000002"}});
  const Response r = report();
  const std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), 5u) << r.body.substr(0, 3000);
  EXPECT_EQ(lines[0], "{\"LISTADO\":[");
  const std::string value = std::string(7, ' ') + "10,00" + std::string(4, ' ');
  EXPECT_EQ(lines[1],
            "{\"NIT-IPS\":\"900123456\",\"DV-IPS\":\"7\",\"MES-REPORTE\":\"02\",\"A\xD1O-REPORTE\":\"2024\","
            "\"FECHA-RADICACION\":\"23/11\",\"TIPO-FACT\":\"2\",\"NRO-FACT\":\"A000001\",\"VLR-FACT\":\"" +
                value + "\",\"EPS-FACT\":\"EPS001\",\"CIUDAD\":\"11001\",\"GIRO-DIR\":\"" + value + "\"} ,");
  // The length is in bytes: the letter written as \xD1 is a single byte in the answer, not two.
  EXPECT_EQ(lines[1].size(), 239u);
  // A header billed under its own key is of type 1, with the payer's city.
  EXPECT_NE(lines[2].find("\"TIPO-FACT\":\"1\",\"NRO-FACT\":\"A000002\""), std::string::npos);
  EXPECT_NE(lines[2].find("\"CIUDAD\":\"05001\""), std::string::npos);
  // Each invoice line ends in a comma, so the list needs a last element without one to be valid
  // JSON. All its fields are blanks of full width.
  EXPECT_EQ(lines[3],
            "{\"NIT-IPS\":\"         \",\"DV-IPS\":\" \",\"MES-REPORTE\":\"  \",\"A\xD1O-REPORTE\":\"    \","
            "\"FECHA-RADICACION\":\"     \",\"TIPO-FACT\":\" \",\"NRO-FACT\":\"       \",\"VLR-FACT\":\"" +
                std::string(16, ' ') + "\",\"EPS-FACT\":\"      \",\"CIUDAD\":\"     \",\"GIRO-DIR\":\"" +
                std::string(16, ' ') + "\"}");
  EXPECT_EQ(lines[4], "]}");
}

TEST_F(InvoiceReport, EditedValues) {
  struct Case {
    long long values_cents, copay;
    std::vector<Movement> movements;
    std::string value;  // the VLR-FACT slot's 12 edited characters
  };
  // The edit works on whole units: 12399 cents is 123, shown as "1,23", and a value under 100 has
  // no comma. The first character is for the sign. Ten digits fit, so 12,345,678,901 shows as
  // 23456789,01, and 10,000,000,000, whose lowest ten digits are zero, leaves the slot blank. In
  // the fifth case 1000 less 1005 gives -5.
  const std::vector<Case> cases = {
      {123456700, 0, {}, "    12345,67"},
      {10000000, 0, {}, "     1000,00"},
      {12399, 0, {}, "        1,23"},
      {1200, 0, {}, "          12"},
      {100000, 0, {{"20231001", "2R", -100500}}, "-          5"},
      {1000, 0, {{"20231001", "3R", -123456790000}}, "-12345678,90"},
      {1234567890100, 0, {}, " 23456789,01"},  // ten lowest digits
      {1000000000000, 0, {}, "            "},
      {150000, 500, {}, "       10,00"},  // the copayment charged comes off
  };
  std::vector<Filed> headers;
  for (size_t k = 0; k < cases.size(); ++k)
    headers.push_back({.key = "V00000" + std::to_string(k), .values_cents = cases[k].values_cents,
                       .copay = cases[k].copay, .movements = cases[k].movements});
  lay_filed(headers);
  const std::map<std::string, json> got = by_key(report());
  for (size_t k = 0; k < cases.size(); ++k) {
    const std::string key = "V00000" + std::to_string(k);
    ASSERT_TRUE(got.count(key)) << key;
    EXPECT_EQ(got.at(key)["VLR-FACT"], cases[k].value + "    ") << key;
  }
}

// Keys beginning with K are to be reported, those with X left out. The amount test looks at the
// value less the copayment only: 1 less 5 leaves X000012 out, while a header whose receipts exceed
// its value is still listed with a negative amount.
TEST_F(InvoiceReport, WhichHeadersAreReported) {
  lay_filed({
      {.key = "K000001"},
      {.key = "X000001", .state = "2"},
      {.key = "X000002", .filing = "20230015"},             // no month on either date
      {.key = "K000002", .filing = "20231120", .second = "202300  "},  // the second date has no month
      {.key = "K000003", .linked = "K000003"},
      {.key = "X000003", .linked = "K000001"},             // billed under another invoice
      {.key = "K000004", .linked = "K000000"},             // a linked key without number
      {.key = "X000004", .nit = 800000038},                // group 38 for this company
      {.key = "K000005", .nit = 800000029},                // group 29 only for another company
      {.key = "K000006", .nit = 800000211},                // group 21 of a listed payer
      {.key = "X000006", .nit = 800000212},
      {.key = "X000007", .nit = 800000231},                // group 23 of the excluded payer
      {.key = "K000007", .nit = 800000232},
      {.key = "X000008", .nit = 800000001},
      {.key = "X000009", .nit = 800000090},
      {.key = "X000010", .values_cents = 1000000, .copay = 10000},  // net value zero
      {.key = "X000011", .values_cents = 99, .copay = 0},           // below one
      {.key = "X000012", .values_cents = 100, .copay = 5},
      {.key = "X000013", .closing = "20221231"},            // before the scan's start
      {.key = "K000008", .closing = "20230101"},
      {.key = "K000009", .closing = "20991231"},            // no upper bound
  });
  const std::map<std::string, json> got = by_key(report());
  std::vector<std::string> keys;
  for (const auto& [key, element] : got) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"K000001", "K000002", "K000003", "K000004", "K000005", "K000006",
                                            "K000007", "K000008", "K000009"}));
  // The second date has no month, so the filing date is used. With a usable second date the line
  // shows that one, as M000001 does in the movements test.
  EXPECT_EQ(got.at("K000002")["FECHA-RADICACION"], "23/11");
  EXPECT_EQ(got.at("K000003")["TIPO-FACT"], "1");
  EXPECT_EQ(got.at("K000004")["TIPO-FACT"], "2");
  EXPECT_EQ(got.at("K000004")["CIUDAD"], "11001");
}

// The reference date is the second date when it has a month, here 20230415. Had the filing date of
// 2022 been used, none of these movements would count. Receipts lower the invoice value; the other
// movements are added up for GIRO-DIR.
TEST_F(InvoiceReport, MovementsUpToTheReferenceDate) {
  lay_filed({{.key = "M000001",
              .filing = "20221120",
              .second = "20230415",
              .values_cents = 500000000,
              .copay = 100000,
              .movements = {{"20230415", "5R", -20000000},    // on the reference date: a branch receipt
                            {"20230416", "3R", -100000000},   // a day later: no part
                            {"20230101", "1G", -150000000},   // another movement
                            {"20230102", "  ", 50},           // a blank code too, cents cut
                            {"20230103", "2R", -1000}}},      // a branch receipt here
             {.key = "M000002", .movements = {{"20231001", "GA", 150000000}}},
             {.key = "M000003", .movements = {{"20231001", "2R", -1000}}}});
  std::map<std::string, json> got = by_key(report());
  // 5,000,000 - 100,000 - 200,000 - 10
  EXPECT_EQ(got.at("M000001")["VLR-FACT"], "    46999,90    ");
  EXPECT_EQ(got.at("M000001")["FECHA-RADICACION"], "23/04");
  // The sum is -1,500,000 plus 0.50, or -1,499,999.50, then cut and shown without its sign. The
  // cents are cut after adding: cutting each movement first would give 1500000.
  EXPECT_EQ(got.at("M000001")["GIRO-DIR"], "00001499999     ");
  EXPECT_EQ(got.at("M000002")["GIRO-DIR"], "00001500000     ");  // no sign
  EXPECT_EQ(got.at("M000003")["VLR-FACT"], "        9,90    ");
  // Without other movements GIRO-DIR repeats the edited invoice value. With them it has another
  // form, eleven digits with leading zeros and no comma.
  EXPECT_EQ(got.at("M000003")["GIRO-DIR"], "        9,90    ");

  // For the exception company "2R" is another movement.
  set_company(800999001);
  got = by_key(report());
  EXPECT_EQ(got.at("M000003")["VLR-FACT"], "       10,00    ");
  EXPECT_EQ(got.at("M000003")["GIRO-DIR"], "00000000010     ");
  EXPECT_EQ(got.at("M000001")["NIT-IPS"], "800999001");
}

TEST_F(InvoiceReport, StoredValuesStayAsStored) {
  // The header is linked to its own key because only such a line shows the payer's city, whose "*"
  // is checked below.
  lay_filed({{.key = "S000001", .nit = 800000099, .linked = "S000001"}});
  const std::map<std::string, json> got = by_key(report());
  // A stored "*" is no quote of the line; a stored quote goes out blank.
  EXPECT_EQ(got.at("S000001")["EPS-FACT"], "E*S 01");
  EXPECT_EQ(got.at("S000001")["CIUDAD"], "7*001");
}

TEST_F(InvoiceReport, MonthAndPeriodChecks) {
  lay_filed({{.key = "A000001"}});
  // The month is checked but selects nothing: the same header, closed in June 2023, is listed for
  // all three. Three letters without padding are enough, but they must be capitals, start at the
  // first character and be followed by blanks.
  for (const char* month : {"ENE      ", "DIC      ", "AGO"}) EXPECT_EQ(by_key(report(month)).size(), 1u) << month;
  for (const char* month : {"ene      ", "ENERO    ", " ENE     ", "", "AGT      "})
    expect_error_page_of(report(month), "KQ-1", "32", kReport, month);
  expect_error_page(call(kReport, kSession + "|" + kCompany), "KQ-1", "32", kReport);
  // Today 2024-03-10: the bound is 2024-04-10.
  lay_control("00000000000000002024240410");
  EXPECT_EQ(by_key(report()).size(), 1u);
  lay_control("00000000000000002024240411");
  expect_error_page(report(), "KQ-1", "32", kReport);
}

TEST_F(InvoiceReport, Failures) {
  lay_filed({{.key = "A000001", .closing = "20221231"}});
  // A scan that finds no header to report is an error, not an empty list.
  expect_error_page(report(), "KQ-1", "08", kReport);
  // A000001 alone would be listed, but one header whose payer is not on file turns the whole
  // answer into an error page.
  lay_filed({{.key = "A000001"}, {.key = "A000002", .nit = 800000777}});
  expect_error_page(report(), "KQ-2", "90", kReport);
  lay_control("");
  expect_error_page(report(), "42", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-REGCONT.DAT", kReport);
  // The control file is still empty here, so this answer also shows that the session is checked
  // before the control record is read.
  expect_error_page(post(kReport, {{"datosh", datosh({kUnknownSession, kCompany, "ENE      "})}}), "KQ-2", "UM",
                    kUnknownSession);
  remove_file(kUsunet);
  expect_error_page(report(), "KQ-2", "Falta configurar usuarios", kReport);
  // The missing web configuration is made by the refused call, with one record.
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u);
}

// In December the bound's month is 13, in the same year.
class InvoiceReportDecember : public ReportTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20211210120000"}}}); }
};

// Today is 2021-12-10, so the bound compares as 20211310. 20211231 lies below it and passes.
// 20220105 lies above it and is refused, although it is less than a month away; a bound carried
// into the next year, 20220110, would let it through.
TEST_F(InvoiceReportDecember, BoundWithoutCarry) {
  set_company(900123456);
  lay_payers({{800000005, "05"}});
  lay_filed({{.key = "A000001", .closing = "20210301"}});
  lay_control("00000000000000002021211231");
  EXPECT_EQ(by_key(report()).size(), 1u);
  lay_control("00000000000000002022220105");
  expect_error_page(report(), "KQ-1", "32", kReport);
}

}  // namespace
}  // namespace ips::test
