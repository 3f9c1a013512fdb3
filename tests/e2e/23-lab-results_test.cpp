// The laboratory result check and the laboratory procedure list over HTTP on
// the demo root.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-usunet.h"
#include "records/resultados-lab.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {
namespace l = rec::resultados_lab;

const std::string kResults = demo::Writer::company(rec::RESULTADOS_LAB.default_name);
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";

std::string result(std::string_view voucher, std::string_view cup, std::string_view date) {
  Record r(rec::RESULTADOS_LAB);
  r.initialize();
  r.put(l::SUC, voucher.substr(0, 2));
  r.put(l::CL, voucher.substr(2, 1));
  r.put(l::NRO, voucher.substr(3));
  r.put(l::CUP, cup);
  r.put(l::FECHA, date);
  return std::string(r.bytes());
}

class TestResultCheck : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kResults, rec::RESULTADOS_LAB,
                  {result("014000001", "902210", "20240110"), result("014000002", "902210", "20240215"),
                   result("014000003", "903841", "20240215")});
  }
  static ErrorPage check(std::string_view date) {
    return error_page(call("test-result-check", datosh({kSession, kCompany, "\\CONTROL\\", date})).body);
  }
};

TEST_F(TestResultCheck, AnswersWhetherAResultIsDatedFromTheDateOn) {
  struct Case {
    const char* date;
    const char* answer;
  } cases[] = {
      {"20240215", "00"},  // equal to the last date: the relation includes it
      {"20240216", "01"},  // after every date
      {"20240111", "00"},  // between dates: the later ones count
      {"", "00"},          // a blank sorts below every digit
      {"2024", "00"},      // the year alone, filled with blanks
      {"2025", "01"},
      {"20240215999", "00"},  // cut to its first 8 characters
      {"2024021", "00"},      // "2024021 " is below "20240215"
  };
  for (const Case& c : cases) {
    ErrorPage p = check(c.date);
    ASSERT_TRUE(p.parsed) << c.date;
    EXPECT_EQ(p.statuscode, "00") << c.date;
    EXPECT_EQ(p.datosrecibidos, c.answer) << c.date;
    EXPECT_EQ(p.programa_id, "test-result-check");
  }
  // Only three items: the date is blank.
  EXPECT_EQ(error_page(call("test-result-check", datosh({kSession, kCompany, "\\CONTROL\\"})).body).datosrecibidos,
            "00");
}

TEST_F(TestResultCheck, EmptyAndMissingResultFiles) {
  write_records(kResults, rec::RESULTADOS_LAB, {});
  EXPECT_EQ(check("").datosrecibidos, "01");
  EXPECT_EQ(check("00000000").datosrecibidos, "01");
  remove_file(kResults);
  ErrorPage p = check("20240101");
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-RESLAB.DAT");
  EXPECT_EQ(p.programa_id, "test-result-check");
}

TEST_F(TestResultCheck, SessionAndConfiguration) {
  ErrorPage p = error_page(
      call("test-result-check", datosh({"999999999999999XXXXXXXXXXXXXX", kCompany, "", "20240101"})).body);
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "UM");
  // A missing web configuration is made, and answered as missing.
  remove_file(kUsunet);
  p = check("20240101");
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(p.programa_id, "test-result-check");
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u);
}

class TestProcedureList : public DemoTest {
 protected:
  static Response list(std::string_view path = "\\CONTROL\\") {
    return call("test-procedure-list", datosh({kSession, kCompany, path}));
  }
};

TEST_F(TestProcedureList, EveryResultInKeyOrderWithItsCodeByTheJsonValueRule) {
  write_records(kResults, rec::RESULTADOS_LAB,
                {result("014000002", "903841", "20240101"), result("014000001", "902210", "20240301"),
                 result("014000003", "902210", "20240201"), result("014000004", std::string("90\0AB", 5), "20240201"),
                 result("014000005", "", "20240201"), result("014000006", "9\"0\\1", "20240201")});
  Response r = list();
  ASSERT_EQ(r.status, 200);
  auto lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 8u) << r.body;
  EXPECT_EQ(lines[0], "{\"CUPSLAB\":[");
  EXPECT_EQ(lines[1], "{\"CUP_J\":\"902210      \"},");  // voucher 014000001 first: key order
  EXPECT_EQ(lines[2], "{\"CUP_J\":\"903841      \"},");
  EXPECT_EQ(lines[3], "{\"CUP_J\":\"902210      \"},");  // repeated codes stay
  EXPECT_EQ(lines[4], "{\"CUP_J\":\"90 AB       \"},");  // NUL as a blank
  EXPECT_EQ(lines[5], "{\"CUP_J\":\"            \"},");
  EXPECT_EQ(lines[6], "{\"CUP_J\":\"9 0/1       \"},");  // a quote as a blank, a backslash as "/"
  EXPECT_EQ(lines[7], "{\"CUP_J\":\"            \"} ]}");
}

TEST_F(TestProcedureList, EmptyFileAndFileErrors) {
  write_records(kResults, rec::RESULTADOS_LAB, {});
  auto lines = lines_of(list().body);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "{\"CUPSLAB\":[");
  EXPECT_EQ(nlohmann::json::parse(lines[0] + lines[1])["CUPSLAB"].size(), 1u);

  remove_file(kResults);
  ErrorPage p = error_page(list().body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-RESLAB.DAT");
  EXPECT_EQ(p.programa_id, "test-results-report");

  // A missing web configuration is a file error, and is not made.
  remove_file(kUsunet);
  p = error_page(list().body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "ARCHIVO-USUNET");
  EXPECT_EQ(p.programa_id, "notifiable-disease-list");
  EXPECT_TRUE(records_of(kUsunet, rec::ARCHIVO_USUNET).empty());
}

}  // namespace
}  // namespace ips::test
