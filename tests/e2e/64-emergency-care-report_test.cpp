// The emergency-care report over HTTP on the demo root: triage records of a
// period joined with their histories and evolution notes, the three waits,
// the totals, and the existence check.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/files/record_file.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-entidades.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"
#include "records/archivo-triage.h"
#include "records/evolucion-historia.h"
#include "records/historia-clinica.h"
#include "records/regcont.h"
#include "tests/e2e/catalogue_list_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {
namespace tr = rec::triage;
namespace hc = rec::historia_clinica;
namespace ev = rec::evolucion_historia;

const std::string kTriage = demo::Writer::data(rec::ARCHIVO_TRIAGE.default_name);
const std::string kHistories = demo::Writer::data(rec::HISTORIA_CLINICA.default_name);
// The evolution notes sit in one file per year, with the year's last two digits in the name. The
// start of the asked period picks the file, so a test whose period starts in 2023 must fill
// kEvolutions23.
const std::string kEvolutions24 = demo::Writer::data("PROG\\DATOS\\KQ-HCEVO24.S17");
const std::string kEvolutions23 = demo::Writer::data("PROG\\DATOS\\KQ-HCEVO23.S17");
const std::string kDiagnoses = demo::Writer::data(rec::ARCHIVO_ENFERMEDAD.default_name);
const std::string kEntities = demo::Writer::data(rec::ARCHIVO_ENTIDADES.default_name);
const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");
const std::string kThirdParties = demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT");
const std::string kProfessionals = demo::Writer::company("\\CONTROL\\KQ-ARCHPROF.DAT");
const std::string kControl = demo::Writer::company("\\CONTROL\\KQ-REGCONT.DAT");

// Patient ids are 15 characters wide, the width the key offsets below count on. kP2 gets no
// patient record, which makes its row the one with blank patient values.
const std::string kP1 = "000000000000101", kP2 = "000000000000102", kP3 = "000000000000103";

// The input of one triage record. The defaults give a record the report lists, so a test names
// only what differs. The values are passed by position and nearly all are strings: swapping two
// fields still compiles but fills the wrong columns.
struct Triage {
  std::string arrival, arrival_time, patient, attention, attention_time;
  char priority = '2', conduct = '1';
  std::string folio = "  000000";
  std::string entity = "EPS001";
  std::string umi = " ", readmission = "N", era = "S";
};
// Shared by the whole test program and never reset. It numbers the triage keys, so two records
// with the same arrival and patient still get different keys.
int g_seq = 0;
std::string triage(const Triage& t) {
  Record r(rec::ARCHIVO_TRIAGE);
  r.initialize();
  // The arrival date, time and patient take 8 + 4 + 15 = 27 characters, so the sequence number at
  // offset 27 follows directly. Shorter values would leave the number away from the patient.
  r.put(tr::KEY, t.arrival + t.arrival_time + t.patient);
  r.put(at(27, 4), digits(++g_seq, 4));  // the rest of the key
  r.put(tr::ATTENTION_DATE, t.attention);
  r.put(at(39, 4), t.attention_time);
  r.put(tr::PRIORITY, std::string(1, t.priority));
  r.put(tr::DISPOSITION, std::string(1, t.conduct));
  r.put(tr::HEALTH_ENTITY, t.entity);
  r.put(tr::FOLIO, t.folio);
  r.put(tr::UMI_INDICATOR, t.umi);
  r.put(tr::READMISSION_INDICATOR, t.readmission);
  r.put(tr::ERA_INDICATOR, t.era);
  return std::string(r.bytes());
}
// Builds one history. The diagnosis goes to the first diagnosis slot, and the entity here is the
// one the report's entity filter reads; it is independent of the entity in the triage record.
std::string history(std::string_view patient, std::string_view folio, std::string_view date, std::string_view time,
                    long long professional, std::string_view diagnosis, std::string_view entity = "EPS001") {
  Record r(rec::HISTORIA_CLINICA);
  r.initialize();
  r.put(hc::ID_PACIENTE, patient);
  // The folio stands right behind the 15-character patient id.
  r.put(at(15, 8), folio);
  r.put(hc::DATE, date);
  r.put(hc::TIME, time);
  r.set(hc::PROFESSIONAL, professional);
  r.put(hc::diagnosis(1), diagnosis);
  r.put(hc::INSURER_ENTITY, entity);
  return std::string(r.bytes());
}
// Builds one evolution note, with the patient and folio laid out as in a history. The report turns
// to these notes when it finds no history for a triage record.
std::string evolution(std::string_view patient, std::string_view folio, std::string_view date, std::string_view time) {
  Record r(rec::EVOLUCION_HISTORIA);
  r.initialize();
  r.put(ev::ID_PACIENTE, patient);
  r.put(at(15, 8), folio);
  r.put(ev::DATE, date);
  r.put(ev::TIME, time);
  return std::string(r.bytes());
}
// The names arrive as one text with fixed slots: 15 characters for each surname, 12 for the first
// name, then the second name. Callers must pad with blanks, as in "GOMEZ" plus ten blanks, or the
// report cuts the names in the wrong place.
std::string patient(std::string_view id, std::string_view names) {
  Record r(rec::ARCHIVO_PACIENTES);
  r.initialize();
  r.put(rec::pacientes::COD, id);
  r.put(rec::pacientes::TIPO_ID, "CC");
  r.put(rec::pacientes::NOMBRE, names);
  r.put(rec::pacientes::NACIM, "19800101");
  r.put(rec::pacientes::SEXO, "F");
  r.put(rec::pacientes::CIUDAD, "05001");
  r.put(rec::pacientes::TELEFONO, "3001112233");
  return std::string(r.bytes());
}

class EmergencyCareReport : public DemoTest {
 protected:
  // Runs before each test and writes the same records again, so a test may overwrite or remove
  // these files without affecting the next one.
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kControl, rec::REGCONT, {std::string(26, '0')});
    // The report answers status 35 when this file is missing, even though no row shows a value
    // from it. It is made empty only when absent, so existing records are kept.
    if (!files::file_exists(kThirdParties)) write_records(kThirdParties, rec::ARCHIVO_TERCEROS, {});
    // Only kP1 and kP3 are on file. The quotes around the Q test that a stored quote cannot break
    // the JSON text.
    write_records(kPatients, rec::ARCHIVO_PACIENTES,
                  {patient(kP1, "GOMEZ          PEREZ          ANA         MARIA"),
                   patient(kP3, "ROJAS          \"Q\"            LUZ")});
    // Only professional 77 is on file. The histories of kP2 name 88, which shows what the report
    // prints for an unknown professional.
    Record prof(rec::ARCHIVO_PROFESIONALES);
    prof.initialize();
    prof.set(rec::profesionales::CODIGO, 77LL);
    prof.put(rec::profesionales::NOMBRE, "DR. CARLOS RUIZ");
    write_records(kProfessionals, rec::ARCHIVO_PROFESIONALES, {std::string(prof.bytes())});
    write_records(kEntities, rec::ARCHIVO_ENTIDADES, {"EPS001" + fit("NUEVA EPS S.A.", 70)});
    // The diagnosis record carries one character ahead of the code, while the histories hold only
    // the four-character code: "J00X" in a history finds "2J00X" here.
    write_records(kDiagnoses, rec::ARCHIVO_ENFERMEDAD, {"2J00X" + fit("RINOFARINGITIS AGUDA", 78)});
    // Nine records, of which four are listed for the default period. They are not written in key
    // order: the 07:00 arrival of 1 March comes before the 06:00 one, yet the report lists 06:00
    // first.
    write_records(kTriage, rec::ARCHIVO_TRIAGE,
                  {
                      // Listed: its folio's history, across 29 February.
                      triage({"20240228", "1000", kP1, "20240301", "1000", '2', '1', "HC000123"}),
                      // Listed: its folio is not on file; the patient's history of the arrival day.
                      triage({"20240229", "0800", kP2, "20240229", "0805", '1', '2', "HC999999", "EPS404", "\0"}),
                      triage({"20240229", "0900", kP1, "20240229", "0905", '0'}),       // priority 0
                      triage({"20240229", "0901", kP1, "20240229", "0905", ' '}),       // blank priority
                      triage({"20240229", "0902", kP1, "20240229", "0905", '2', '5'}),  // not attended
                      // Priority 4, its history found.
                      triage({"20240301", "0700", kP1, "20240301", "0710", '4'}),
                      // No history: the evolutions.
                      triage({"20240301", "0600", kP3, "20240301", "0610", '3'}),
                      // A history before the arrival: a negative wait, not listed.
                      triage({"20240302", "2300", kP3, "20240302", "2330", '3'}),
                      triage({"20240303", "0000", kP1, "20240303", "0010"}),  // after the period
                  });
    // Both histories of kP2 are there to be told apart: the arrival is on 29 February, so HC000002
    // must win over HC000001 of the day before. HC000124 has a blank diagnosis, which must give a
    // blank name.
    write_records(kHistories, rec::HISTORIA_CLINICA,
                  {history(kP1, "HC000123", "20240228", "1030", 77, "J00X"),
                   history(kP1, "HC000124", "20240301", "0740", 77, "    "),
                   history(kP2, "HC000001", "20240228", "0810", 88, "Z999"),
                   history(kP2, "HC000002", "20240229", "0820", 88, "Z999"),
                   history(kP3, "HC000009", "20240302", "2200", 77, "J00X")});
    // The second note has the higher folio and an earlier date. Its 08:00 is lower than the 10:15
    // of the first, and the report takes the date from one and the time from the other.
    write_records(kEvolutions24, rec::EVOLUCION_HISTORIA,
                  {evolution(kP3, "HC000010", "20240301", "1015"), evolution(kP3, "HC000011", "20240227", "0800")});
  }
  // Sends one request. The defaults ask for the list with no filter: "******" stands for every
  // entity and "99" for every professional. The order of the values in the call is the order the
  // endpoint reads them in.
  static Response report(std::string_view mode = "2", std::string_view start = "20240228",
                         std::string_view end = "20240302", std::string_view entity = "******",
                         std::string_view professional = "99", std::string_view sw = " ") {
    return call("emergency-care-report",
                datosh({kSession, kCompany, "\\CONTROL\\", mode, start, end, entity, professional, sw}));
  }
  // The array ends with a final row numbered 0000, so its size is one more than the number of
  // listed records.
  static nlohmann::json rows(const Response& r) { return parse(r)["URGENCIAS"]; }
};

// Writes the pairs as one JSON object in the given order, followed by the separator. The pairs A=1
// and B=2 with a comma give {"A":"1","B":"2"}, and then the comma. Values are not escaped.
std::string row(const std::vector<std::pair<std::string, std::string>>& pairs, char sep) {
  std::string t = "{";
  for (const auto& [k, v] : pairs) t += (t.size() > 1 ? ",\"" : "\"") + k + "\":\"" + v + "\"";
  return t + "}" + sep;
}

TEST_F(EmergencyCareReport, RowsWaitsAndTotals) {
  Response r = report();
  ASSERT_EQ(r.status, 200);
  std::vector<std::string> lines = filled_lines_of(r.body);
  // One opening line, four listed rows, the final row, the line that opens the totals and the
  // totals themselves.
  ASSERT_EQ(lines.size(), 8u) << r.body.substr(0, 3000);
  EXPECT_EQ(lines[0], "{\"URGENCIAS\":[");
  // MINDIF runs from arrival to history, 10:00 to 10:30. MINDIF2 runs from arrival to attention:
  // 28 February to 1 March is two days in 2024, 2880 minutes. MINDIF3 runs from attention to
  // history, negative here, and comes out as 1; a negative MINDIF instead drops the record.
  const std::string first = row(
      {{"ITEM", "0001"}, {"FECHA_ING_TRIA", "20240228  "}, {"HORA_ING_TRIA", "10:00"},
       {"FECHA_ATEN_TRIA", "20240301  "}, {"HORA_ATEN_TRIA", "10:00"}, {"FECHA_HC", "20240228  "},
       {"HORA_HC", "10:30"}, {"MINDIF", "   30"}, {"MINDIF2", " 2880"}, {"MINDIF3", "    1"},
       {"DOC_PACI", kP1}, {"TIPO_PACI", "CC "}, {"PRIAPEL_PACI", fit("GOMEZ", 60)},
       {"SEGAPEL_PACI", fit("PEREZ", 60)}, {"PRINOM_PACI", fit("ANA", 60)}, {"SEGNOM_PACI", fit("MARIA", 60)},
       {"NAC_PACI", "19800101"}, {"SEXO_PACI", "F"}, {"TEL_PACI", "3001112233"}, {"CIU_PACI", "05001"},
       {"NOM_PROFE", fit("DR. CARLOS RUIZ", 45)}, {"EPS", "EPS001"}, {"NOM_EPS", fit("NUEVA EPS S.A.", 30)},
       {"PRIORIDAD", "2"}, {"ENF", "J00X"}, {"NOM_ENF", fit("RINOFARINGITIS AGUDA", 35)}, {"UMI", "N"},
       {"ERA", "S"}, {"REINGRESO", "N"}, {"ESTADO", fit("", 18)}},
      ',');
  // Compared as text, since parsed JSON would hide a change in the order of the columns or in the
  // line's shape.
  EXPECT_EQ(lines[1], first);
  EXPECT_EQ(lines[1].size(), 920u);
  nlohmann::json j = rows(r);
  ASSERT_EQ(j.size(), 5u);
  // The second: the patient's history of the arrival day (its folio not on
  // file), a professional and a diagnosis not on file, a patient not on
  // file: every patient value blank.
  EXPECT_EQ(s(j[1]["FECHA_HC"]), "20240229  ");
  EXPECT_EQ(s(j[1]["HORA_HC"]), "08:20");
  EXPECT_EQ(s(j[1]["MINDIF"]), "   20");
  EXPECT_EQ(s(j[1]["MINDIF2"]), "    5");
  EXPECT_EQ(s(j[1]["MINDIF3"]), "   15");
  // An unknown professional is shown by number, with ten digits. The unknown diagnosis below is
  // shown by its code, but an unknown entity gives a blank name.
  EXPECT_EQ(s(j[1]["NOM_PROFE"]), fit("0000000088", 45));
  EXPECT_EQ(s(j[1]["NOM_ENF"]), fit("Z999", 35));
  EXPECT_EQ(s(j[1]["NOM_EPS"]), fit("", 30));
  for (const char* k : {"TIPO_PACI", "PRIAPEL_PACI", "NAC_PACI", "SEXO_PACI", "TEL_PACI", "CIU_PACI"})
    EXPECT_EQ(rtrim(s(j[1][k])), "") << k;
  EXPECT_EQ(s(j[1]["UMI"]), "N");  // a NUL flag
  // No history: the evolution of the attention day gives the date, the
  // lower time of a later note the time.
  EXPECT_EQ(s(j[2]["FECHA_HC"]), "20240301  ");
  // Arrival at 06:00 and a time of 08:00 give the 120 minutes below; the 10:15 of the dated note
  // would have given 255.
  EXPECT_EQ(s(j[2]["HORA_HC"]), "08:00");
  EXPECT_EQ(s(j[2]["MINDIF"]), "  120");
  EXPECT_EQ(s(j[2]["PRIAPEL_PACI"]), fit("ROJAS", 60));
  EXPECT_EQ(s(j[2]["SEGAPEL_PACI"]), fit(" Q", 60));  // a stored quote as a blank
  // Priority 4 with its history (no switch): listed as any other.
  EXPECT_EQ(s(j[3]["FECHA_HC"]), "20240301  ");
  EXPECT_EQ(s(j[3]["MINDIF"]), "   40");
  EXPECT_EQ(s(j[3]["NOM_ENF"]), fit("", 35));
  // The final row, the totals.
  EXPECT_EQ(s(j[4]["ITEM"]), "0000");
  // The final row carries no record and does not count in the averages, which divide by four.
  EXPECT_EQ(s(j[4]["PRIORIDAD"]), "0");
  EXPECT_EQ(lines[6], "],\"TOTALES\":[");
  // 30 + 20 + 40 + 120 = 210 over 4 rows: 52.5 -> 53; waits 2: 2880 + 5 + 10 + 10 = 2905 -> 726.25 -> 726;
  // waits 3: 1 + 15 + 30 + 110 = 156 -> 39.
  EXPECT_EQ(lines[7], "{\"TOTALMIN\":\"        210\",\"MINPROM\":\"   53\",\"MINPROM2\":\"  726\","
                      "\"MINPROM3\":\"   39\"}]}");
}

TEST_F(EmergencyCareReport, SwitchesAndFilters) {
  // "S": priority 4 and 5 left out.
  EXPECT_EQ(rows(report("2", "20240228", "20240302", "******", "99", "S")).size(), 4u);
  // "N": the found history of a priority 4 record blanked.
  nlohmann::json j = rows(report("2", "20240228", "20240302", "******", "99", "N"));
  // Unlike "S", this switch keeps the record in the list.
  ASSERT_EQ(j.size(), 5u);
  EXPECT_EQ(s(j[3]["FECHA_HC"]), fit("", 10));
  EXPECT_EQ(s(j[3]["HORA_HC"]), " 0: 0");
  // Without a history there is nothing to measure to, so the two waits that end at the history
  // come out as 1 instead of 40 and 30.
  EXPECT_EQ(s(j[3]["MINDIF"]), "    1");
  EXPECT_EQ(s(j[3]["MINDIF3"]), "    1");
  // The professional filter (a number) and the entity filter on the history.
  EXPECT_EQ(rows(report("2", "20240228", "20240302", "******", "0000000088")).size(), 2u);
  // Thirteen digits still find professional 88, whose ten-digit number equals the last ten digits
  // sent.
  EXPECT_EQ(rows(report("2", "20240228", "20240302", "******", "1000000000088")).size(), 2u);
  // Only the final row is left. The second triage record does name EPS404, but its history names
  // EPS001, and the filter looks at the history.
  EXPECT_EQ(rows(report("2", "20240228", "20240302", "EPS404")).size(), 1u);
  // The evolution row's history is in its initial state: professional 0.
  EXPECT_EQ(rows(report("2", "20240228", "20240302", "******", "0")).size(), 2u);
}

TEST_F(EmergencyCareReport, PeriodsModesAndErrors) {
  // Nothing in the period: the final row and blank totals.
  std::vector<std::string> lines = filled_lines_of(report("2", "20240302", "20240302").body);
  // The day does hold one arrival, the 23:00 one of kP3, but its negative wait drops it. The four
  // lines are the opening, the final row, the totals' opening and the blank totals.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], "{\"TOTALMIN\":\"" + fit("", 11) + "\",\"MINPROM\":\"     \",\"MINPROM2\":\"     \","
                      "\"MINPROM3\":\"     \"}]}");
  // The existence check: any mode but "2".
  for (std::string_view mode : {"1", " ", "X"})
    EXPECT_EQ(filled_lines_of(report(mode, "20240303", "20240101").body),
              std::vector<std::string>{"\"Proceso Terminado\""});
  // The check looks at the start date alone. The last arrival is on 3 March, so a start on that
  // day passes even with an earlier end, and a start on 4 March finds nothing.
  expect_only_error(report("1", "20240304"), "KQ-1", "08", "emergency-care-report");
  expect_only_error(report("2", "20240304"), "KQ-1", "08", "emergency-care-report");
  // A missing evolution file of the start year, a missing third parties' file.
  remove_file(kEvolutions24);
  expect_only_error(report(), "35", "//DEMO/DATOS/PROG/DATOS/KQ-HCEVO24.S17", "EVOLUCION");
  // Put back empty, so that the next error can come only from the next file removed.
  write_records(kEvolutions24, rec::EVOLUCION_HISTORIA, {});
  remove_file(kHistories);
  expect_only_error(report(), "35", "//DEMO/DATOS/PROG/DATOS/KQ-HCAPER.S17", "HISTORIA");
  write_records(kHistories, rec::HISTORIA_CLINICA, {});
  remove_file(kThirdParties);
  expect_only_error(report(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHTER.DAT", "emergency-care-report");
  // The configuration: a blank user "Vali"; a missing file is not made.
  set_config("", 1);
  // The third parties' file is still missing at this point, so this answer also shows that the
  // configuration is checked before that file is opened.
  expect_only_error(report(), "Vali", "Falta configurar usuario", "Kq");
  remove_file(kUsunet);
  expect_only_error(report(), "35", "ARCHIVO-USUNET", "emergency-care-report");
  EXPECT_FALSE(files::file_exists(kUsunet));
}

TEST_F(EmergencyCareReport, AcrossAYearEnd) {
  // Replaces the records of SetUp. The history file is emptied next, so the times must come from
  // an evolution note.
  write_records(kTriage, rec::ARCHIVO_TRIAGE, {triage({"20231231", "2350", kP3, "20240101", "0010", '3'})});
  write_records(kHistories, rec::HISTORIA_CLINICA, {});
  // The evolutions come from the start year's file only.
  write_records(kEvolutions23, rec::EVOLUCION_HISTORIA, {evolution(kP3, "HC000001", "20240101", "0030")});
  nlohmann::json j = rows(report("2", "20231231", "20240101"));
  ASSERT_EQ(j.size(), 2u);
  // Arrival at 23:50, attention at 00:10 and the note at 00:30 give 40, 20 and 20 minutes across
  // midnight and the change of year.
  EXPECT_EQ(s(j[0]["MINDIF"]), "   40");
  EXPECT_EQ(s(j[0]["MINDIF2"]), "   20");
  EXPECT_EQ(s(j[0]["MINDIF3"]), "   20");
  // 2023-12-31 to 2024-03-01 is 61 days.
  write_records(kTriage, rec::ARCHIVO_TRIAGE, {triage({"20231231", "1000", kP3, "20240301", "1000", '3'})});
  j = rows(report("2", "20231231", "20240101"));
  // The 61 days are 1 to reach 1 January, 31 of January and 29 of February.
  EXPECT_EQ(s(j[0]["MINDIF2"]), "87840");  // 61 x 1440 minutes
}

// Inherits the records of the fixture above, so the same rows can be compared with and without the
// cap.
class EmergencyCareCapped : public EmergencyCareReport {
 public:
  // The setting is given when the demo starts, once for the whole suite, which is why the capped
  // case needs its own fixture. This function hides the inherited one of the same name.
  static void SetUpTestSuite() { start_demo({.settings = {{"emergency-capping-client-nit", "900123456"}}}); }
};

TEST_F(EmergencyCareCapped, PriorityOneWaitsCappedForTheConfiguredCompany) {
  nlohmann::json j = rows(report());
  ASSERT_EQ(j.size(), 5u);
  EXPECT_EQ(s(j[1]["PRIORIDAD"]), "1");
  // Without the setting this row shows 20 here and 15 in MINDIF3; with it both come out as 1.
  EXPECT_EQ(s(j[1]["MINDIF"]), "    1");
  EXPECT_EQ(s(j[1]["MINDIF2"]), "    5");  // never capped
  EXPECT_EQ(s(j[1]["MINDIF3"]), "    1");
  EXPECT_EQ(s(j[0]["MINDIF"]), "   30");   // priority 2
}

}  // namespace
}  // namespace ips::test
