// The diagnosis reports of the clinical records and the notifiable weekly
// report over HTTP on the demo root: folios and notes of their own (a period
// across a year end), vouchers in the eight class files and a notifiable
// table; each answer byte-compared and parsed as JSON; the age groups of
// folios and notes, the weeks by their start dates, the frames' refusals.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "records/archivo-cups.h"
#include "records/archivo-enf-transmi.h"
#include "records/archivo-numeracion.h"
#include "records/evolucion-historia.h"
#include "records/historia-clinica.h"
#include "tests/e2e/morbidity_support.h"

namespace ips::test {
namespace {

using namespace ips::test::morbidity;
namespace hc = rec::historia_clinica;
namespace ev = rec::evolucion_historia;

// Paths come from each table's own default name, so the tests write to the files that the reports
// open under the demo root.
const std::string kFolios = demo::Writer::data(rec::HISTORIA_CLINICA.default_name);
// The two digits stand for the year in the file name, so "25" gives KQ-HCEVO25.S17. No century is
// kept, which is why years a hundred apart share one file.
std::string notes_of(std::string_view yy) { return demo::Writer::data("PROG\\DATOS\\KQ-HCEVO" + std::string(yy) + ".S17"); }
const std::string kNotifiable = demo::Writer::data(rec::ARCHIVO_ENF_TRANSMI.default_name);

// The values a test cares about in one folio or note; the rest keep defaults that make a plain
// case. The age is a unit letter followed by three digits, so "A030" is split into "A" and "030".
// The diagnoses fill the slots from the first on, and second_unit is used by folios only.
struct Clinical {
  std::string patient, number, date, age = "A030";
  std::vector<std::string> diagnoses = {};
  std::string unit = "02", second_unit = "00", professional = "0000000001";
};

// Initialises the record before any put, so the fields not named here hold their initial contents
// and not leftovers. The diagnosis slots count from 1 while the vector counts from 0, hence the n
// + 1.
Record folio(const Clinical& c) {
  Record f(rec::HISTORIA_CLINICA);
  f.initialize();
  f.put(hc::ID_PACIENTE, c.patient);
  f.put(hc::FOLIO_PREFIX, "AA");
  f.put(hc::FOLIO_NUMBER, c.number);
  f.put(hc::DATE, c.date);
  f.put(hc::UNIT_CODE_35, c.unit);
  f.put(hc::SERVICE_UNIT, c.second_unit);
  f.put(hc::PROFESSIONAL, c.professional);
  f.put(hc::AGE_UNIT, c.age.substr(0, 1));
  f.put(hc::AGE_VALUE, c.age.substr(1));
  for (size_t n = 0; n < c.diagnoses.size(); ++n) f.put(hc::diagnosis(static_cast<int>(n) + 1), c.diagnoses[n]);
  return f;
}

// Takes the same Clinical as folio(), but here the unit goes into SERVICE_UNIT, the field that a
// folio fills from second_unit. The key suffix is fixed, so notes of one patient and folio number
// have to differ by date.
Record note(const Clinical& c) {
  Record e(rec::EVOLUCION_HISTORIA);
  e.initialize();
  e.put(ev::ID_PACIENTE, c.patient);
  e.put(ev::FOLIO_PREFIX, "AA");
  e.put(ev::FOLIO_NUMBER, c.number);
  e.put(ev::DATE, c.date);
  e.put(ev::KEY_SUFFIX, "ADMI");
  e.put(ev::SERVICE_UNIT, c.unit);
  e.put(ev::PROFESSIONAL, c.professional);
  e.put(ev::AGE_UNIT, c.age.substr(0, 1));
  e.put(ev::AGE_VALUE, c.age.substr(1));
  for (size_t n = 0; n < c.diagnoses.size(); ++n) e.put(ev::diagnosis(static_cast<int>(n) + 1), c.diagnoses[n]);
  return e;
}

// Writes the folio table from the list in one go. The records go in as built and in the order
// given, so callers list them by ascending folio number.
void lay_folios(const std::vector<Clinical>& cs) {
  std::vector<std::string> rs;
  for (const Clinical& c : cs) rs.emplace_back(folio(c).bytes());
  write_records(kFolios, rec::HISTORIA_CLINICA, rs);
}
// The file is chosen by yy alone and the dates of the notes are not checked against it, so the
// caller must put each note in the file of its own year.
void lay_notes(std::string_view yy, const std::vector<Clinical>& cs) {
  std::vector<std::string> rs;
  for (const Clinical& c : cs) rs.emplace_back(note(c).bytes());
  write_records(notes_of(yy), rec::EVOLUCION_HISTORIA, rs);
}

// The 416-character element of the clinical-record and inpatient lists.
std::string element(std::string_view rank, std::string_view code, std::string_view name, const std::string& table,
                    long long total, char sep = ',') {
  // Spacing is part of the expected bytes, such as the five blanks before the COD_LN value. A
  // negative total prints seven blanks, which the closing element needs; a total of 0 would still
  // go through seven(). The separator is a comma, or a blank for the last element before the list
  // closes.
  return "{\"ITEM_LN\":\"" + fit(rank, 4) + "\",\"COD_LN\":     \"" + fit(code, 4) + "\",\"ENFER_LN\":\"" +
         fit(name, 78) + "\",\"TABLA_LN\":\"" + table + "\",\"TOTAL_LN\":\"" + (total < 0 ? blanks(7) : seven(total)) +
         "\",\"CIUDAD_L\":\"     \",\"NOMBRE_CIU_L\":\"" + blanks(20) + "\"}" + sep;
}

// Shared base of the three report suites: it starts the demo, lays the masters and builds the
// request of the clinical-record report. The weekly and inpatient fixtures derive from it and so
// inherit the same start and set-up.
class DiagnosisReports : public DemoTest {
 public:
  // Runs once for each suite, derived ones included. The clock setting is fixed, so answers do not
  // depend on the day the tests run.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20260110103000"}}}); }

 protected:
  // The base set-up runs first, then the masters. Both note files are laid empty because the
  // record report fails with status 35 when the note file of its first year is absent, even if a
  // test has no notes.
  void SetUp() override {
    DemoTest::SetUp();
    lay_masters();
    lay_notes("25", {});
    lay_notes("26", {});
  }
  // The defaults leave the report unfiltered: "**" takes folios and notes of whatever unit, and
  // professional 0000000099 still counts the records laid under 0000000001. With keep_all at "N"
  // some codes are left out, such as 6780.
  static std::string record(std::string_view from, std::string_view to, std::string_view unit = "**",
                            std::string_view keep_all = "N", std::string_view professional = "0000000099") {
    return datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", from, to, unit, professional, "20", keep_all, "S"});
  }
};

// Follows one case per patient and code through both sources. A09X reaches 3 from the folios of P1
// and P3 and the January note of P2, J00X stays at 1, and with R69X and Z000 the total element is
// 3 + 1 + 1 + 1 = 6.
TEST_F(DiagnosisReports, RecordReportCountsFoliosThenNotesOncePerPatient) {
  // Gives R69X a name in the diagnosis master; the key is the code with a leading "2". Z000 gets
  // no such entry, so its element is expected with an empty name.
  diagnosis("2R69X", "CAUSAS DESCONOCIDAS");
  // P1's first folio holds J00 twice, as "J00 " and as "J00X": both are reported as J00X and count
  // once. "0000" is an empty slot and gives no element. P2's folio of 20260201 lies after the
  // period, so K021 must not appear.
  lay_folios({{.patient = P1, .number = "000001", .date = "20251220", .diagnoses = {"J00 ", "0000", "A09X", "J00X"}},
              {.patient = P3, .number = "000002", .date = "20251221", .age = "M002", .diagnoses = {"A09X"}},
              {.patient = P9, .number = "000003", .date = "20251222", .age = "A080", .diagnoses = {"R69X", "6780"}},
              {.patient = P2, .number = "000004", .date = "20260201", .diagnoses = {"K021"}}});
  // The period runs across the year end: the notes of 2025 and of 2026.
  lay_notes("25", {{.patient = P1, .number = "000001", .date = "20251223", .diagnoses = {"J00X"}}});
  // Only the first of these notes falls on or before 20260115. The second, of 20260131, would
  // otherwise raise J00X to 2.
  lay_notes("26", {{.patient = P2, .number = "000009", .date = "20260105", .age = "M005", .diagnoses = {"A09X", "Z000"}},
                   {.patient = P2, .number = "000009", .date = "20260131", .diagnoses = {"J00 "}}});
  const Response r = call("record-diagnosis-report", record("20251201", "20260115"));
  ASSERT_EQ(r.status, 200);
  const std::vector<std::string> want = {
      "{\"LISTADO\":[",
      element("0001", "A09X", "DIARREA Y GASTROENTERITIS", tabla(12, {{1, 0, 1}, {2, 0, 1}, {5, 1, 0}}), 3),
      element("0002", "J00X", "RINOFARINGITIS AGUDA", tabla(12, {{5, 1, 0}}), 1),
      element("0003", "R69X", "CAUSAS DESCONOCIDAS", tabla(12, {{12, 1, 0}}), 1),
      element("0004", "Z000", "", tabla(12, {{2, 0, 1}}), 1),
      element("", "", "TOTAL DEL REPORTE", tabla(12, {{1, 0, 1}, {2, 0, 2}, {5, 2, 0}, {12, 1, 0}}), 6),
      std::string(rtrim(element("", "", "", std::string(tabla(12, {})), -1, ' ') + "]}"))};
  const std::vector<std::string> lines = filled_lines_of(r.body);
  // Stops here on a wrong count, since the indexes and iterators below need all seven lines: the
  // opening, four diseases, the total and the closing element.
  ASSERT_EQ(lines.size(), want.size()) << r.body;
  // R69X and Z000 share the one case with J00X: their ranks follow the runtime's order of equal totals.
  EXPECT_EQ(lines[0], want[0]);
  EXPECT_EQ(lines[1], want[1]);
  EXPECT_EQ(lines[1].size(), 416u);
  // The three diseases with one case each are compared as a set, so their relative order does not
  // matter. A09X, with 3, must still come first and is compared at its fixed place.
  std::set<std::string> ones(lines.begin() + 2, lines.begin() + 5), want_ones;
  // The first 16 characters are the 12 of {"ITEM_LN":" and the 4 of the rank. Cutting them leaves
  // everything but the rank to be compared.
  for (size_t i = 2; i < 5; ++i) want_ones.insert(want[i].substr(16));
  std::set<std::string> got_ones;
  for (const std::string& l : ones) got_ones.insert(l.substr(16));
  EXPECT_EQ(got_ones, want_ones);
  EXPECT_EQ(lines[5], want[5]);
  EXPECT_EQ(lines[6], want[6]);
  parse(r);
  // Keep-all lists 6780 too.
  EXPECT_EQ(parse(call("record-diagnosis-report", record("20251201", "20260115", "**", "S")))["LISTADO"].size(), 7u);
}

// Covers the unit filter, the fallback to notes alone and the failures. The steps share one data
// root and remove files as they go, so the removals have to stay last.
TEST_F(DiagnosisReports, RecordReportFiltersAndItsRefusals) {
  lay_folios({{.patient = P1, .number = "000001", .date = "20251220", .diagnoses = {"J00 "}, .unit = "03",
               .second_unit = "05"},
              {.patient = P2, .number = "000002", .date = "20251221", .age = "X030", .diagnoses = {"A09X", "J00 "},
               .unit = "05"},
              {.patient = P2, .number = "000003", .date = "20251222", .diagnoses = {"A09X"}, .unit = "05"}});
  lay_notes("25", {{.patient = P3, .number = "000004", .date = "20251223", .diagnoses = {"J00 "}, .unit = "05"},
                   {.patient = P1, .number = "000005", .date = "20251224", .diagnoses = {"A09X"}, .unit = "07"}});
  // Unit 05: the first folio by its second unit, the third folio, the first note.
  const nlohmann::json j = parse(call("record-diagnosis-report", record("20251201", "20251231", "05")));
  // One disease, the total element and the blank closing element. A09X is absent, as P1's note
  // with it belongs to unit 07. The 2 of J00X are P1's folio and P3's note; the J00 in P2's second
  // folio is not among them.
  ASSERT_EQ(j["LISTADO"].size(), 3u);
  EXPECT_EQ(s(j["LISTADO"][0]["COD_LN"]), "J00X");
  EXPECT_EQ(s(j["LISTADO"][0]["TOTAL_LN"]), seven(2));
  // The second folio's unknown age unit marked A09X of P2 counted: the third
  // folio adds nothing.
  EXPECT_EQ(s(j["LISTADO"][1]["TOTAL_LN"]), seven(2)) << "the total element";

  // Notes alone when no folio is from the date on; "08" when neither is.
  lay_notes("26", {{.patient = P1, .number = "000006", .date = "20260105", .diagnoses = {"K021"}}});
  // The folios are all of 2025, so the only case in January 2026 is the K021 of the note just
  // laid.
  const nlohmann::json n = parse(call("record-diagnosis-report", record("20260101", "20260131")));
  EXPECT_EQ(s(n["LISTADO"][0]["COD_LN"]), "K021");
  expect_only_error(call("record-diagnosis-report", record("20260201", "20260228")), "KQ-2", "08",
                    "record-diagnosis-report");
  // The invoice headers are opened unread and must exist; their error names
  // the report's second identifier.
  {
    const std::string numer = demo::Writer::company(rec::ARCHIVO_NUMERACION.default_name);
    remove_file(numer);
    const ErrorPage e = error_page(call("record-diagnosis-report", record("20251201", "20251231")).body);
    EXPECT_EQ(e.statuscode, "35");
    EXPECT_EQ(e.programa_id, "record-morbidity-ident");
  }
  // The note file of the first year must exist.
  remove_file(notes_of("25"));
  // The invoice header file is still missing from the step before, yet the error names the note
  // file, so the note file's failure is the one reported first.
  const ErrorPage e = error_page(call("record-diagnosis-report", record("20251201", "20251231")).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_NE(e.datosrecibidos.find("KQ-HCEVO25.S17"), std::string::npos) << e.datosrecibidos;
}

TEST_F(DiagnosisReports, RecordReportOverCenturiesReadsEachNoteFileOnce) {
  lay_folios({{.patient = P1, .number = "000001", .date = "20251220", .diagnoses = {"J00 "}}});
  lay_notes("25", {{.patient = P2, .number = "000002", .date = "20251223", .diagnoses = {"A09X"}}});
  lay_notes("26", {{.patient = P3, .number = "000003", .date = "20260105", .diagnoses = {"A09X", "J00 "}}});
  // The note files are named by two digits of the year: a range of more
  // than a hundred years counts what the century of its first year does.
  const Response narrow = call("record-diagnosis-report", record("20251201", "20260131"));
  ASSERT_EQ(narrow.status, 200);
  // Checks the baseline before it is compared, since two equal error pages would also match. J00X
  // (P1 and P3) and A09X (P2 and P3) both total 2, so the check holds whichever of them ranks
  // first.
  ASSERT_EQ(s(parse(narrow)["LISTADO"][0]["TOTAL_LN"]), seven(2));
  // Both start years end in 25, so the first note file is the same as in the narrow request. No
  // record is older than December 2025 or later than January 2026, so the wider ranges take in
  // nothing new and the bodies must be identical.
  for (const char* from : {"19251201", "00251201"})
    for (const char* to : {"20260131", "99991231"})
      EXPECT_EQ(call("record-diagnosis-report", record(from, to)).body, narrow.body) << from << " " << to;
}

// Lays one folio and one note of the same age and reads the group each one lands in.
TEST_F(DiagnosisReports, RecordAgeGroupsOfFoliosAndNotes) {
  struct Case {
    const char* age;
    int folio, note;
  };
  // The ages sit on both sides of the limits: 4 years is group 2 and 5 is group 3, 14 and 15 part
  // groups 3 and 4, 18 and 19 part 4 and 5, 44 and 45 part 5 and 6, 74 and 75 part 11 and 12. Five
  // months is the one row where the sources differ: group 1 for a folio, group 2 for a note.
  const Case cases[] = {{"A000", 2, 2}, {"A004", 2, 2},   {"A005", 3, 3},   {"A014", 3, 3},  {"A015", 4, 4},
                        {"A018", 4, 4}, {"A019", 5, 5},   {"A044", 5, 5},   {"A045", 6, 6},  {"A074", 11, 11},
                        {"A075", 12, 12}, {"M005", 1, 2}, {"D010", 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    lay_folios({{.patient = P1, .number = "000001", .date = "20251220", .age = c.age, .diagnoses = {"J00 "}}});
    lay_notes("25", {{.patient = P2, .number = "000002", .date = "20251221", .age = c.age, .diagnoses = {"J00 "}}});
    const nlohmann::json j = parse(call("record-diagnosis-report", record("20251201", "20251231")));
    // P1 and P2 fall in different sex columns, so the folio's case and the note's case can be told
    // apart even when both land in the same group.
    EXPECT_EQ(s(j["LISTADO"][0]["TABLA_LN"]), tabla(12, {{c.folio, 1, 0}, {c.note, 0, 1}}));
  }
}

// Adds the notifiable table and the weekly request to the shared base. It keeps record() as well,
// which the frame test uses to call the other report.
class NotifiableWeekly : public DiagnosisReports {
 protected:
  // Adds one row to the notifiable table. A code may have a row of each type: in the test below
  // type 1 follows the voucher's diagnoses and type 2 its death diagnosis, and each row gets its
  // own element.
  static void disease(std::string_view code, char type, std::string_view order) {
    Record r(rec::ARCHIVO_ENF_TRANSMI);
    r.initialize();
    r.put(rec::enf_transmi::COD, code);
    r.put(rec::enf_transmi::TIPO, std::string(1, type));
    r.put(rec::enf_transmi::ORDEN, order);
    put_record(kNotifiable, rec::ARCHIVO_ENF_TRANSMI, r.bytes());
  }
  // Sends four start and end pairs of seven days without gaps, from 20250301 to 20250328. The
  // default "99" keeps vouchers of every tax number, while "123" matches none of those laid.
  static std::string weekly(std::string_view nit = "99", std::string_view cost = "****") {
    return datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", "00", "20250301", "20250307", "20250308", "20250314",
                   "20250315", "20250321", "20250322", "20250328", nit, cost});
  }
};

// Builds one expected element of the weekly list. The loops read four weeks and six groups, so the
// vectors must hold at least that many; an empty string stands for a count that prints blank.
std::string weekly_element(std::string_view order, std::string_view code, std::string_view name,
                           const std::vector<std::string>& weeks, const std::vector<std::string>& groups,
                           const std::string& total, char sep = ',') {
  std::string w, g;
  // Right-aligns each count in nine places, so "1" becomes eight blanks and the digit. The
  // std::min keeps the unsigned subtraction from wrapping when a text is longer than nine. With
  // three commas and a final blank the field is 4 x 9 + 4 = 40 characters.
  for (size_t i = 0; i < 4; ++i) w += fit(std::string(9 - std::min<size_t>(9, weeks[i].size()), ' ') + weeks[i], 9) + (i < 3 ? "," : " ");
  for (size_t i = 0; i < 6; ++i) g += fit(std::string(9 - std::min<size_t>(9, groups[i].size()), ' ') + groups[i], 9) + (i < 5 ? "," : " ");
  return "{\"ORDEN_J\":\"" + fit(order, 3) + "\",\"ENFER_J\":\"" + fit(code, 4) + "\",\"DESCRIP_J\":\"" + fit(name, 40) +
         "\",\"SEMANA_J\":\"" + w + "\",\"EDAD_J\":\"" + g + "\",\"TOTAL1_J\":\"" +
         fit(std::string(9 - std::min<size_t>(9, total.size()), ' ') + total, 9) + "\"}" + sep;
}

// Four cases are expected: J00X of P1 in week 1, A09X of P3 in week 2, and in week 3 both A09X of
// P2 and P2's death from J00X. By age group that makes 1, 2, 0, 1, 0, 0.
TEST_F(NotifiableWeekly, CasesByWeekAndAgeGroup) {
  disease("A09X", '1', "005");
  disease("J00X", '1', "010");
  disease("J00X", '2', "020");
  // The dates test the week limits: 20250314 is the last day of week 2, 20250315 the first of week
  // 3, and 20250329 falls just after week 4. P1's second J00X and voucher 014000001 add nothing to
  // the expected counts.
  lay({{.key = "011000001", .date = "20250302", .patient = P1, .diagnoses = {"J00 "}},
       {.key = "015000001", .date = "20250315", .patient = P2, .age = "A004", .diagnoses = {"A09X"}},
       {.key = "011000002", .date = "20250320", .patient = P1, .diagnoses = {"0000", "J00X"}},
       {.key = "014000001", .date = "20250303", .patient = P3, .diagnoses = {"J00 "}},
       {.key = "011000003", .date = "20250314", .patient = P3, .age = "M003", .diagnoses = {"A09X"}},
       {.key = "011000004", .date = "20250329", .patient = P2, .diagnoses = {"J00 "}}});
  // P2's voucher of the third week also dies of J00.
  {
    // Repeats the values laid for key 015000001, so the death diagnosis is the only difference and
    // P2's A09X stays at one case.
    Record v = voucher({.key = "015000001", .date = "20250315", .patient = P2, .age = "A004", .diagnoses = {"A09X"}});
    v.put(rec::factura_servicios::DIAG_MUER_ESTAD, "J00 ");
    put_record(class_file('5'), rec::FACTURA_SERVICIOS, v.bytes());
  }
  const Response r = call("notifiable-weekly-report", weekly());
  ASSERT_EQ(r.status, 200);
  const std::vector<std::string> want = {
      "{\"Listado\":[",
      weekly_element("005", "A09X", "DIARREA Y GASTROENTERITIS", {"", "1", "1", ""}, {"1", "1", "", "", "", ""}, "2"),
      weekly_element("010", "J00X", "RINOFARINGITIS AGUDA", {"1", "", "", ""}, {"", "", "", "1", "", ""}, "1"),
      weekly_element("020", "J00X", "RINOFARINGITIS AGUDA", {"", "", "1", ""}, {"", "1", "", "", "", ""}, "1"),
      weekly_element("", "", "TOTAL DEL REPORTE", {"1", "1", "2", ""}, {"1", "2", "", "1", "", ""}, "4"),
      std::string(rtrim(weekly_element("", "", "", {"", "", "", ""}, {"", "", "", "", "", ""}, "", ' ') + "]}"))};
  EXPECT_EQ(filled_lines_of(r.body), want);
  // The 239 characters include the separating comma; the value fields alone take 3 + 4 + 40 + 40 +
  // 60 + 9 = 156.
  EXPECT_EQ(want[1].size(), 239u);
  parse(r);
  // Only the vouchers of one tax number: none here.
  EXPECT_EQ(parse(call("notifiable-weekly-report", weekly("123")))["Listado"].size(), 2u);
}

// The order matters, as each step leaves the configuration changed for the next: a voucher before
// the first week gives "08", then a blank user is refused, then a missing table.
TEST_F(NotifiableWeekly, FrameAndNoVoucher) {
  disease("J00X", '1', "010");
  lay({{.key = "011000001", .date = "20250201", .patient = P1, .diagnoses = {"J00 "}}});
  expect_only_error(call("notifiable-weekly-report", weekly()), "KQ-2", "08", "notifiable-weekly-report");
  set_config("", 1);
  expect_only_error(call("notifiable-weekly-report", weekly()), "KQ-2", "Falta configurar usuario",
                    "notifiable-weekly-report");
  remove_file(kUsunet);
  expect_only_error(call("notifiable-weekly-report", weekly()), "KQ-2", "Falta configurar usuarios",
                    "notifiable-weekly-report");
  // The refused call has itself made the configuration table again, with one record. The record
  // report called next runs against that new table and is refused too.
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u);
  expect_only_error(call("record-diagnosis-report", record("20250101", "20250131")), "KQ-2",
                    "Falta configurar usuarios", "record-diagnosis-report");
}

}  // namespace
}  // namespace ips::test

namespace ips::test {
namespace {

// Adds a room service to the procedures table after the base set-up, and builds the inpatient
// request.
class InpatientReport : public DiagnosisReports {
 protected:
  void SetUp() override {
    DiagnosisReports::SetUp();
    Record c(rec::ARCHIVO_CUPS);
    c.initialize();
    c.put(rec::cups::LLAVE, "XX0101");
    c.put(rec::cups::DESCRIP, "HABITACION BIPERSONAL");
    put_record(demo::Writer::data(rec::ARCHIVO_CUPS.default_name), rec::ARCHIVO_CUPS, c.bytes());
  }
  // The first three flags are the ones the tests vary: all takes each diagnosis or, with "N", only
  // the first; readmission counts returning patients only; keep_all lists codes otherwise left
  // out. The default period of March and April 2025 covers the stays laid below.
  static std::string inpatient(std::string_view all = "S", std::string_view readmission = "N",
                               std::string_view keep_all = "N", std::string_view from = "20250301",
                               std::string_view to = "20250430") {
    return datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", from, to, "99", "**", "****", "**", all, readmission,
                   " ", "    ", "******", "10", keep_all, "S"});
  }
};

// The expected 6 cases are J00X for P1, P2 and P9, A09X for P1 and P2, and K021 for P1. The age
// groups are not those of the record report: 30 years is group 6 here and group 5 there.
TEST_F(InpatientReport, StaysOfThePeriodByAgeGroupAndSex) {
  // K021 comes from P1's second voucher, which has only a "39" line but shares invoice A000010
  // with the first. P3 adds no J00X: the code stands in the second slot behind "0000". P2's
  // voucher 017000001 adds no further case either.
  lay({{.key = "011000001", .date = "20250301", .patient = P1, .diagnoses = {"J00 ", "A09X"}, .invoice = "A000010",
        .lines = {"S1"}},
       {.key = "014000001", .date = "20250305", .patient = P1, .age = "A045", .diagnoses = {"K021"},
        .invoice = "A000010", .lines = {"39"}},
       {.key = "015000001", .date = "20250302", .patient = P2, .age = "M005", .diagnoses = {"A09X", "J00 "},
        .invoice = "A000020", .lines = {"39", "XX"}},
       {.key = "011000002", .date = "20250303", .patient = P3, .diagnoses = {"0000"}, .invoice = "A000030",
        .lines = {"10"}},
       {.key = "011000003", .date = "20250304", .patient = P3, .diagnoses = {"0000", "J00 "}, .invoice = "A000031",
        .lines = {"10", "S1"}},
       {.key = "011000004", .date = "20250306", .patient = P3, .diagnoses = {"R51 "}, .invoice = "A000032",
        .lines = {"39"}},
       {.key = "011000005", .date = "20250307", .patient = P9, .age = "A080", .diagnoses = {"J00 ", "R51 "},
        .invoice = "A000040", .lines = {"S1"}},
       {.key = "017000001", .date = "20250308", .patient = P2, .diagnoses = {"J00 "}, .invoice = "A000050",
        .lines = {"S1"}}});
  const Response r = call("inpatient-diagnosis-report", inpatient());
  ASSERT_EQ(r.status, 200);
  const std::vector<std::string> want = {
      "{\"LISTADO\":[",
      element("0001", "J00X", "RINOFARINGITIS AGUDA", tabla(12, {{1, 0, 1}, {6, 1, 0}, {12, 1, 0}}), 3),
      element("0002", "A09X", "DIARREA Y GASTROENTERITIS", tabla(12, {{1, 0, 1}, {6, 1, 0}}), 2),
      element("0003", "K021", "", tabla(12, {{6, 1, 0}}), 1),
      element("", "", "TOTAL DEL REPORTE", tabla(12, {{1, 0, 2}, {6, 3, 0}, {12, 1, 0}}), 6),
      std::string(rtrim(element("", "", "", tabla(12, {}), -1, ' ') + "]}"))};
  EXPECT_EQ(filled_lines_of(r.body), want);
  parse(r);
  // R51X begins with "R": listed only when every code is kept.
  EXPECT_EQ(parse(call("inpatient-diagnosis-report", inpatient("S", "N", "S")))["LISTADO"].size(), 6u);
  // The first diagnosis only.
  const nlohmann::json first = parse(call("inpatient-diagnosis-report", inpatient("N")));
  // Three diseases, the total and the closing element. First means first of each voucher, so K021
  // stays, while J00X drops from 3 to 2 because P2's voucher begins with A09X.
  ASSERT_EQ(first["LISTADO"].size(), 5u);
  EXPECT_EQ(s(first["LISTADO"][0]["COD_LN"]), "J00X");
  EXPECT_EQ(s(first["LISTADO"][0]["TOTAL_LN"]), seven(2));
}

// A stay one day after the earliest is no readmission, and one two days after is. In the first two
// cases the later stays are 10 and 40, then 20 and 40 days on, and the patient still counts once.
TEST_F(InpatientReport, ReadmissionsByTheDayCountFromTheEarliestStay) {
  struct Case {
    std::vector<std::string> dates;
    int counted;
  };
  const Case cases[] = {{{"20250301", "20250311", "20250410"}, 1},
                        {{"20250301", "20250321", "20250410"}, 1},
                        {{"20250301", "20250302"}, 0},
                        {{"20250301", "20250303"}, 1},
                        {{"20250305"}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dates.back());
    std::vector<V> vs;
    // The index ends both the key and the invoice, so every stay is a voucher with an invoice of
    // its own: A000010, A000011 and so on. One digit keeps the key width, which allows up to ten
    // dates.
    for (size_t i = 0; i < c.dates.size(); ++i)
      vs.push_back({.key = "01100000" + std::to_string(i), .date = c.dates[i], .patient = P1, .diagnoses = {"J00 "},
                    .invoice = "A00001" + std::to_string(i), .lines = {"S1"}});
    lay(vs);
    const nlohmann::json j = parse(call("inpatient-diagnosis-report", inpatient("S", "S")));
    // Without a readmission only the total and the closing element remain; with one, the disease
    // comes before them.
    ASSERT_EQ(j["LISTADO"].size(), c.counted ? 3u : 2u);
    if (c.counted) {
      EXPECT_EQ(s(j["LISTADO"][0]["TOTAL_LN"]), seven(c.counted));
    }
  }
}

// This report treats the configuration differently from the weekly one: a missing table is a
// status 35 naming ARCHIVO-USUNET, and the table is not made again.
TEST_F(InpatientReport, TheNewestFrameRefusesAZeroConfiguration) {
  lay({{.key = "011000001", .date = "20250301", .patient = P1, .diagnoses = {"J00 "}, .lines = {"S1"}}});
  set_config("ADMINISTRADOR", 0);
  expect_only_error(call("inpatient-diagnosis-report", inpatient()), "KQ-2", "Falta configurar usuarios",
                    "inpatient-diagnosis-report");
  remove_file(kUsunet);
  expect_only_error(call("inpatient-diagnosis-report", inpatient()), "35", "ARCHIVO-USUNET",
                    "inpatient-diagnosis-report");
  EXPECT_TRUE(records_of(kUsunet, rec::ARCHIVO_USUNET).empty()) << "nothing made";
}

}  // namespace
}  // namespace ips::test
