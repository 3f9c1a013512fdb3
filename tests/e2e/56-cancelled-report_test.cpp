// The cancelled-appointment report over HTTP on the demo root: the unbilled
// cancelled and missed appointments before today, its filters as tables,
// the follow-ups left out, the availability step and the two-line objects
// parsed as JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/appointment_follow_up_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace c = rec::citas;

constexpr const char* kPatient = "1012345678";
// The agenda of a start date in 2024.
const std::string kAgenda24 = agenda_of("24");

class CancelledReport : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240315101500"}}}); }
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kAgenda24, rec::ARCHIVO_CITAS, {});
  }
  struct Filters {
    std::string step = "2", from = "20240301", to = "20240331", entity = "******", code = "**", kind = " ",
                professional = "99", type = "*", follow_ups = " ";
  };
  static Response report(const Filters& f) {
    return call("cancelled-appointment-report",
                datosh({kSession, kCompany, "PIECE0001", f.step, f.from, f.to, f.entity, f.code, f.kind,
                        f.professional, f.type, f.follow_ups}));
  }
  // The listed appointments' dates and procedures ("date/procedure").
  static std::vector<std::string> listed(const Filters& f) {
    json j = answer_json(report(f))["RESUMEN"];
    std::vector<std::string> out;
    for (size_t n = 0; n + 1 < j.size(); ++n) out.push_back(j[n]["FECHA"].get<std::string>());
    return out;
  }
};

// One appointment a day from the 1st, of the given state, voucher, procedure
// and observation.
void lay(int day, std::string_view state, std::string_view voucher = "", std::string_view procedure = "890201",
         std::string_view observation = "PRIMERA VEZ", std::string_view professional = "0000000123") {
  Appointment a;
  a.key("202403" + digits(day, 2), std::string(professional), kPatient);
  a.procedure = std::string(procedure);
  a.r.put(c::ESTADO, state);
  a.r.put(c::COMPROB, voucher);
  a.r.put(c::OBSERV, observation);
  a.r.put(c::EPS, "EPS001");
  a.r.put(c::CAUSA_CANC, "A");
  a.lay(kAgenda24);
}

TEST_F(CancelledReport, TheUnbilledBeforeTodayByKindAndFollowUps) {
  lay(1, "C");
  lay(2, "0");
  lay(3, "0", "000045");                           // billed: never listed
  lay(4, "C", "", "890301");                       // a control consultation
  lay(5, "0", "", "890309");                       // not one
  lay(6, "0", "", "890201", "cont");               // a follow-up word, in any case
  lay(7, "0", "", "890201", "control");            // not a follow-up word
  lay(8, "0", "", "890201", "PRIMERA VEZ", "0");   // professional zero
  lay(15, "C");                                    // today: skipped, reading goes on
  lay(16, "0");
  const std::string_view all[] = {"20240301", "20240302", "20240304", "20240305", "20240306", "20240307"};
  struct Case {
    std::string kind, follow_ups;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {" ", " ", {std::begin(all), std::end(all)}},
      {"C", " ", {"20240301", "20240304"}},
      {"I", " ", {"20240302", "20240305", "20240306", "20240307"}},
      {" ", "N", {"20240301", "20240302", "20240305", "20240307"}},
  };
  for (const Case& k : cases) {
    Filters f;
    f.kind = k.kind;
    f.follow_ups = k.follow_ups;
    EXPECT_EQ(listed(f), k.want) << k.kind << k.follow_ups;
  }
}

TEST_F(CancelledReport, FiltersAsATable) {
  lay(1, "C");
  lay(2, "0", "", "890201", "PRIMERA VEZ", "0000000777");
  struct Case {
    std::string entity, code, professional, type, to;
    size_t count;
  };
  const std::vector<Case> cases = {
      {"******", "**", "99", "*", "20240331", 2},      {"EPS001", "**", "99", "*", "20240331", 2},
      {"EPS002", "**", "99", "*", "20240331", 0},      {"******", "AB", "99", "*", "20240331", 0},
      {"******", "**", "123", "*", "20240331", 1},     {"******", "**", "99", "5", "20240331", 2},
      {"******", "**", "99", "1", "20240331", 0},      {"******", "**", "99", "*", "20240301", 1},
      {"******", "**", "99", "*", "", 0},
  };
  for (const Case& k : cases) {
    Filters f;
    f.entity = k.entity, f.code = k.code, f.professional = k.professional, f.type = k.type, f.to = k.to;
    EXPECT_EQ(listed(f).size(), k.count) << k.entity << k.code << k.professional << k.type << k.to;
  }
}

TEST_F(CancelledReport, TheObjectsTwoLinesAndTheirValues) {
  lay(1, "C");
  lay(2, "0", "", "890201", "PRIMERA VEZ", "0000000777");
  Response r = report(Filters{});
  std::vector<std::string> lines = list_lines(r);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "{\"RESUMEN\":[");
  EXPECT_EQ(lines[1].size(), 387u);
  EXPECT_EQ(lines[1].substr(0, 35), "{\"ITEM\":\"0001\",\"FECHA\":  \"20240301\"");
  EXPECT_EQ(lines[2], "\"CANCELACION\":\"A DECISION PACIENTE.\"},");
  EXPECT_EQ(lines[6], "\"CANCELACION\":\"                    \"}");
  EXPECT_EQ(lines[7], "]}");
  json j = answer_json(r)["RESUMEN"];
  EXPECT_EQ(j[0]["ITEM"], "0001");
  EXPECT_EQ(j[1]["ITEM"], "0002");
  EXPECT_EQ(j[0]["HORA"], "08:00");
  EXPECT_EQ(j[0]["PRIAPEL_PAC"], fit("GOMEZ", 15));
  EXPECT_EQ(j[0]["EDAD_PAC"], "A038");  // born 12 April 1985, today 15 March 2024
  EXPECT_EQ(j[0]["NOMBRE_MED"], fit("0000000123", 50));  // not a third party: the code
  EXPECT_EQ(j[0]["ENTIDAD"], fit("EPS001", 15));
  EXPECT_EQ(j[0]["NOMBRE_ENT"].get<std::string>().size(), 35u);
  EXPECT_EQ(j[2]["FECHA"], "00000000");
}

TEST_F(CancelledReport, TheAvailabilityStepAndAnEmptyAgenda) {
  Filters f;
  f.step = "1";
  expect_error_page(report(f), "KQ-1", "08", "cancelled-appointment-report");
  lay(25, "C");
  EXPECT_EQ(list_lines(report(f)), std::vector<std::string>{"\"Proceso Terminado\""});
  f.step = "2";
  f.from = "20240321";  // appointments exist from the start on, none before today
  std::vector<std::string> lines = list_lines(report(f));
  EXPECT_EQ(lines.size(), 4u);
  // The start date's year chooses the agenda: 2016 its own file.
  f.from = "20160101";
  expect_error_page(report(f), "35", "//DEMO/DATOS/PROG/DATOS/KQ-AGEND16.S19", "cancelled-appointment-report");
}

class CancelledReportInstitution : public CancelledReport {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240315101500"}, {"cancelled-report-institution-company", "900123456"}}});
  }
};

TEST_F(CancelledReportInstitution, OnlyBillingTypesUpToSeven) {
  for (std::string type : {"7", "8", "A"}) {
    Appointment a;
    a.key("20240301", "0000000123", kPatient);
    a.type = type;
    a.lay(kAgenda24);
  }
  EXPECT_EQ(listed(Filters{}).size(), 1u);
}

}  // namespace
}  // namespace ips::test
