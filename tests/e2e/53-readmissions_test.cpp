// clinical-history-list over HTTP on the demo root: the patients readmitted
// within a window of days, their episodes, the filters and the errors.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-enfermedad.h"
#include "records/archivo-entidades.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/historia-clinica.h"
#include "tests/e2e/catalogue_list_support.h"
#include "tests/e2e/store_support.h"

namespace ips::test {
namespace {

namespace hc = rec::historia_clinica;
// Checks which patients the service reports as readmitted and how it prints them. Folio values go
// through folio() into raw records, SetUp lays down the lookup files for names and descriptions,
// and ask() sends one frame made from an Ask. A patient is listed when two folios that pass the
// filters lie inside the window of days, counted from the discharge of one to the admission of the
// next. The first test compares the whole answer, while the pair and filter tests mostly look at
// the listed patients through ids(). When nobody qualifies the answer is an error page, not an
// empty list.
const std::string kFolios = demo::Writer::data(rec::HISTORIA_CLINICA.default_name);
const std::string kFoliosText = "//DEMO/DATOS/PROG/DATOS/KQ-HCAPER.S17";
const std::string kPatients = demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name);
const std::string kEntities = demo::Writer::data(rec::ARCHIVO_ENTIDADES.default_name);
const std::string kDiagnoses = demo::Writer::data(rec::ARCHIVO_ENFERMEDAD.default_name);
const std::string kProfessionals = demo::Writer::company(rec::ARCHIVO_PROFESIONALES.default_name);

// These are 15 digits, the full width of the ID in the answer. SetUp gives kP1 and kP3 a patient
// record; the other numbers occur in folios alone.
const std::string kP1 = "000000000000101";
const std::string kP2 = "000000000000202";  // not in the patient file
const std::string kP3 = "000000000000303";
const std::string kP4 = "000000000000404";
const std::string kP5 = "000000000000505";

// The tests set fields with designated initialisers, which must follow the order of declaration,
// so moving a member here stops them compiling. Patient, number and date have no value of their
// own and need to be given.
struct Folio {
  // A discharge of eight zeros means there is none; the service then counts the admission date as
  // the discharge.
  std::string patient, number, date, discharge = "00000000", account = "A000001", diag1 = "J189", diag2 = "    ",
                                      unit = "02", unit2 = "00";
  long long insurer = 800111222;
  std::string professional = "0000001234", level = "1";
};

// The insurer is set as a number and the other fields as text, so dates, units and folio numbers
// must come with their leading zeros.
std::string folio(const Folio& f) {
  Record r(rec::HISTORIA_CLINICA);
  r.initialize();
  r.put(hc::ID_PACIENTE, f.patient);
  r.put(hc::FOLIO, "AA" + f.number);
  r.put(hc::DATE, f.date);
  r.put(hc::DATE_4329, f.discharge);
  r.put(hc::ACCOUNT, f.account);
  r.put(hc::diagnosis(1), f.diag1);
  r.put(hc::diagnosis(2), f.diag2);
  r.put(hc::UNIT_CODE_35, f.unit);
  r.put(hc::SERVICE_UNIT, f.unit2);
  r.set(hc::INSURER, f.insurer);
  r.put(hc::PROFESSIONAL, f.professional);
  r.put(hc::LEVEL_CODE, f.level);
  return std::string(r.bytes());
}

// This matters for a line whose end character is a blank: trimming it away leaves an element
// without a comma.
std::string trimmed(std::string s) { return std::string(rtrim(s)); }

// Three fixed blanks stand before the 50 characters of EPS. UNSERV repeats the unit asked for and
// is blank when the request does not filter by unit.
std::string patient_line(std::string_view id, std::string_view a1, std::string_view a2, std::string_view nom,
                         std::string_view unit, std::string_view eps) {
  return trimmed("{\"ID\":\"" + fit(id, 15) + "\",\"1APEL\":\"" + fit(a1, 15) + "\",\"2APEL\":\"" + fit(a2, 15) +
                 "\",\"NOM\":\"" + fit(nom, 20) + "\",\"UNSERV\":\"" + fit(unit, 2) + "\",\"EPS\":\"   " +
                 fit(eps, 50) + "\",\"TABLA\":[");
}
// COD_DIAG has one fixed blank before the code. DIFERENCIA is the length of the stay in days, as
// three digits.
std::string episode_line(std::string_view account, std::string_view in, std::string_view out, std::string_view diag,
                         std::string_view desc, std::string_view med, std::string_view name, std::string_view dif,
                         char end = ',') {
  return trimmed("{\"FACT\":\"" + fit(account, 7) + "\",\"FECHA_ING\":\"" + fit(in, 8) + "\",\"FECHA_RET\":\"" +
                 fit(out, 8) + "\",\"COD_DIAG\":\" " + fit(diag, 4) + "\",\"DESC_DIAG\":\"" + fit(desc, 40) +
                 "\",\"COD_MED\":\"" + fit(med, 10) + "\",\"MEDICO\":\"" + fit(name, 30) + "\",\"DIFERENCIA\":\"" +
                 fit(dif, 3) + "\"}" + std::string(1, end));
}
// A patient's TABLA ends with this blank episode, so two printed episodes make three elements.
const std::string kBlankEpisode = episode_line("", "", "", "", "", "", "", "", ' ');
// The list ends with this blank patient, whose TABLA closes with no episode in it.
const std::string kBlankPatient = patient_line("", "", "", "", "", "");

// 99 for the insurer and ** for the unit switch those filters off. Members are set by designated
// initialisers here too, so their order counts.
struct Ask {
  std::string start = "20240101", end = "20240630", insurer = "99", unit = "**", minimum = "00", maximum = "30",
              same = "N", op = "ADMI";
};

class Readmissions : public DemoTest {
 public:
  // The host runs with a set clock, so that simultaneous requests can share one second.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20261219103000"}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    namespace p = rec::pacientes;
    Record pa(rec::ARCHIVO_PACIENTES);
    pa.initialize();
    pa.put(p::COD, kP1);
    pa.put(p::_1ER_APEL, "MU\xC3\x91OZ");
    pa.put(p::_2DO_APEL, "DE\\LA \"X\"");
    pa.put(p::_1ER_NOM, "ANA");
    // The second given name is addressed by position. In the answer it follows the first, which is
    // padded to 12, so 8 of the 20 places in NOM are left and MARIA LUISA ends as MARIA LU.
    pa.put(at(60, 12), "MARIA LUISA");
    pa.put(p::EPS, "EPS001");
    std::vector<std::string> patients = {std::string(pa.bytes())};
    pa.put(p::COD, kP3);
    // The record is reused, so kP3 has the names of kP1 but an entity code that is not in the
    // entity file.
    pa.put(p::EPS, "EPS999");
    patients.push_back(std::string(pa.bytes()));
    write_records(kPatients, rec::ARCHIVO_PACIENTES, patients);
    Record en(rec::ARCHIVO_ENTIDADES);
    en.initialize();
    en.put(rec::entidades::CODIGO, "EPS001");
    en.put(rec::entidades::NOMBRE, "SALUD TOTAL EPS");
    write_records(kEntities, rec::ARCHIVO_ENTIDADES, {std::string(en.bytes())});
    Record d(rec::ARCHIVO_ENFERMEDAD);
    d.initialize();
    // The catalogue key has a 2 before the code, so the J189 of a folio is found under 2J189.
    d.put(rec::enfermedad::LLAVE, "2J189");
    // The comma and the semicolon go out as blanks, and the text is cut to 40 characters, ending
    // at BACTERIAN.
    d.put(rec::enfermedad::NOMBRE, "NEUMONIA, SIN OTRA INDICACION; BACTERIANA CON COMPLICACION");
    write_records(kDiagnoses, rec::ARCHIVO_ENFERMEDAD, {std::string(d.bytes())});
    Record pr(rec::ARCHIVO_PROFESIONALES);
    pr.initialize();
    pr.put(rec::profesionales::IDENTIFICACION, "0000001234");
    pr.put(rec::profesionales::DESCRIP, "LOPEZ RUIZ ANA MARIA DE LOS ANGELES");
    write_records(kProfessionals, rec::ARCHIVO_PROFESIONALES, {std::string(pr.bytes())});
  }
  static Response ask(const Ask& a) {
    // The service reads these values by position. The threads in the first test build the same
    // list by hand, so a change here must be made there too.
    return call("clinical-history-list", datosh({kSession, kCompany, "01", a.start, a.end, a.insurer, a.unit,
                                                 a.minimum, a.maximum, a.same, a.op}));
  }
  static std::vector<std::string> ids(const Response& r) {
    std::vector<std::string> out;
    // The prefix is seven characters long, so the 15 of the patient begin at index 7. The blank
    // closing patient has the same prefix and is left out by comparing the whole line.
    for (const std::string& l : filled_lines_of(r.body))
      if (l.rfind("{\"ID\":\"", 0) == 0 && l != kBlankPatient) out.push_back(l.substr(7, 15));
    return out;
  }
};

TEST_F(Readmissions, TheListedPatientsAndTheirEpisodes) {
  // From discharge to next admission kP1 has 15 days (20240305 to 20240320) and kP2 has 29, both
  // inside the window. kP3 with 30 and kP4 with 0 fall on its ends and drop out, and kP5 has a
  // single folio. The third folio of kP1 has a blank account and is not printed.
  write_records(kFolios, rec::HISTORIA_CLINICA,
                {folio({.patient = kP1, .number = "000001", .date = "20240301", .discharge = "20240305"}),
                 folio({.patient = kP1, .number = "000002", .date = "20240320", .account = "A000002",
                        .diag1 = "K359", .professional = "0000009999"}),
                 folio({.patient = kP1, .number = "000003", .date = "20240330", .discharge = "20240402",
                        .account = "       "}),
                 folio({.patient = kP2, .number = "000001", .date = "20240101", .discharge = "20240110"}),
                 folio({.patient = kP2, .number = "000002", .date = "20240208", .account = "B000002"}),
                 folio({.patient = kP3, .number = "000001", .date = "20240101", .discharge = "20240110"}),
                 folio({.patient = kP3, .number = "000002", .date = "20240209"}),
                 folio({.patient = kP4, .number = "000001", .date = "20240101", .discharge = "20240110"}),
                 folio({.patient = kP4, .number = "000002", .date = "20240110"}),
                 folio({.patient = kP5, .number = "000001", .date = "20240115"})});
  const Response r = ask({});
  const std::string desc = "NEUMONIA  SIN OTRA INDICACION  BACTERIAN";
  const std::string doctor = "LOPEZ RUIZ ANA MARIA DE LOS AN";
  // A failed lookup does not drop the line: diagnosis K359 and the unknown professional print
  // their own codes as names, and a patient without a record gets blank names and NO EXISTE
  // ENTIDAD. A folio without discharge repeats its admission date and has 000 days, while 20240301
  // to 20240305 gives 004.
  EXPECT_EQ(filled_lines_of(r.body),
            (std::vector<std::string>{
                "{\"HISTORIAS\":[",
                patient_line(kP1, "MU\xD1OZ", "DE/LA  X", "ANA         MARIA LU", "", "SALUD TOTAL EPS"),
                episode_line("A000001", "20240301", "20240305", "J189", desc, "0000001234", doctor, "004"),
                episode_line("A000002", "20240320", "20240320", "K359", "K359", "0000009999", "0000009999", "000"),
                kBlankEpisode, "]},",
                patient_line(kP2, "", "", "", "", "NO EXISTE ENTIDAD"),
                episode_line("A000001", "20240101", "20240110", "J189", desc, "0000001234", doctor, "009"),
                episode_line("B000002", "20240208", "20240208", "J189", desc, "0000001234", doctor, "000"),
                kBlankEpisode, "]},", kBlankPatient, "]}]}"}));
  const nlohmann::json j = parse(r);
  // Two listed patients and the blank one that closes the array.
  ASSERT_EQ(j["HISTORIAS"].size(), 3u);
  EXPECT_EQ(j["HISTORIAS"][0]["TABLA"].size(), 3u);
  // The same request of one operator, four at once in one second.
  std::atomic<int> same{0};
  std::vector<std::thread> clients;
  for (int t = 0; t < 4; ++t)
    clients.emplace_back([&] {
      Ask a;
      // Each thread has its own connection. Matches are only counted here, in an atomic, and
      // checked once all threads have joined.
      HttpConnection c(host().port());
      const Response b = c.request("POST", "/clinical-history-list",
                                   "datosh=" + url_encode(datosh({kSession, kCompany, "01", a.start, a.end, a.insurer,
                                                                  a.unit, a.minimum, a.maximum, a.same, a.op})),
                                   {{"Content-Type", "application/x-www-form-urlencoded"}});
      if (b.body == r.body) ++same;
    });
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(same.load(), 4);
  const std::string temp = local("C:\\ZELTRIO\\TEMP\\");
  if (std::filesystem::exists(temp)) {
    // Work files whose names begin with the operator must be gone once the answers are out. If the
    // folder does not exist there is nothing to look for.
    for (const std::string& entry : files_in_folder(std::filesystem::path(temp).string()))
      EXPECT_NE(entry.rfind("ADMI", 0), 0u) << "left behind: " << entry;
  }
}

TEST_F(Readmissions, PairLimitsAndTheDiagnosisSwitch) {
  // Each patient's second folio comes the given days after the first one's discharge.
  struct Case {
    const char* patient;
    const char* second;  // admission of the second folio; the first left on 20240110
    const char* diag1;
    const char* diag2;
  };
  const Case cases[] = {{"000000000000011", "20240209", "J189", "    "},  // 30 days
                        {"000000000000012", "20240208", "J189", "    "},  // 29 days
                        {"000000000000013", "20240110", "J189", "    "},  // 0 days
                        {"000000000000014", "20240111", "J189", "    "},  // 1 day
                        {"000000000000015", "20240120", "A000", "B000"},  // four different codes
                        {"000000000000016", "20240120", "X000", "J189"}};  // first with the other's second
  std::vector<std::string> folios;
  for (const Case& c : cases) {
    // The first folio is the same for all six patients, with codes J189 and X000, so the second
    // one alone decides the outcome.
    folios.push_back(folio({.patient = c.patient, .number = "000001", .date = "20240101", .discharge = "20240110",
                            .diag1 = "J189", .diag2 = "X000"}));
    folios.push_back(folio({.patient = c.patient, .number = "000002", .date = c.second, .diag1 = c.diag1,
                            .diag2 = c.diag2}));
  }
  write_records(kFolios, rec::HISTORIA_CLINICA, folios);
  // Both ends of the window are excluded: 30 and 0 days fail, 29 and 1 pass.
  EXPECT_EQ(ids(ask({})), (std::vector<std::string>{"000000000000012", "000000000000014", "000000000000015",
                                                     "000000000000016"}));
  // With S the two folios must share a code in either position. A000 and B000 match neither J189
  // nor X000, so patient 15 drops out, while the X000 of patient 16 equals the second code of the
  // first folio.
  EXPECT_EQ(ids(ask({.same = "S"})), (std::vector<std::string>{"000000000000012", "000000000000014",
                                                               "000000000000016"}));
  // With 01 to 29 the pairs at 1 and 29 days are now on the ends, and the two at 10 days remain.
  EXPECT_EQ(ids(ask({.minimum = "01", .maximum = "29", .same = "N"})),
            (std::vector<std::string>{"000000000000015", "000000000000016"}));
  // No whole number of days lies strictly between 29 and 30, so this window can list nobody.
  expect_error_page(ask({.minimum = "29", .maximum = "30"}), "KQ-1", "08", "clinical-history-list");
  // Both blank second codes count as a shared diagnosis.
  write_records(kFolios, rec::HISTORIA_CLINICA,
                {folio({.patient = kP1, .number = "000001", .date = "20240101", .discharge = "20240110",
                        .diag1 = "A000"}),
                 folio({.patient = kP1, .number = "000002", .date = "20240115", .diag1 = "B000"})});
  EXPECT_EQ(ids(ask({.same = "S"})), std::vector<std::string>{kP1});
}

TEST_F(Readmissions, TheFiltersAndThePeriod) {
  // kP1 changes unit and insurer between its folios, kP3 has one on each side of the end date and
  // kP4 one on each side of the start date. A filter that removes one folio of a pair therefore
  // drops the patient.
  write_records(kFolios, rec::HISTORIA_CLINICA,
                {folio({.patient = kP1, .number = "000001", .date = "20240101", .unit = "01", .insurer = 800111222}),
                 folio({.patient = kP1, .number = "000002", .date = "20240105", .unit = "03", .unit2 = "01",
                        .insurer = 900000001}),
                 folio({.patient = kP3, .number = "000001", .date = "20240630", .unit = "02"}),
                 folio({.patient = kP3, .number = "000002", .date = "20240701", .unit = "02"}),
                 folio({.patient = kP4, .number = "000001", .date = "20231231"}),
                 folio({.patient = kP4, .number = "000002", .date = "20240102"})});
  EXPECT_EQ(ids(ask({})), std::vector<std::string>{kP1}) << "the end date is included, the day after is not";
  // kP4 stays out even now: its first folio lies before the start date, and one folio makes no
  // pair.
  EXPECT_EQ(ids(ask({.end = "20240701"})), (std::vector<std::string>{kP1, kP3}));
  const Response unit = ask({.unit = "01"});
  // The second folio has 03 in UNIT_CODE_35 and still counts for unit 01, through SERVICE_UNIT.
  EXPECT_EQ(ids(unit), std::vector<std::string>{kP1});
  EXPECT_EQ(filled_lines_of(unit.body).at(1),
            patient_line(kP1, "MU\xD1OZ", "DE/LA  X", "ANA         MARIA LU", "01", "SALUD TOTAL EPS"));
  // No more than one folio carries 03, so there is no pair to find.
  expect_error_page(ask({.unit = "03"}), "KQ-1", "08", "clinical-history-list");
  // This insurer leaves kP1 with one folio, and the second of kP3 comes a day after the end date.
  // The next request moves the end by that day and kP3 appears.
  expect_error_page(ask({.insurer = "800111222"}), "KQ-1", "08", "clinical-history-list");
  EXPECT_EQ(ids(ask({.end = "20240701", .insurer = "800111222"})), std::vector<std::string>{kP3});
  // No folio from the start date on.
  const Response none = ask({.start = "20250101", .end = "20251231"});
  expect_error_page(none, "KQ-1", "08", "clinical-history-list");
}

TEST_F(Readmissions, TwentySlotsAPatient) {
  std::vector<std::string> folios;
  std::string date = "20240101";
  for (int n = 1; n <= 21; ++n) {
    const std::string number = digits(n, 6);
    // Three folios a month, on days 01, 10 and 19: n = 4 gives month 02 day 01, and n = 21 gives
    // month 07 day 19. The gaps stay under 30 days, and the last three dates lie past the default
    // end, so the request sets a later one.
    folios.push_back(folio({.patient = kP1, .number = number, .date = "2024" + digits(1 + (n - 1) / 3, 2) +
                                                                    digits(1 + 9 * ((n - 1) % 3), 2),
                            .account = "A" + number}));
  }
  write_records(kFolios, rec::HISTORIA_CLINICA, folios);
  std::vector<std::string> accounts;
  // Matching up to the A of the account skips the blank episode. The account starts at index 9.
  for (const std::string& l : filled_lines_of(ask({.end = "20241231"}).body))
    if (l.rfind("{\"FACT\":\"A", 0) == 0) accounts.push_back(l.substr(9, 7));
  // A patient has room for 20 episodes; the 21st is left out without an error, and the earliest
  // are the ones kept.
  ASSERT_EQ(accounts.size(), 20u);
  EXPECT_EQ(accounts.front(), "A000001");
  EXPECT_EQ(accounts.back(), "A000020");
}

TEST_F(Readmissions, MissingFilesAndTheFrame) {
  remove_file(kFolios);
  expect_error_page(ask({}), "35", kFoliosText, "clinical-history-list");
  write_records(kFolios, rec::HISTORIA_CLINICA, {folio({.patient = kP1, .number = "000001", .date = "20240101"})});
  // The folio file is back, and its lone folio would otherwise lead to KQ-1, so the 35 here comes
  // from the operator value.
  const Response unsafe = ask({.op = "..\\X"});
  EXPECT_EQ(error_page(unsafe.body).statuscode, "35") << "an operator that would leave the temp folder names no file";
  set_config("", 1);
  expect_only_error(ask({}), "KQ-2", "Falta configurar usuarios", "clinical-history-list", "a blank user");
  remove_file(kUsunet);
  expect_only_error(ask({}), "KQ-2", "Falta configurar usuarios", "clinical-history-list", "no configuration");
  // The request must not create the configuration it failed to find.
  EXPECT_FALSE(files::file_exists(kUsunet));
}

}  // namespace
}  // namespace ips::test
