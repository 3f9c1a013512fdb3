// The triage register over HTTP on the demo root: the registration of a new
// triage, the one-record answer, a patient's triages with the time since
// each, and the re-admission rule with its exempt company and operators.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-sesion.h"
#include "records/archivo-triage.h"
#include "records/archivo-usuarios.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {
namespace t = rec::triage;
using nlohmann::json;

const std::string kTriage = demo::Writer::data(rec::ARCHIVO_TRIAGE.default_name);
const std::string kCompanyRecord = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");
// The session file lies in the web folder, apart from the company's data, and its first record is
// the one session_operator changes.
const std::string kSessions = std::string(demo::kWebFolder) + "KQ-SESION.DAT";
const std::string kPatient = "000000000000077";

// A stored triage of kPatient.
std::string triage(std::string_view moment, int disposition = 1, std::string_view patient = kPatient) {
  Record r(rec::ARCHIVO_TRIAGE);
  r.initialize();
  r.put(t::KEY, std::string(moment) + std::string(patient));
  // The disposition decides whether the re-admission rule looks at a triage: with 5, not attended,
  // or 6, annulled, it is passed over, and the default 1 is counted.
  r.set(t::DISPOSITION, disposition);
  r.set(t::PRIORITY, 3);
  r.put(t::ATTENTION_HOUR, "11");
  r.put(t::ATTENTION_MINUTE, "15");
  return std::string(r.bytes());
}

// Holds the items that the tests vary, each with an ordinary default, so a test names only what it
// changes. The unit and the age are sent apart and stored joined, as in "A040".
struct NewTriage {
  std::string moment = "202405071030";
  std::string age_unit = "A", age = "040";
  std::string value_b = "17", company = "", pregnancy = "1";
};

class TriageRegister : public DemoTest {
 public:
  static void SetUpTestSuite() {
    // The three settings name the special cases: the operator and the company that the
    // re-admission rule lets through, and the company whose triages take their code from the
    // request. A test picks one by changing the company or session record.
    start_demo({.settings = {{"triage-readmission-operators", "JEFE"},
                             {"triage-readmission-exempt-company", "900999999"},
                             {"triage-company-code-company", "900888888"}}});
  }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // Several tests register at the default moment for the same patient, which would be a
    // duplicate key if triages of an earlier test were still on file.
    write_records(kTriage, rec::ARCHIVO_TRIAGE, {});
  }
  // Operation "1" lists the patient's triages as of the given moment and "2" answers the single
  // triage with that moment and patient as its key.
  static Response list(std::string_view moment, std::string_view operation = "1") {
    return call("triage-register", datosh({kSession, kCompany, "", operation, kPatient, moment}));
  }
  // The server reads the items by position, so their order must not change: the company text is
  // item 20 and the pregnancy value item 21.
  static Response register_triage(const NewTriage& n) {
    return call("triage-register",
                datosh({kSession, kCompany, "", "3", kPatient, n.moment, "EPS001", n.age_unit, n.age, "T", "OPE1",
                        n.value_b, "R", "I", "E", "N", "12 ", "LLEGA CAMINANDO", "4", n.company, n.pregnancy}));
  }
  // Looks at the moment only and returns the first match, whoever the patient is. When there is
  // none, the failure is recorded but the test goes on with an empty record, so further checks may
  // fail after it.
  static Record stored(std::string_view moment) {
    for (Record& r : records_in(kTriage, rec::ARCHIVO_TRIAGE))
      if (r.bytes(0, 12) == moment) return r;
    ADD_FAILURE() << "no triage at " << moment;
    return Record(rec::ARCHIVO_TRIAGE);
  }
  // Starts from the stored company record, so that all but the NIT and the branch keep their
  // values. The branch "C1" is the code a triage gets when the request supplies none.
  static void company(long long nit) {
    Record r(rec::ARCHIVO_USUARIOS);
    r.assign(records_of(kCompanyRecord, rec::ARCHIVO_USUARIOS).at(0));
    r.set(rec::usuarios::NIT, nit);
    r.put(rec::usuarios::SUCURSAL, "C1");
    write_records(kCompanyRecord, rec::ARCHIVO_USUARIOS, {std::string(r.bytes())});
  }
  // Changes the operator in the first session record and keeps the rest, so the session sent with
  // the requests stays the same one.
  static void session_operator(std::string_view op) {
    Record s(rec::ARCHIVO_SESION);
    s.assign(records_of(kSessions, rec::ARCHIVO_SESION).at(0));
    s.put(rec::sesion::OPERADOR, op);
    write_records(kSessions, rec::ARCHIVO_SESION, {std::string(s.bytes())});
  }
};

TEST_F(TriageRegister, ARegistrationStoresTheItemsOnANewRecord) {
  // A company that none of the settings names, so the stored code must be the branch of the
  // company record.
  company(900111222);
  Response r = register_triage({.pregnancy = "9"});
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(filled_lines_of(r.body), std::vector<std::string>{"\"PROCESO SATISFACTORIO\""});
  Record s = stored("202405071030");
  EXPECT_EQ(s.str(t::PATIENT_IDENTIFIER), kPatient);
  EXPECT_EQ(s.str(t::AGE_WITH_UNIT), "A040");
  EXPECT_EQ(s.str(t::HEALTH_ENTITY), "EPS001");
  EXPECT_EQ(s.str(t::TRAUMA_INDICATOR), "T");
  EXPECT_EQ(s.str(t::CREATING_OPERATOR), "OPE1");
  EXPECT_EQ(s.str(t::VALUE_B), "7");  // the units digit of the item's number
  EXPECT_EQ(s.str(t::REFERRED_ADMISSION_INDICATOR), "R");
  EXPECT_EQ(s.str(t::INDICATOR_A), "I");
  EXPECT_EQ(s.str(t::ERA_INDICATOR), "E");
  EXPECT_EQ(s.str(t::READMISSION_INDICATOR), "N");
  EXPECT_EQ(s.str(t::VALUE_C), "120");  // a blank in the last place becomes 0
  EXPECT_EQ(s.str(t::OBSERVATION), fit("LLEGA CAMINANDO", 30));
  EXPECT_EQ(s.str(t::PRIORITY), "4");
  EXPECT_EQ(s.str(t::PREGNANCY_INDICATOR), "0");  // "9" is stored as 0
  EXPECT_EQ(s.str(t::COMPANY_CODE), "C1");
  EXPECT_EQ(s.str(t::AGE_PRIORITY_FLAG), " ");
  // What other parts of the system fill later keeps its new-record value.
  EXPECT_EQ(s.str(t::ACCOUNT_KEY), " 000000");
  EXPECT_EQ(s.str(t::FOLIO), "  000000");
  EXPECT_EQ(s.str(t::VOUCHER_KEY), "  0000000");
  EXPECT_EQ(s.bytes(31, 13), "0000000000000");
  // Offset 10920 plus 7182 is 18102, the length of the record, so everything from there to its end
  // must be blank.
  EXPECT_EQ(s.bytes(10920, 7182), std::string(7182, ' '));

  // The one-record answer shows it, its attention time zeros.
  Response one = list("202405071030", "2");
  EXPECT_EQ(filled_lines_of(one.body),
            std::vector<std::string>{"{\"FECHA_ING\":\"20240507\",\"HORA_ING\":\"1030\",\"ID\":\"" + kPatient +
                                     "\",\"PRIORIDAD\":\"4\",\"HORA_ATEN\":\"0000\",\"HORA_DIF\":\"    \"}"});
  // A key not on file: the cleared record.
  Response none = list("202405071031", "2");
  EXPECT_EQ(filled_lines_of(none.body),
            std::vector<std::string>{"{\"FECHA_ING\":\"00000000\",\"HORA_ING\":\"0000\",\"ID\":\"" +
                                     std::string(15, ' ') +
                                     "\",\"PRIORIDAD\":\"0\",\"HORA_ATEN\":\"0000\",\"HORA_DIF\":\"    \"}"});
}

TEST_F(TriageRegister, TheAgePriorityFlagAndTheCompanyCode) {
  // The cases stand on both sides of each limit: in unit A, ages up to 5 and from 66 are flagged,
  // while 6 and 65 are not. M and D are flagged for the small ages tried, and a blank unit is not.
  struct Case {
    const char* unit;
    const char* age;
    const char* flag;
  } cases[] = {{"M", "011", "S"}, {"D", "003", "S"}, {"A", "005", "S"}, {"A", "006", " "},
               {"A", "065", " "}, {"A", "066", "S"}, {" ", "001", " "}};
  int minute = 0;
  company(900888888);  // the company whose triages take item 20's code
  for (const Case& c : cases) {
    // Each case registers at its own minute, from 08:00 on, since a repeated moment would be
    // refused as a duplicate. The counter is already raised afterwards, so minute == 1 in the
    // lines below means the first case.
    NewTriage n{.moment = "20240507" "08" + digits(minute++, 2), .age_unit = c.unit, .age = c.age};
    // Twenty-eight fillers put "Z9" at places 29 and 30 of the item, which is where the code is
    // read.
    n.company = minute == 1 ? std::string(28, 'x') + "Z9" : "";
    ASSERT_EQ(register_triage(n).status, 200);
    Record s = stored(n.moment);
    EXPECT_EQ(s.str(t::AGE_PRIORITY_FLAG), c.flag) << c.unit << c.age;
    // Item 20's last two characters, unless blank: the company record's.
    EXPECT_EQ(s.str(t::COMPANY_CODE), minute == 1 ? "Z9" : "C1") << minute;
  }
  company(900111222);
  // The item carries a code again, but for a company that the setting does not name it is ignored.
  NewTriage other{.moment = "202405070900", .company = std::string(28, 'x') + "Z9"};
  ASSERT_EQ(register_triage(other).status, 200);
  EXPECT_EQ(stored(other.moment).str(t::COMPANY_CODE), "C1");
}

TEST_F(TriageRegister, ATakenMomentAnswersTheDuplicateAndKeepsTheFirst) {
  ASSERT_EQ(register_triage({}).status, 200);
  // Same moment and patient, so the same key; only the age differs, which lets the check below
  // tell which of the two registrations is on file.
  Response again = register_triage({.age = "077"});
  expect_error_page(again, "22", "//DEMO/DATOS/PROG/DATOS/KQ-TRIAG.S17", "triage-register");
  EXPECT_EQ(stored("202405071030").str(t::AGE), "040");
  EXPECT_EQ(records_of(kTriage, rec::ARCHIVO_TRIAGE).size(), 1u);
}

TEST_F(TriageRegister, TheListShowsTheHourAndMinuteFiguresApart) {
  // Against 10:05, the 07:55 triage gives 10 - 7 = 3 hours and 55 - 5 = 50 minutes, shown as
  // "0350" although 2 hours 10 minutes have passed. The triage of the day before gives "0000". The
  // 09:55 one would be refused as a re-admission if its disposition were not 5.
  write_records(kTriage, rec::ARCHIVO_TRIAGE,
                {triage("202405060900"), triage("202405070755"), triage("202405070955", 5),
                 triage("202405070800", 1, "000000000000088")});
  Response r = list("202405071005");
  ASSERT_EQ(r.status, 200);
  std::vector<std::string> lines = filled_lines_of(r.body);
  // The opening line and one line for each triage of the patient. The list has no closing entry:
  // the last triage's own line ends the array and the object.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "{\"TRIAGE\":[");
  const std::string head = "{\"FECHA_ING\":\"";
  EXPECT_EQ(lines[1], head + "20240506\",\"HORA_ING\":\"0900\",\"ID\":\"" + kPatient +
                          "\",\"PRIORIDAD\":\"3\",\"HORA_ATEN\":\"1115\",\"HORA_DIF\":\"0000\"},");
  EXPECT_EQ(lines[2], head + "20240507\",\"HORA_ING\":\"0755\",\"ID\":\"" + kPatient +
                          "\",\"PRIORIDAD\":\"3\",\"HORA_ATEN\":\"1115\",\"HORA_DIF\":\"0350\"},");
  // Not attended: never compared, "0000".
  EXPECT_EQ(lines[3], head + "20240507\",\"HORA_ING\":\"0955\",\"ID\":\"" + kPatient +
                          "\",\"PRIORIDAD\":\"3\",\"HORA_ATEN\":\"1115\",\"HORA_DIF\":\"0000\"} ]}");
  EXPECT_NO_THROW(json::parse(lines[0] + lines[1] + lines[2] + lines[3]));
}

TEST_F(TriageRegister, AReadmissionWithinTwoHourFiguresIsRefused) {
  company(900111222);
  // The rule subtracts the hour figures of the same date and ignores the minutes. 09:00 and 10:59
  // give 1 and are refused after 119 minutes, while 08:59 and 10:00 give 2 and are listed after
  // 61.
  struct Case {
    const char* triage;
    const char* request;
    int disposition;
    bool refused;
  } cases[] = {
      {"202405070900", "202405071059", 1, true},   // hour figures 1 apart
      {"202405070859", "202405071000", 1, false},  // 2 apart, though 61 minutes
      {"202405062330", "202405070010", 1, false},  // another date
      {"202405071510", "202405071430", 1, true},   // a later triage counts too
      {"202405071000", "202405071030", 5, false},  // not attended
      {"202405071000", "202405071030", 6, false},  // annulled
  };
  for (const Case& c : cases) {
    write_records(kTriage, rec::ARCHIVO_TRIAGE, {triage(c.triage, c.disposition)});
    Response r = list(c.request);
    if (c.refused) {
      expect_error_page(r, "KQ-2", "Reingreso debe ser mayor 2 hrs", "triage-register");
    } else {
      // The opening line and the one triage, whose line also closes the list.
      EXPECT_EQ(filled_lines_of(r.body).size(), 2u) << c.triage << " " << c.request;
    }
  }
  // The exempt company and the re-admission operators of the session list it.
  write_records(kTriage, rec::ARCHIVO_TRIAGE, {triage("202405070900")});
  company(900999999);
  EXPECT_EQ(filled_lines_of(list("202405071059").body).size(), 2u) << "exempt company";
  // Back to a company that is not exempt, so that only the operator can explain why the same
  // request is now listed.
  company(900111222);
  session_operator("JEFE");
  EXPECT_EQ(filled_lines_of(list("202405071059").body).size(), 2u) << "re-admission operator";
}

TEST_F(TriageRegister, APatientWithoutTriagesIsAnsweredAsDone) {
  write_records(kTriage, rec::ARCHIVO_TRIAGE, {triage("202405070800", 1, "000000000000088")});
  // The operations "9" and blank are answered like "1". Another patient's triage is on file, so
  // the answer concerns this patient's having none and not an empty file.
  for (const char* operation : {"1", "9", " "})
    expect_error_page(list("202405071005", operation), "00", "Proceso terminado", "triage-register");
}

}  // namespace
}  // namespace ips::test
