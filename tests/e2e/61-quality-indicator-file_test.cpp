// quality-indicator-file over HTTP on a laid period: the submission file
// byte for byte, the filters, the selection, the appointment, triage and
// folio dates, the switches, the empty period, and the two statutory
// reports of one company and period at once.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "records/archivo-citas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-triage.h"
#include "records/historia-clinica.h"
#include "tests/e2e/statutory_support.h"

namespace ips::test {
namespace {

using namespace statutory;

const std::string kA = "000000000012345";
// The letters keep this id whole in the submission, while the other three lose their leading
// zeros.
const std::string kB = "TI0000000000555";
const std::string kC = "000000000033333";
const std::string kD = "000000000044444";
const std::string kFileName = "MCA195MOCA20240331NI000900123456C03.TXT";
const std::string kThirdParties = demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT");
const std::string kBook = demo::Writer::data("PROG\\DATOS\\KQ-AGEND24.S19");
const std::string kTriages = demo::Writer::data(rec::ARCHIVO_TRIAGE.default_name);
const std::string kFolios = demo::Writer::data(rec::HISTORIA_CLINICA.default_name);

// The entity is printed on the patient's line, and the group is what the exclusion in TheFilters
// works on.
std::string third_party(long long nit, std::string_view entity, long long group) {
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, nit);
  t.put(rec::terceros::NOMBRE, "EPS DEL SUR");
  t.put(rec::terceros::ENTIDAD, entity);
  t.set(rec::terceros::GRUPO, group);
  return std::string(t.bytes());
}

// The value requested is stored in FECHA_ELAB and third in FECHA_SOLIC. In line_a they stand on
// either side of the appointment's own date: 2024-03-01, 2024-03-05, 2024-03-04.
std::string appointment(std::string_view date, long long professional, std::string_view patient,
                        std::string_view requested, std::string_view third) {
  namespace c = rec::citas;
  Record r(rec::ARCHIVO_CITAS);
  r.initialize();
  r.put(c::FECHA, date);
  r.set(c::MEDICO, professional);
  r.put(c::PACIENTE, patient);
  r.put(c::SUCURSAL, "01");
  r.put(c::FECHA_ELAB, requested);
  r.put(c::FECHA_SOLIC, third);
  return std::string(r.bytes());
}

std::string triage(std::string_view entry, std::string_view hhmm, std::string_view patient, int priority,
                   std::string_view attention, std::string_view time, std::string_view folio) {
  namespace t = rec::triage;
  Record r(rec::ARCHIVO_TRIAGE);
  r.initialize();
  r.put(t::ARRIVAL_DATE, entry);
  // Both times are put by position, four characters at 8 and at 39, so these numbers must be
  // changed by hand if the record's layout changes.
  r.put(at(8, 4), hhmm);
  r.put(t::PATIENT_IDENTIFIER, patient);
  r.put(t::ATTENTION_DATE, attention);
  r.put(at(39, 4), time);
  r.set(t::PRIORITY, priority);
  r.put(t::FOLIO, folio);
  return std::string(r.bytes());
}

std::string folio(std::string_view patient, std::string_view number, std::string_view date, std::string_view time) {
  namespace h = rec::historia_clinica;
  Record r(rec::HISTORIA_CLINICA);
  r.initialize();
  r.put(h::ID_PACIENTE, patient);
  r.put(h::FOLIO, number);
  r.put(h::DATE, date);
  r.put(h::TIME, time);
  return std::string(r.bytes());
}

std::vector<Voucher> period() {
  // Of these thirteen vouchers four give a line with the default switches: 015000001 to 015000004.
  // The others each miss on something, such as a class other than 5, a patient not on file, payer
  // 0000009999, an invoice beginning with T, a triage of priority 3, specialty 999 or a date after
  // the end. The one in class 7 is there for the prenatal report, which runs on the same vouchers
  // further down.
  return {
      {.key = "015000001", .date = "20240305", .patient = kA, .lines = {code("890201")}, .specialty = "010"},
      {.key = "017000001", .date = "20240306", .patient = kA, .purpose = "04", .age = "003",
       .lines = {code("890201")}, .specialty = "010"},
      {.key = "015000002", .date = "20240307", .patient = kB, .lines = {code("890202")}, .specialty = "550"},
      {.key = "015000003", .date = "20240308", .patient = kC, .lines = {code("890701")}},
      {.key = "015000004", .date = "20240309", .patient = kD, .lines = {code("890701")}},
      {.key = "011000001", .date = "20240309", .patient = kA, .lines = {code("470101")}},
      {.key = "013000001", .date = "20240309", .patient = kB, .lines = {code("882842")}},
      {.key = "015000005", .date = "20240310", .patient = "999", .lines = {code("890203")}},
      {.key = "015000006", .date = "20240310", .patient = kB, .lines = {code("890203")}, .payer = "0000009999"},
      {.key = "015000007", .date = "20240310", .patient = kB, .lines = {code("890203")}, .invoice = "T000001"},
      {.key = "015000008", .date = "20240311", .patient = kA, .lines = {code("890701")}},
      {.key = "015000009", .date = "20240312", .patient = kA, .lines = {code("890202")}, .specialty = "999"},
      {.key = "015000010", .date = "20240401", .patient = kA, .lines = {code("890203")}},
  };
}

class QualityIndicatorFile : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_company_period();
    lay_patients({{kA, "CC ", "PEREZ", "GOMEZ", "JOSE", "", "19800101", "M"},
                  {kB, "ASI", "DIAZ", "ROA", "ANA", "MARIA", "20050202", "F"},
                  {kC, "CC ", "SOTO", "", "LUZ", "", "19700707", "F"},
                  {kD, "NUI", "VEGA", "RIOS", "PIA", "", "20230303", "X"}});
    // The number is the payer 0800111222 without its leading zero.
    write_records(kThirdParties, rec::ARCHIVO_TERCEROS, {third_party(800111222, "EPS001", 20)});
    // The quality lines show nothing of births. The prenatal report run beside this one reads the
    // same company's files.
    write_records(kBirths, rec::ARCHIVO_NACIMIENTOS, {});
    // The first appointment supplies the dates of line_a. The second, with professional 88,
    // matches kB's voucher in patient and day, but its dates are not expected in line_b.
    write_records(kBook, rec::ARCHIVO_CITAS,
                  {appointment("20240305", 77, kA, "20240301", "20240304"),
                   appointment("20240307", 88, kB, "20240302", "20240303")});
    // The triage of kC names its folio, the one of kD has a blank prefix and zeros in that place,
    // and the one of kA has priority 3 and gives no line.
    write_records(kTriages, rec::ARCHIVO_TRIAGE,
                  {triage("20240308", "0900", kC, 2, "20240308", "0930", "AA000010"),
                   triage("20240309", "1100", kD, 2, "20240309", "1120", "  000000"),
                   triage("20240311", "0800", kA, 3, "20240311", "0810", "AA000001")});
    // The folio of kC at 0945 is earlier and after the attention at 0930, but the triage names
    // AA000010, so 10:15 is expected. For kD, whose triage names none, the folio of the same day
    // gives 11:50.
    write_records(kFolios, rec::HISTORIA_CLINICA,
                  {folio(kC, "AA000009", "20240308", "0945"), folio(kC, "AA000010", "20240308", "1015"),
                   folio(kD, "AA000003", "20240309", "1150")});
  }
  // The three letters of switches go out as three separate fields, so a value must have all three.
  // The branch ** sets no limit, and group S turns the exclusion on.
  static Response ask(std::string_view switches = "NNN", std::string_view group = "N",
                      std::string_view branch = "**", std::string_view end = "20240331") {
    return call("quality-indicator-file",
                datosh({kSession, kCompany, "\\CONTROL\\", "20240301", end, switches.substr(0, 1),
                        switches.substr(1, 1), switches.substr(2, 1), group, branch}));
  }
  static std::string submission() { return text_of(kExport + kFileName); }
  // The control line is counted in, so a result begins with 1 and then has one digit for each
  // line, in file order.
  static std::string kinds() {
    std::string k;
    for (const std::string& l : crlf_split(submission())) k += l[0];
    return k;
  }
};

const std::string kControlLine = "1|500010012301|NI|900123456|2024-03-01|2024-03-31|4";
// The sequence number is the only thing that varies, so that other tests can reuse the line. Sex M
// is written H and F is written M.
std::string line_a(std::string_view seq) {
  return columns({"2", seq, "CC", "12345", "1980-01-01", "H", "PEREZ", "GOMEZ", "JOSE", "", "EPS001", "1",
                  "2024-03-01", "1", "2024-03-05", "2024-03-04"});
}
// All three dates are the voucher's own day, 2024-03-07, although an appointment of that day is
// laid for the patient.
std::string line_b(std::string_view seq) {
  return columns({"2", seq, "CC", kB, "2005-02-02", "M", "DIAZ", "ROA", "ANA", "MARIA", "EPS001", "4", "2024-03-07",
                  "1", "2024-03-07", "2024-03-07"});
}

TEST_F(QualityIndicatorFile, TheSubmissionFileByteForByte) {
  lay_vouchers(period());
  Response r = ask();
  ASSERT_EQ(body_line(r), "\"" + kFileName + "\"") << r.body;
  // For the two triage lines the first date and time are the attention and the second pair the
  // folio. The arrival times 0900 and 1100 do not appear.
  const std::string expected = crlf_lines({
      kControlLine,
      line_a("1"),
      line_b("2"),
      columns({"6", "3", "CC", "33333", "1970-07-07", "M", "SOTO", "", "LUZ", "", "EPS001", "2024-03-08", "09:30",
               "2024-03-08", "10:15"}),
      columns({"6", "4", "RC", "44444", "2023-03-03", "X", "VEGA", "RIOS", "PIA", "", "EPS001", "2024-03-09",
               "11:20", "2024-03-09", "11:50"}),
  });
  EXPECT_EQ(submission(), expected);
  EXPECT_TRUE(temp_files_named("RS2403-23456").empty()) << "the work file goes with the request";
}

TEST_F(QualityIndicatorFile, TheSwitches) {
  lay_vouchers(period());
  struct Case {
    const char* switches;
    std::string kinds;
  };
  // The number of lines stays at five whatever the first two switches say. S in the first place
  // brings a 3 and S in the second a 5, each in place of one of the two lines of type 6.
  for (const Case& c : {Case{"NNN", "12266"}, Case{"SNN", "12236"}, Case{"SSN", "12235"}, Case{"NSN", "12256"}}) {
    SCOPED_TRACE(c.switches);
    ASSERT_EQ(body_line(ask(c.switches)), "\"" + kFileName + "\"");
    EXPECT_EQ(kinds(), c.kinds);
  }
  ask("SSN");
  std::vector<std::string> lines = crlf_split(submission());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3], "3|3|CC|33333" + std::string(12, '|')) << "four columns, then eleven empty ones";
  EXPECT_EQ(lines[4], "5|4|NI" + std::string(10, '|')) << "type, number, NI, then ten empty columns";
  // The third switch adds the service code and the specialty to the end of the type 2 lines only.
  ask("NNS");
  lines = crlf_split(submission());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], line_a("1") + "|890201|010");
  EXPECT_EQ(lines[2], line_b("2") + "|890202|550");
  EXPECT_EQ(lines[3][0], '6') << "a type-6 line keeps its columns";
}

TEST_F(QualityIndicatorFile, TheFilters) {
  std::vector<Voucher> v = period();
  lay_vouchers(v);
  // The group exclusion of a company of class 3: group 20 is excluded.
  Record c(rec::ARCHIVO_USUARIOS);
  // The record is read back and one field changed, so the rest of the company's data stays as
  // lay_company_period left it. The change lasts for the whole test.
  c.assign(records_of(kCompanyRecord, rec::ARCHIVO_USUARIOS).at(0));
  c.put(rec::usuarios::TIPO_EMPRESA, "3");
  write_records(kCompanyRecord, rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
  ErrorPage p = error_page(ask("NNN", "S").body);
  EXPECT_EQ(p.statuscode, "KQ-2") << "every voucher excluded";
  EXPECT_EQ(p.datosrecibidos, "23");
  ASSERT_EQ(body_line(ask("NNN", "N")), "\"" + kFileName + "\"") << "no exclusion without S";
  EXPECT_EQ(kinds(), "12266");
  // A branch of its own: only vouchers whose key begins with it.
  for (Voucher& x : v)
    if (x.patient == kB) x.key = "02" + x.key.substr(2);
  // Only the first two characters of the key are replaced, so 015000002 becomes 025000002 and
  // keeps its class digit 5. The other vouchers of kB move as well but are still filtered out,
  // which leaves one line.
  lay_vouchers(v);
  ask("NNN", "N", "02");
  EXPECT_EQ(kinds(), "12");
  // A third party that is not on file: blank entity and group.
  write_records(kThirdParties, rec::ARCHIVO_TERCEROS, {});
  // S is on again for a company of class 3, but a payer that is not on file has no group 20 to be
  // excluded by, so the line stays with an empty entity column.
  ask("NNN", "S", "02");
  ASSERT_EQ(crlf_split(submission()).size(), 2u);
  EXPECT_EQ(crlf_split(submission())[1], columns({"2", "1", "CC", kB, "2005-02-02", "M", "DIAZ", "ROA", "ANA", "MARIA",
                                                "", "4", "2024-03-07", "1", "2024-03-07", "2024-03-07"}));
}

TEST_F(QualityIndicatorFile, TheGenericPayersOfTheSettingsClient) {
  std::vector<Voucher> v = {{.key = "015000006", .date = "20240310", .patient = kB, .lines = {code("890203")},
                             .payer = "0000009999"}};
  // The voucher is otherwise good: class 5, a patient on file and a date in the period. The payer
  // alone leaves the report empty.
  lay_vouchers(v);
  EXPECT_EQ(error_page(ask().body).datosrecibidos, "23") << "a generic payer passes over";
}

class QualityIndicatorClient : public QualityIndicatorFile {
 public:
  static void SetUpTestSuite() {
    // The setting is given when the demo starts, before the first test of the suite, so this case
    // needs a fixture of its own. Its value is the number of the laid company.
    start_demo({.settings = {{"quality-file-generic-payer-client", "900123456"}}});
  }
};

TEST_F(QualityIndicatorClient, KeepsTheGenericPayersOfTheClient) {
  // This is the same voucher as in the test above, which now gives a line.
  lay_vouchers({{.key = "015000006", .date = "20240310", .patient = kB, .lines = {code("890203")},
                 .payer = "0000009999"}});
  ASSERT_EQ(body_line(ask()), "\"" + kFileName + "\"");
  EXPECT_EQ(kinds(), "12");
}

TEST_F(QualityIndicatorFile, OnlySurgeryRecordsLeaveNothing) {
  // The voucher is in the period but no line comes of it, so the answer is 23 and names the work
  // file.
  lay_vouchers({{.key = "011000001", .date = "20240309", .patient = kA, .lines = {code("470101")}}});
  const ErrorPage p = error_page(ask().body);
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "23");
  EXPECT_EQ(p.programa_id.rfind("C:/ZELTRIO/TEMP/RS2403-23456", 0), 0u) << p.programa_id;
  EXPECT_FALSE(files::file_exists(kExport + kFileName));
  // One month earlier there is no voucher from the start on, and the request ends at the existence
  // check with 08.
  lay_vouchers({{.key = "011000001", .date = "20240209", .patient = kA, .lines = {code("470101")}}});
  expect_only_error(ask(), "KQ-1", "08", "quality-indicator-file", "nothing from the period start on");
}

TEST_F(QualityIndicatorFile, ALookupFailure) {
  lay_vouchers(period());
  remove_file(kTriages);
  // A file missed during a lookup puts 35 in the second place and its own path in the third,
  // unlike a missing class file, whose 35 comes first.
  expect_only_error(ask(), "KQ-2", "35", "//DEMO/DATOS/PROG/DATOS/KQ-TRIAG.S17", "a missing triage file");
}

TEST_F(QualityIndicatorFile, BothReportsOfOneCompanyAndPeriodAtOnce) {
  lay_vouchers(period());
  // Each thread fills only its own vector, so no lock is needed, and the results are read after
  // both joins.
  std::vector<std::string> prenatal(6), quality(6);
  std::thread a([&] {
    for (std::string& s : prenatal)
      s = body_line(call("prenatal-followup-report",
                         datosh({kSession, kCompany, "\\CONTROL\\", "2", "20240301", "20240331", "    "})));
  });
  std::thread b([&] {
    for (std::string& s : quality) s = body_line(ask());
  });
  a.join();
  b.join();
  for (const std::string& s : prenatal) EXPECT_EQ(s, "\"REC165ATGE20240331NI000900123456.TXT\"");
  for (const std::string& s : quality) EXPECT_EQ(s, "\"" + kFileName + "\"");
  EXPECT_EQ(crlf_split(submission()).size(), 5u);
  // The prenatal file has its control line and one more, from the class 7 voucher of a
  // three-year-old in period().
  EXPECT_EQ(crlf_split(text_of(kExport + "REC165ATGE20240331NI000900123456.TXT")).size(), 2u);
  // The work files of both programs begin with this same prefix, so one check covers the two, and
  // requests running side by side must not take each other's file.
  EXPECT_TRUE(temp_files_named("RS2403-23456").empty());
}

TEST_F(QualityIndicatorFile, TheFrame) {
  set_config("", 1);
  expect_only_error(ask(), "KQ-2", "Falta configurar usuarios", "quality-indicator-file", "a blank user");
  remove_file(kUsunet);
  expect_only_error(ask(), "35", "D:/WEB/MAIN-NOVAL/BIN/ISAPI/../../DATOS/KQ-ARCHUSU.DAT", "quality-indicator-file",
                    "a missing configuration");
  // A request that finds no configuration must not leave an empty one behind.
  EXPECT_FALSE(files::file_exists(kUsunet)) << "not created";
}

}  // namespace
}  // namespace ips::test
