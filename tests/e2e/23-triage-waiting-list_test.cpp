// The triage waiting list over HTTP on the demo root, on a fixed clock: the
// first of March of a leap year at 10:30.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-entidades.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-triage.h"
#include "records/archivo-usuarios.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {
namespace g = rec::triage;
using nlohmann::json;

// Stores triage records whose times are chosen against a fixed clock, asks for the waiting list
// over HTTP and checks who is listed and how the columns are edited. triage() turns a Triage into
// a record, list() returns the parsed list, and company_nit() changes the tax number that the age
// column depends on. SetUp provides one patient and one entity for the joins. The list ends with a
// blank closing element, so its size is one more than the number of patients.
const std::string kTriage = demo::Writer::data(rec::ARCHIVO_TRIAGE.default_name);
const std::string kPatients = demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name);
const std::string kEntities = demo::Writer::data(rec::ARCHIVO_ENTIDADES.default_name);
const std::string kCompanyRecord = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");

// A default Triage passes the filters: conduct 1, priority 2, and 150 minutes of waiting at the
// fixed clock. The two times do different work: arrival is part of the key and sets the order,
// while attention gives the date, hour and wait shown.
struct Triage {
  std::string arrival = "202403010800";  // date, hour, minute
  std::string patient = "000000000000077";
  std::string age = "A040";
  std::string attention = "202403010800";
  int conduct = 1, priority = 2;
  std::string cause = "02";
  long long account = 0, folio = 0;
  std::string entity = "EPS001";
};

// The key is the 12 digits of arrival followed by the 15 of the patient, 27 in all. The attention
// time is cut into 8, 2 and 2 characters, so it must be given with all twelve digits.
std::string triage(const Triage& t) {
  Record r(rec::ARCHIVO_TRIAGE);
  r.initialize();
  r.put(g::KEY, t.arrival + t.patient);
  r.put(g::AGE_WITH_UNIT, t.age);
  r.put(g::ATTENTION_DATE, t.attention.substr(0, 8));
  r.put(g::ATTENTION_HOUR, t.attention.substr(8, 2));
  r.put(g::ATTENTION_MINUTE, t.attention.substr(10, 2));
  r.set(g::DISPOSITION, t.conduct);
  r.set(g::PRIORITY, t.priority);
  r.put(g::CAUSE_CODE, t.cause);
  r.put(g::ACCOUNT_PREFIX, "C");
  r.set(g::ACCOUNT_NUMBER, t.account);
  r.set(g::FOLIO_NUMBER, t.folio);
  r.put(g::HEALTH_ENTITY, t.entity);
  r.put(g::REFERRAL, "REMITIDO DE LEJOS");
  r.put(g::CREATING_OPERATOR, "OPER");
  return std::string(r.bytes());
}

class TriageWaitingList : public DemoTest {
 public:
  // Waits can be compared to the minute because the clock stands still. The second setting names
  // the company whose age column may show the priority; a test that needs another company changes
  // the company record, not the setting.
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240301103000"}, {"triage-age-column-company", "900123456"}}});
  }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(rec::pacientes::COD, "000000000000077");
    p.put(rec::pacientes::TIPO_ID, "CC");
    // The surnames are padded to 15 characters each, so the given name starts at the 31st.
    p.put(rec::pacientes::NOMBRE, "PEREZ          GOMEZ          ANA");
    p.put(rec::pacientes::EPS, "EPS001");
    put_record(kPatients, rec::ARCHIVO_PACIENTES, p.bytes());
    Record e(rec::ARCHIVO_ENTIDADES);
    e.initialize();
    e.put(rec::entidades::CODIGO, "EPS001");
    e.put(rec::entidades::NOMBRE, "SALUD PARA TODOS EPS S.A. DEL REGIMEN CONTRIBUTIVO");
    put_record(kEntities, rec::ARCHIVO_ENTIDADES, e.bytes());
  }
  // The parse throws on a body that is not JSON, so this helper suits calls that answer a list;
  // the error tests read the body through error_page().
  static json list(std::string_view filter = "") {
    Response r = call("triage-waiting-list", datosh({kSession, kCompany, "\\CONTROL\\", filter}));
    return json::parse(r.body)["TRIAGE"];
  }
  // Loads the stored company record and changes the tax number alone, so the other settings of the
  // company survive. The file is then written back with this one record.
  static void company_nit(long long nit) {
    std::vector<std::string> c = records_of(kCompanyRecord, rec::ARCHIVO_USUARIOS);
    Record r(rec::ARCHIVO_USUARIOS);
    r.assign(c.at(0));
    r.set(rec::usuarios::NIT, nit);
    write_records(kCompanyRecord, rec::ARCHIVO_USUARIOS, {std::string(r.bytes())});
  }
};

// The demo company is the configured age-column company: an adult's age
// column is the priority.
TEST_F(TriageWaitingList, AnElementInFull) {
  write_records(kTriage, rec::ARCHIVO_TRIAGE, {triage({})});
  Response r = call("triage-waiting-list", datosh({kSession, kCompany, "\\CONTROL\\", ""}));
  auto lines = lines_of(r.body);
  // The opener, one patient, the closing element and "]}".
  ASSERT_EQ(lines.size(), 4u) << r.body;
  EXPECT_EQ(lines[0], "{\"TRIAGE\":[");
  EXPECT_EQ(lines[1].size(), 498u);
  // Arrival and attention are both 08:00, so the wait until 10:30 is 150 minutes. The leading zero
  // of the hour and the zero minutes come out as blanks, " 8:  ".
  EXPECT_EQ(lines[1],
            "{\"EDAD\":\"2   \",\"FECHA_ATEN\":\"MAR 01/2024\",\"HORA_ATEN\":\" 8:  \",\"ID\":\"000000000000077\","
            "\"PACIENTE\":\"" + fit("PEREZ          GOMEZ          ANA", 45) + "\",\"TIPO_PACI\":\"CC \","
            "\"EPS_PACI\":\"EPS001\",\"NOMEPS_PACI\":\"SALUD PARA TODOS EPS S.A. DEL REGIMEN CONTRIBUTIVO\","
            "\"DATO_ING\":\"202403010800000000000000077\",\"EMBAR\":\"0\",\"ING_REMIT\":\" \",\"TRAUMA\":\" \","
            "\"FACT\":\"C000000\",\"REMITIDO\":\"REMITIDO DE LEJOS   \",\"PRIORIDAD\":\"2\",\"OPER\":\"OPER\","
            "\"ESPERA\":\"  150\",\"EPS\":\"EPS001\",\"NOMB_EPS\":\"SALUD PARA TODOS EPS S.A.\",\"CAUSA\":\"SOA\"},");
  json j = json::parse(r.body)["TRIAGE"];
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[1]["EDAD"], " 000");
  EXPECT_EQ(j[1]["EMBAR"], "0");
  EXPECT_EQ(j[1]["PRIORIDAD"], "0");
  EXPECT_EQ(j[1]["ID"], std::string(15, ' '));
  EXPECT_EQ(lines[3], "]}");
}

TEST_F(TriageWaitingList, FromThePreviousDayAcrossTheLeapDay) {
  Triage old, leap, early;
  // Arrival decides who is listed: 23:59 on 27 February is too old, 00:01 on 28 February is not.
  old.arrival = "202402272359";
  leap.arrival = "202402290900";
  leap.attention = "202402291030";  // a real day ago: 1440 minutes, not 0
  early.arrival = "202402280001";
  early.attention = "202402291029";
  write_records(kTriage, rec::ARCHIVO_TRIAGE, {triage(old), triage(leap), triage(early)});
  json j = list();
  ASSERT_EQ(j.size(), 3u);
  // The records were written with the 29 February arrival ahead of this one; the list follows the
  // key, so the earlier arrival comes first.
  EXPECT_EQ(j[0]["DATO_ING"].get<std::string>().substr(0, 12), "202402280001");
  EXPECT_EQ(j[0]["ESPERA"], " 1441");
  EXPECT_EQ(j[1]["ESPERA"], " 1440");
  EXPECT_EQ(j[1]["FECHA_ATEN"], "FEB 29/2024");
}

TEST_F(TriageWaitingList, ConductPriorityAndAccountFilters) {
  std::vector<std::string> records;
  int minute = 0;
  // Takes a copy and gives it the next arrival minute. That keeps the keys distinct and lets the
  // expected lists name each case by its minute; the attention time, and so the wait, is
  // untouched.
  auto add = [&](Triage t) {
    t.arrival = "2024030109" + digits(minute++, 2);
    records.push_back(triage(t));
  };
  for (int c = 0; c <= 9; ++c) add({.conduct = c});  // minutes 00..09
  add({.priority = 4});                                 // 10
  add({.attention = "202403010730", .conduct = 7});     // 11: 180 minutes, listed
  add({.attention = "202403010729", .conduct = 7});     // 12: 181, left out
  add({.attention = "202403010000", .conduct = 7, .folio = 5});  // 13: a folio: no waiting
  add({.account = 123});                                // 14
  write_records(kTriage, rec::ARCHIVO_TRIAGE, records);
  // Reads characters 10 and 11 of the key, the arrival minute, and leaves out the closing element.
  auto minutes_of = [](const json& j) {
    std::vector<std::string> m;
    for (size_t i = 0; i + 1 < j.size(); ++i) m.push_back(j[i]["DATO_ING"].get<std::string>().substr(10, 2));
    return m;
  };
  json all = list();
  // Of conducts 0 to 9, those numbered 1, 3, 7, 8 and 9 stay. Minute 10 goes because of priority 4
  // and minute 12 because it has waited 181 minutes under conduct 7.
  EXPECT_EQ(minutes_of(all), (std::vector<std::string>{"01", "03", "07", "08", "09", "11", "13", "14"}));
  // Index 5 is minute 11: from 07:30 to 10:30 is exactly 180, the longest wait that conduct 7
  // still lists here.
  EXPECT_EQ(all[5]["ESPERA"], "  180");
  EXPECT_EQ(all[6]["ESPERA"], "     ");
  // Filter "N" takes out minute 14, the record with an account number.
  EXPECT_EQ(minutes_of(list("N")), (std::vector<std::string>{"01", "03", "07", "08", "09", "11", "13"}));
}

TEST_F(TriageWaitingList, EditedColumns) {
  // The wait column shows the last four digits of the minutes. From 5 March 2021 at 09:05 there
  // are 1092 days and 85 minutes, 1572565 in all, shown as " 2565"; from 5 January 2024 at 00:00
  // there are 81270, shown as " 1270". A time still to come puts the minus sign in the first
  // place.
  struct Case {
    Triage t;
    const char *espera, *fecha, *hora, *causa;
  } cases[] = {
      {{.attention = "202403011015"}, "   15", "MAR 01/2024", "10:15", "SOA"},
      {{.attention = "202403011050"}, "-  20", "MAR 01/2024", "10:50", "SOA"},
      {{.attention = "202103050905", .cause = "13"}, " 2565", "MAR 05/2021", " 9: 5", "GEN"},
      {{.attention = "202401050000", .cause = "00"}, " 1270", "ENE 05/2024", "  :  ", "   "},
      {{.attention = "202400050000", .cause = "16"}, "", "           ", "  :  ", "   "},
  };
  for (const Case& c : cases) {
    write_records(kTriage, rec::ARCHIVO_TRIAGE, {triage(c.t)});
    json j = list();
    ASSERT_EQ(j.size(), 2u) << c.t.attention;
    // A case with an empty espera leaves the wait unchecked; its month is 00, so there is no real
    // date to count from.
    if (*c.espera) {
      EXPECT_EQ(j[0]["ESPERA"], c.espera) << c.t.attention;
    }
    EXPECT_EQ(j[0]["FECHA_ATEN"], c.fecha) << c.t.attention;
    EXPECT_EQ(j[0]["HORA_ATEN"], c.hora) << c.t.attention;
    EXPECT_EQ(j[0]["CAUSA"], c.causa) << c.t.attention;
  }
}

TEST_F(TriageWaitingList, AgeColumnOfTheConfiguredCompany) {
  // The values sit on both sides of the limits: A005 and M060 keep their age, A040 and M061 give
  // way to the priority. The rising arrival minutes fix the order of the answer.
  write_records(kTriage, rec::ARCHIVO_TRIAGE,
                {triage({.arrival = "202403010900", .age = "A005"}), triage({.arrival = "202403010901", .age = "A040"}),
                 triage({.arrival = "202403010902", .age = "M060"}), triage({.arrival = "202403010903", .age = "M061"}),
                 triage({.arrival = "202403010904", .age = "D200"})});
  std::vector<std::string> ages;
  for (const json& e : list()) ages.push_back(e["EDAD"]);
  EXPECT_EQ(ages, (std::vector<std::string>{"A005", "2   ", "M060", "2   ", "D200", " 000"}));
  // With another tax number the same records show their ages throughout.
  company_nit(800000001);
  ages.clear();
  for (const json& e : list()) ages.push_back(e["EDAD"]);
  EXPECT_EQ(ages, (std::vector<std::string>{"A005", "A040", "M060", "M061", "D200", " 000"}));
}

TEST_F(TriageWaitingList, MissingPatientAndEntities) {
  write_records(kTriage, rec::ARCHIVO_TRIAGE,
                {triage({.arrival = "202403010900", .patient = "000000000000099", .entity = "EPS777"})});
  json e = list()[0];
  EXPECT_EQ(e["PACIENTE"], std::string(45, '*'));
  // Without a patient record the type and entity code are blank, and the missing entity gets a
  // fixed text. The triage record's own entity is also unknown, but there the code EPS777 stands
  // in for the name.
  EXPECT_EQ(e["TIPO_PACI"], "   ");
  EXPECT_EQ(e["EPS_PACI"], "      ");
  EXPECT_EQ(e["NOMEPS_PACI"], fit("NO EXISTE EPS", 50));
  EXPECT_EQ(e["NOMB_EPS"], fit("EPS777", 25));
}

TEST_F(TriageWaitingList, NothingFromThePreviousDayAndFileErrors) {
  write_records(kTriage, rec::ARCHIVO_TRIAGE, {triage({.arrival = "202402272359"})});
  ErrorPage p = error_page(call("triage-waiting-list", datosh({kSession, kCompany, "", ""})).body);
  EXPECT_EQ(p.statuscode, "KQ-1");
  EXPECT_EQ(p.datosrecibidos, "No hay pacientes pendientes para triage");
  EXPECT_EQ(p.programa_id, "triage-waiting-list");
  // Records from the day before, none passing: the closing element alone.
  write_records(kTriage, rec::ARCHIVO_TRIAGE, {triage({.arrival = "202402290800", .conduct = 6})});
  // Conduct 6 fails the filter, but the record is recent enough to be read, so this is a list and
  // not the KQ-1 page.
  EXPECT_EQ(list().size(), 1u);

  remove_file(kTriage);
  p = error_page(call("triage-waiting-list", datosh({kSession, kCompany, "", ""})).body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-TRIAG.S17");
  EXPECT_EQ(p.programa_id, "triage-waiting-list-TRIAG");
  // The triage file is still missing, yet the patients file is reported, so its absence is noticed
  // first.
  remove_file(kPatients);
  p = error_page(call("triage-waiting-list", datosh({kSession, kCompany, "", ""})).body);
  EXPECT_EQ(p.programa_id, "triage-waiting-list-PACI");
  // The no-session answer names the whole 33-character session item.
  p = error_page(call("triage-waiting-list", datosh({"999999999999999XXXXXXXXXXXXXXWXYZ", kCompany, "", ""})).body);
  // Both files are still gone; the unknown session is answered ahead of them.
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "UM");
  EXPECT_EQ(p.programa_id, "999999999999999XXXXXXXXXXXXXXWXYZ");
}

}  // namespace
}  // namespace ips::test
