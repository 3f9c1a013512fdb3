// The professional schedules over HTTP on the demo root: the schedule days
// (weekly-schedule-edit, schedule-popup-list) and the special schedules with
// the disabled period (professional-special-schedules).  Every list answer
// is parsed as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-horario-prof.h"
#include "records/archivo-horarios-esp-profe.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace h = rec::horario_prof;
namespace e = rec::horarios_esp;
namespace p = rec::profesionales;

// The schedule days of the demo root, under the path the tests open themselves. Its twin
// kScheduleText is the same file as the answers spell it, with forward slashes under //DEMO, so
// one is used for reading and the other for comparing.
const std::string kSchedule = demo::Writer::data(rec::ARCHIVO_HORARIO_PROF.default_name);
const std::string kScheduleText = "//DEMO/DATOS/PROG/DATOS/KQ-HORAR.DAT";
const std::string kSpecial = demo::Writer::company(rec::ARCHIVO_HORARIOS_ESP_PROFE.default_name);
const std::string kSpecialText = "//DEMO/DATOS/EMPRESA/CONTROL/KQ-HORARESP.DAT";
const std::string kProfessionals = demo::Writer::company(rec::ARCHIVO_PROFESIONALES.default_name);
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
// The day the program believes it is: SetUpTestSuite puts it into the test clock, and the creation
// and change stamps of the special schedules are compared with it. Changing it here moves both
// sides together.
constexpr const char* kToday = "20240315";

// Finds a record by the bytes it starts with, since the key stands first in these layouts. Nothing
// found gives an empty text, which the tests use to state that a record is absent, so check the
// result or its size before taking pieces of it: substr past the end throws.
std::string stored(const std::string& file, const Layout& layout, std::string_view key) {
  for (const std::string& r : records_of(file, layout))
    if (r.compare(0, key.size(), key) == 0) return r;
  return "";
}

// The fixture behind all three modules. Its send is public and static so that the free helpers
// edit, popup and special can post without holding a fixture object.
class Schedules : public DemoTest {
 public:
  static Response send(const std::string& module, const Fields& fields) { return post(module, fields); }
  // The clock is set once for the whole suite, to 20240315 at 10:15:00. Without a fixed clock the
  // stamps compared with kToday would change from day to day.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", std::string(kToday) + "101500"}}}); }
};

// The lines of a list answer joined: one JSON text.
json list_json(const Response& r) {
  // The lines are joined with nothing between them, and json::parse throws on text that is not
  // JSON, so a malformed answer fails the test here even when no member of it is compared.
  std::string text;
  for (const std::string& l : lines_of(r.body)) text += l;
  return json::parse(text);
}


// ---- weekly-schedule-edit ---------------------------------------------------------------

// Items 5 to 27 of a schedule day.
std::vector<std::string> day_items(std::string professional = "123", std::string date = "20240401") {
  // The vector starts at item 5, so items[n] is posted as item n + 5: items[4] is the remark,
  // items[5] to items[8] the first shift (branch, start, end, interval), then four for each
  // further shift, and items[21] and items[22] the creating operator and date. The tests change
  // items by these indexes.
  return {professional, date, "1", "LUNES 1 ABRIL 2024", "CONSULTA PRIORITARIA",
          "01", "0800", "1200", "20",
          "02", "800", "1300", "5",
          "", "", "", "",
          "", "", "", "",
          "ADMI", "20240320"};
}

// Session, company, piece and action are items 1 to 4, which is why the day starts at item 5.
// Nothing is escaped: a "|" inside an item would push every later item one place on. A shorter
// vector gives a shorter request, as the delete and short-request tests need.
std::string edit_datosh(std::string_view action, const std::vector<std::string>& items) {
  std::string d = kSession + "|" + kCompany + "|PIECE0001|" + std::string(action);
  for (const std::string& i : items) d += "|" + i;
  return d;
}

// This module answers success in the same page form as failure, with code "00", so one parser
// serves both outcomes.
ErrorPage edit(std::string_view action, const std::vector<std::string>& items) {
  return error_page(Schedules::send("weekly-schedule-edit", {{"datosh", edit_datosh(action, items)}}).body);
}

// The parsed flag is checked first because the other members mean little if the page was not
// recognised. The program named must be this module, on success as well as on refusal, which is
// why the configuration test, answered by "Kq", does its own comparing.
void expect_page(const ErrorPage& p, std::string_view code, std::string_view text) {
  EXPECT_TRUE(p.parsed);
  EXPECT_EQ(p.statuscode, code);
  EXPECT_EQ(p.datosrecibidos, text);
  EXPECT_EQ(p.programa_id, "weekly-schedule-edit");
}

TEST_F(Schedules, ACreateStoresThePostedDayAsSent) {
  std::vector<std::string> items = day_items();
  items[4] = std::string(60, 'R');  // a remark of 60 characters keeps 50
  expect_page(edit("7", items), "00", "Proceso terminado!");
  // The key is the professional as ten digits followed by the date: "123" and "20240401" are
  // stored as "0000000123" and "20240401", 18 characters in all.
  const std::string r = stored(kSchedule, rec::ARCHIVO_HORARIO_PROF, "000000012320240401");
  // An ASSERT and not an EXPECT: a record that was not stored comes back empty, and the
  // substr(137, 2000) below would then throw.
  ASSERT_EQ(r.size(), 2149u);
  // The expected record is built from the initial values plus the posted items, and compared as a
  // whole. A byte written outside the fields put here therefore fails the test too.
  Record want(rec::ARCHIVO_HORARIO_PROF);
  want.initialize();
  want.put(h::LLAVE, "000000012320240401");
  want.put(h::DIA_SEMANA, "1");
  want.put(h::FECHA_LETRAS, "LUNES 1 ABRIL 2024");
  want.put(h::OBSERVACION, std::string(50, 'R'));
  want.put(h::SUCURSAL(1), "01");
  want.put(h::HORA_INI(1), "0800");
  want.put(h::HORA_FIN(1), "1200");
  want.put(h::INTERVALO(1), "20");
  want.put(h::SUCURSAL(2), "02");
  want.put(h::HORA_INI(2), "800 ");  // three characters, not padded with a zero
  want.put(h::HORA_FIN(2), "1300");
  // The interval is numeric and gets its zero on the left, "5" to "05", while the hour "800" above
  // is text and gets a blank on the right.
  want.put(h::INTERVALO(2), "05");
  // Shifts 3 and 4 were posted empty: branch and hours become blanks. The interval is not put here
  // because an empty one is stored as zeros, which is what initialize() already left in it.
  for (int s = 3; s <= 4; ++s) {
    want.put(h::SUCURSAL(s), "");
    want.put(h::HORA_INI(s), "");
    want.put(h::HORA_FIN(s), "");
  }
  want.put(h::OPER_CREA, "ADMI");
  want.put(h::FECHA_CREA, "20240320");  // as posted, not today
  EXPECT_EQ(r, want.bytes());
  // The 2000 bytes between the last interval (ending at 136) and the creation stamp (starting at
  // 2137) stay blank.
  EXPECT_TRUE(is_blank(r.substr(137, 2000)));

  // A second create of the key is refused and changes nothing.
  items[4] = "OTRA";
  // The remark differs from the stored one, so a create that overwrote the day would show in the
  // comparison below, even if it answered a refusal.
  expect_page(edit("7", items), "KQ-2", "REGISTRO YA EXISTE");
  EXPECT_EQ(stored(kSchedule, rec::ARCHIVO_HORARIO_PROF, "000000012320240401"), r);
}

TEST_F(Schedules, ModifyReplacesTheDayWholeAndDeleteRemovesIt) {
  ASSERT_EQ(edit("7", day_items()).statuscode, "00");
  // The professional now comes with all ten digits. It has to reach the same key as the "123" of
  // the create, or the modify would answer that the record does not exist.
  std::vector<std::string> items = day_items("0000000123");  // the same key with its zeros
  items[9] = items[10] = items[11] = items[12] = "";          // shift 2 sent blank
  items[21] = items[22] = "";
  expect_page(edit("8", items), "00", "Proceso terminado!");
  std::string r = stored(kSchedule, rec::ARCHIVO_HORARIO_PROF, "000000012320240401");
  // The four shifts take ten bytes each from 89 on (branch 2, start 4, end 4), so shift 2 is at
  // 99. The intervals follow together from 129, two digits each, so that of shift 2 is at 131: an
  // empty one is "00", not blank.
  EXPECT_EQ(r.substr(99, 10), std::string(10, ' '));
  EXPECT_EQ(r.substr(131, 2), "00");
  // The last 12 bytes of the 2149 are the operator (4) and the date (8). Both were sent empty and
  // replace the values of the create: a modify takes nothing over from the old record.
  EXPECT_EQ(r.substr(2137, 12), std::string(12, ' '));  // the creation stamp is what was sent

  // Only the key matters to a delete.
  expect_page(edit("9", {"123", "20240401"}), "00", "Proceso terminado!");
  EXPECT_EQ(stored(kSchedule, rec::ARCHIVO_HORARIO_PROF, "000000012320240401"), "");
  // The same delete again finds no key and is refused. The modify that follows is refused too, and
  // the last check shows that it did not create the day instead.
  expect_page(edit("9", {"123", "20240401"}), "KQ-2", "REGISTRO NO EXISTE");
  expect_page(edit("8", day_items()), "KQ-2", "REGISTRO NO EXISTE");
  EXPECT_EQ(stored(kSchedule, rec::ARCHIVO_HORARIO_PROF, "000000012320240401"), "");
}

TEST_F(Schedules, OtherActionCodesChangeNothingAndTheFirstCharacterCounts) {
  const std::vector<std::string> before = records_of(kSchedule, rec::ARCHIVO_HORARIO_PROF);
  // None of these codes is a create, modify or delete, yet each is answered as a success. Each is
  // tried on a free key and on 20240311, a day the demo has on file, so that neither a hidden
  // create nor a hidden replace could pass.
  for (const char* action : {"5", "", "X"}) {
    expect_page(edit(action, day_items()), "00", "Proceso terminado!");
    expect_page(edit(action, day_items("123", "20240311")), "00", "Proceso terminado!");
  }
  EXPECT_EQ(records_of(kSchedule, rec::ARCHIVO_HORARIO_PROF), before);
  // "78" must act as "7". The key is free here, so a create succeeds, while an "8" would be
  // answered with "REGISTRO NO EXISTE" and an unknown code would store nothing.
  expect_page(edit("78", day_items()), "00", "Proceso terminado!");
  EXPECT_NE(stored(kSchedule, rec::ARCHIVO_HORARIO_PROF, "000000012320240401"), "");
}

TEST_F(Schedules, AShortRequestCarriesNothingOfAnEarlierOne) {
  // The first request fills every item so that the server has values it could leave behind. The
  // second stops at item 7, and its record must hold the initial values everywhere after the day
  // of the week.
  ASSERT_EQ(edit("7", day_items("123", "20240402")).statuscode, "00");
  expect_page(edit("7", {"123", "20240403", "3"}), "00", "Proceso terminado!");
  const std::string r = stored(kSchedule, rec::ARCHIVO_HORARIO_PROF, "000000012320240403");
  Record want(rec::ARCHIVO_HORARIO_PROF);
  want.initialize();
  want.put(h::LLAVE, "000000012320240403");
  want.put(h::DIA_SEMANA, "3");
  EXPECT_EQ(r, want.bytes());
}

TEST_F(Schedules, AMissingScheduleFileIsAnsweredAndNotMade) {
  remove_file(kSchedule);
  // The unknown code "X" is answered with the file error as well, although it changes nothing when
  // the file is there: the file is opened before the action is looked at.
  for (const char* action : {"7", "8", "X"}) {
    ErrorPage p = edit(action, day_items());
    expect_page(p, "35", kScheduleText);
  }
  EXPECT_FALSE(files::file_exists(kSchedule));
}

TEST_F(Schedules, AMissingWebConfigurationIsMadeAndAnswered) {
  remove_file(kUsunet);
  // The answer comes from the configuration check and not from the module: code "Vali" and program
  // "Kq". The check also leaves one new record starting "0." behind, whereas
  // professional-special-schedules reports the missing file and makes none.
  ErrorPage p = edit("7", day_items());
  EXPECT_EQ(p.statuscode, "Vali");
  EXPECT_EQ(p.datosrecibidos, "Falta configurar usuario");
  EXPECT_EQ(p.programa_id, "Kq");
  std::vector<std::string> config = records_of(kUsunet, rec::ARCHIVO_USUNET);
  ASSERT_EQ(config.size(), 1u);
  EXPECT_EQ(config[0].substr(0, 2), "0.");
}

// ---- schedule-popup-list ----------------------------------------------------------------

Response popup() { return Schedules::send("schedule-popup-list", {{"datosh", kSession + "|" + kCompany + "|PIECE0001|MAS|ITEMS"}}); }

TEST_F(Schedules, ThePopupListsEveryScheduleDayInKeyOrder) {
  // Professional 2 sorts before the demo's 123, so this day must come first in the listing
  // although it is written last.
  Record zero(rec::ARCHIVO_HORARIO_PROF);
  zero.initialize();
  zero.put(h::LLAVE, "000000000020240101");
  // The literal is split because "\00" would be read as one octal escape, and the length 4 is
  // given because the constructor would otherwise stop at the zero byte. The answer shows that
  // byte as a blank: "07 0".
  zero.put(h::HORA_INI(1), std::string("07\0" "0", 4));
  put_record(kSchedule, rec::ARCHIVO_HORARIO_PROF, zero.bytes());
  // A key that starts with ten zero bytes would sort before all others. It is expected nowhere in
  // the answer: such a record is skipped.
  Record unwritten(rec::ARCHIVO_HORARIO_PROF);
  unwritten.initialize();
  unwritten.put(h::LLAVE, std::string(10, '\0') + "20240101");
  put_record(kSchedule, rec::ARCHIVO_HORARIO_PROF, unwritten.bytes());

  Response r = popup();
  std::vector<std::string> lines = lines_of(r.body);
  // Six lines: the opening, professional 2, the demo's two days, the blank closing object and
  // "]}".
  ASSERT_EQ(lines.size(), 6u) << r.body;
  EXPECT_EQ(lines.front(), "{\"HORARIO\":[");
  // The member names say nothing about the content. TIPO_ENF carries the whole key, COD_ENF and
  // NOMBRE_ENF the start and end of the first shift, SEXO_ENF eight characters of the day in words
  // and EDAD_MIN_ENF the day of the week.
  EXPECT_EQ(lines[1],
            "{\"TIPO_ENF\":\"000000000020240101\",\"COD_ENF\":\"07 0\",\"NOMBRE_ENF\":\"0000\",\"SEXO_ENF\":\"        \","
            "\"EDAD_MIN_ENF\":\"0\"},");
  EXPECT_EQ(lines[2],
            "{\"TIPO_ENF\":\"000000012320240311\",\"COD_ENF\":\"0800\",\"NOMBRE_ENF\":\"1200\",\"SEXO_ENF\":\"LUNES 11\","
            "\"EDAD_MIN_ENF\":\"1\"},");
  // The closing object has blanks at full width and no comma after it. Each record's line ends
  // with a comma, so this object is what keeps the array valid JSON, and it adds one to every
  // count.
  EXPECT_EQ(lines[4],
            "{\"TIPO_ENF\":\"                  \",\"COD_ENF\":\"    \",\"NOMBRE_ENF\":\"    \",\"SEXO_ENF\":\"        \","
            "\"EDAD_MIN_ENF\":\" \"}");
  EXPECT_EQ(lines[5], "]}");
  json j = list_json(r);
  EXPECT_EQ(j["HORARIO"].size(), 4u);
  EXPECT_EQ(j["HORARIO"][2]["TIPO_ENF"], "000000012320240312");
}

TEST_F(Schedules, AnEmptyPopupHasOnlyTheClosingObjectAndAMissingFileIsAnswered) {
  // A file without records still gives the opening, the blank object and the closing. Only a file
  // that is absent gives an error page, as the second half shows.
  write_records(kSchedule, rec::ARCHIVO_HORARIO_PROF, {});
  std::vector<std::string> lines = lines_of(popup().body);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "]}");
  remove_file(kSchedule);
  ErrorPage p = error_page(popup().body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, kScheduleText);
  EXPECT_EQ(p.programa_id, "schedule-popup-list");
}

// ---- professional-special-schedules -----------------------------------------------------

Response special(const Fields& fields) {
  // The "datosh" field goes first with session, company and piece, and the step and its values
  // follow as separate fields, unlike the edit module, which packs everything into "datosh".
  Fields f{{"datosh", kSession + "|" + kCompany + "|PIECE0001"}};
  f.insert(f.end(), fields.begin(), fields.end());
  return Schedules::send("professional-special-schedules", f);
}

// A refusal by this module has code "KQ-1" and tells its reason by number alone. The body is
// printed on failure because another kind of answer would leave the parsed members without use.
void expect_kq1(const Response& r, std::string_view number) {
  ErrorPage p = error_page(r.body);
  EXPECT_EQ(p.statuscode, "KQ-1") << r.body;
  EXPECT_EQ(p.datosrecibidos, number);
  EXPECT_EQ(p.programa_id, "professional-special-schedules");
}

// A "REGISTRO" text of the ten items.
std::string registro(std::string key, std::string remark = "JORNADA", std::string created = "20240101") {
  // The order is key, branch, the two pairs of hours, remark, creating operator, changing operator
  // and creation date. The key is 19 characters: one for the kind, ten for the professional and
  // eight for the date.
  return key + "|01|0800|1000|1400|1600|" + remark + "|OPC1|OPM1|" + created;
}

TEST_F(Schedules, AnUnknownStepAnswersFaltaPaso) {
  const std::vector<std::string> before = records_of(kSpecial, rec::ARCHIVO_HORARIOS_ESP_PROFE);
  for (const char* paso : {"9", "", "X"}) {
    // A valid action is sent along to show that the step alone decides. The body is compared
    // whole, so the answer carries no line end.
    Response r = special({{"PASO", paso}, {"NOVEDAD", "7"}});
    EXPECT_EQ(r.body, "\"FALTA PASO\"") << paso;
  }
  EXPECT_EQ(special({}).body, "\"FALTA PASO\"");
  EXPECT_EQ(records_of(kSpecial, rec::ARCHIVO_HORARIOS_ESP_PROFE), before);
}

TEST_F(Schedules, TheKeyCheckWantsAFreeKeyToCreateAndAStoredOneToChange) {
  // Kind 2, professional 0000000123, 13 March 2024: a record of the demo data. The same key with
  // the 14th is free, and the two are used against each action.
  const std::string stored_key = "2000000012320240313";
  EXPECT_EQ(special({{"PASO", "1"}, {"NOVEDAD", "7"}, {"LLAVE", "2000000012320240314"}}).body,
            "\"PROCESO TERMINADO\"");
  expect_kq1(special({{"PASO", "1"}, {"NOVEDAD", "7"}, {"LLAVE", stored_key}}), "01");
  expect_kq1(special({{"PASO", "1"}, {"NOVEDAD", "9"}, {"LLAVE", "2000000012320240314"}}), "01");
  // The step "12" counts as "1" and the "MAS" after the 19th character of the key is dropped, so
  // the record is found. For a change the check answers the record itself and not "PROCESO
  // TERMINADO".
  Response found = special({{"PASO", "12"}, {"NOVEDAD", "8"}, {"LLAVE", stored_key + "MAS"}});
  std::vector<std::string> lines = lines_of(found.body);
  ASSERT_EQ(lines.size(), 1u) << found.body;
  json o = json::parse(lines[0]);
  EXPECT_EQ(o["MEDICO"], "0000000123");
  EXPECT_EQ(o["FECHA"], "20240313");
  EXPECT_EQ(o["ACCION"], "2");
  EXPECT_EQ(o["HORAINI1"], "0700");
  EXPECT_EQ(o["OBSERVACION"], fit("JORNADA ESPECIAL DE VACUNACION", 100));
  EXPECT_EQ(o["FECHA_MOD"], "        ");
  // rfind with start 0 tests whether the text begins with this prefix. It is done on the raw line
  // because the parsed object keeps its members sorted by name and would hide a change in their
  // order.
  EXPECT_EQ(lines[0].rfind("{\"MEDICO\":\"0000000123\",\"FECHA\":\"20240313\",\"ACCION\":\"2\",\"SUCURSAL\":\"01\","
                           "\"OBSERVACION\":\"",
                           0),
            0u);

  // A company without the file gets it made, empty.
  remove_file(kSpecial);
  // The key that was refused above is free now, because the file made by this step is empty. The
  // change of the same key is then refused for the same reason.
  EXPECT_EQ(special({{"PASO", "1"}, {"NOVEDAD", "7"}, {"LLAVE", stored_key}}).body, "\"PROCESO TERMINADO\"");
  EXPECT_TRUE(files::file_exists(kSpecial));
  expect_kq1(special({{"PASO", "1"}, {"NOVEDAD", "8"}, {"LLAVE", stored_key}}), "01");
}

json period(std::string_view from, std::string_view to, std::string_view professional, std::string_view kind) {
  Response r = special({{"PASO", "2"},
                        {"FECHAINICIAL", std::string(from)},
                        {"FECHAFINAL", std::string(to)},
                        {"PROFESIONAL", std::string(professional)},
                        {"ACCION", std::string(kind)}});
  // The array ends with a blank closing object, so n records give a size of n + 1 and a listing
  // without records has size 1.
  return list_json(r)["HORARIOS"];
}

TEST_F(Schedules, TheListingTakesAPeriodBothDaysIncludedAKindAndAProfessional) {
  // A record of another professional on the 12th, inside the period asked for below. It must not
  // appear in the listings of 0000000123, and it is the one that 0079555444 finds.
  Record other(rec::ARCHIVO_HORARIOS_ESP_PROFE);
  other.clear();
  other.put(e::LLAVE, "2007955544420240312");
  put_record(kSpecial, rec::ARCHIVO_HORARIOS_ESP_PROFE, other.bytes());

  json all = period("20240311", "20240313", "0000000123", "*");
  ASSERT_EQ(all.size(), 3u);  // two records and the closing object
  EXPECT_EQ(all[0]["FECHA"], "20240311");
  EXPECT_EQ(all[0]["ACCION"], "1");
  EXPECT_EQ(all[1]["FECHA"], "20240313");
  EXPECT_EQ(all[2]["MEDICO"], "          ");
  EXPECT_EQ(all[2]["OBSERVACION"], std::string(100, ' '));
  EXPECT_EQ(period("20240311", "20240313", "0000000123", "2").size(), 2u);
  // Only the other professional has a record on the 12th, so nothing but the closing object is
  // left. The next line shows that a period whose end is before its start is empty and not an
  // error.
  EXPECT_EQ(period("20240312", "20240312", "0000000123", "*").size(), 1u);
  EXPECT_EQ(period("20240314", "20240310", "0000000123", "*").size(), 1u);
  EXPECT_EQ(period("20240311", "20240313", "123", "*").size(), 1u);  // no zeros on the left: another number
  EXPECT_EQ(period("20240311", "20240313", "0079555444", "*").size(), 2u);
  // Only "*" means every kind. A blank kind is compared as it is and matches no record.
  EXPECT_EQ(period("20240311", "20240313", "0000000123", " ").size(), 1u);

  remove_file(kSpecial);
  // The listing treats a missing file as one without records, unlike the maintenance step, which
  // answers an error page.
  EXPECT_EQ(period("20240101", "20241231", "0000000123", "*").size(), 1u);
}

TEST_F(Schedules, MaintenanceStampsTheCreationAndTheChange) {
  const std::string key = "1000000012320240320";
  auto maintain = [&](std::string_view action, const std::string& text) {
    return special({{"PASO", "3"}, {"NOVEDAD", std::string(action)}, {"REGISTRO", text}});
  };
  // The creation date sent, 19990101, is not kept: a create stamps the day of the clock, as the
  // comparison of the last 24 bytes shows.
  EXPECT_EQ(maintain("7", registro(key, "JORNADA", "19990101")).body, "\"PROCESO TERMINADO\"");
  std::string r = stored(kSpecial, rec::ARCHIVO_HORARIOS_ESP_PROFE, key);
  ASSERT_EQ(r.size(), 2061u);
  // Key (19), branch (2) and four hours (16) take the first 37 bytes. The remark follows to 137,
  // then 1900 blank bytes and the 24 of the stamps, 2061 in all.
  EXPECT_EQ(r.substr(0, 37), key + "0108001000" "14001600");
  EXPECT_EQ(rtrim(r.substr(37, 100)), "JORNADA");
  EXPECT_TRUE(is_blank(r.substr(137, 1900)));
  // The stamps are creating operator, creation date, changing operator and change date. After a
  // create the change date is still blank, although the changing operator is already stored as
  // sent.
  EXPECT_EQ(r.substr(2037), std::string("OPC1") + kToday + "OPM1" + "        ");

  // A taken key is refused with "00" here, while the key check of step 1 gives "01" for the same
  // condition.
  expect_kq1(maintain("7", registro(key)), "00");
  EXPECT_EQ(stored(kSpecial, rec::ARCHIVO_HORARIOS_ESP_PROFE, key), r);

  EXPECT_EQ(maintain("8", registro(key, "CAMBIO", "20240316")).body, "\"PROCESO TERMINADO\"");
  r = stored(kSpecial, rec::ARCHIVO_HORARIOS_ESP_PROFE, key);
  EXPECT_EQ(rtrim(r.substr(37, 100)), "CAMBIO");
  // On a change the roles of the dates turn round: the creation date is now taken from the request
  // (20240316) and the change date comes from the clock. A caller has to send the old creation
  // date back or it is lost.
  EXPECT_EQ(r.substr(2037), std::string("OPC1") + "20240316" + "OPM1" + kToday);

  // Another action with the key on file: no line, nothing changed.
  EXPECT_EQ(maintain("5", registro(key, "NADA")).body, "");
  EXPECT_EQ(stored(kSpecial, rec::ARCHIVO_HORARIOS_ESP_PROFE, key), r);

  // A delete needs nothing but the key, so the short text with a meaningless second item does.
  EXPECT_EQ(maintain("9", key + "|XX").body, "\"PROCESO TERMINADO\"");
  EXPECT_EQ(stored(kSpecial, rec::ARCHIVO_HORARIOS_ESP_PROFE, key), "");
  expect_kq1(maintain("9", key), "01");
  expect_kq1(maintain("8", registro(key)), "01");
  // Action "5" was silent while the key was on file and is refused now that it is gone: for every
  // action but the create, the key is looked up before the action is told apart.
  expect_kq1(maintain("5", registro(key)), "01");
}

TEST_F(Schedules, MaintenanceStoresTheItemsAsTheyComeAndCarriesNothingOver) {
  auto maintain = [&](const std::string& text) {
    return special({{"PASO", "3"}, {"NOVEDAD", "7"}, {"REGISTRO", text}});
  };
  ASSERT_EQ(maintain(registro("1000000012320240321", "LARGA")).body, "\"PROCESO TERMINADO\"");
  // Three items: the later fields are blank, not the earlier request's.
  ASSERT_EQ(maintain("1000000012320240322|02|700").body, "\"PROCESO TERMINADO\"");
  std::string r = stored(kSpecial, rec::ARCHIVO_HORARIOS_ESP_PROFE, "1000000012320240322");
  // The branch "02" and the hour "700" are followed by blanks up to 18 characters. Like the
  // schedule days, an hour of three digits gets no zero in front.
  EXPECT_EQ(r.substr(19, 18), fit("02700", 18));
  EXPECT_TRUE(is_blank(r.substr(37, 2000)));
  // Four blanks for the creating operator, the clock's date, then 12 blanks for the changing
  // operator and the change date.
  EXPECT_EQ(r.substr(2037, 24), std::string("    ") + kToday + std::string(12, ' '));
  // A remark holding "|" shifts the later items by one.
  ASSERT_EQ(maintain("1000000012320240323|01|0800|1000|1400|1600|A|B|OPC1|OPM1|20240101").body,
            "\"PROCESO TERMINADO\"");
  // Items are told apart by counting bars, so "B" lands in the creating operator and "OPC1" in the
  // changing operator at 2049 (2037 + 4 + 8). The "OPM1" that falls on the creation date does not
  // matter, as a create stamps that itself.
  r = stored(kSpecial, rec::ARCHIVO_HORARIOS_ESP_PROFE, "1000000012320240323");
  EXPECT_EQ(rtrim(r.substr(37, 100)), "A");
  EXPECT_EQ(r.substr(2037, 4), "B   ");
  EXPECT_EQ(r.substr(2049, 4), "OPC1");
  // A blank key is a key like any other.
  ASSERT_EQ(maintain("|01").body, "\"PROCESO TERMINADO\"");
  EXPECT_NE(stored(kSpecial, rec::ARCHIVO_HORARIOS_ESP_PROFE, std::string(19, ' ')), "");
}

TEST_F(Schedules, MaintenanceOfAMissingFileIsAnsweredAndMakesNone) {
  remove_file(kSpecial);
  ErrorPage p = error_page(
      special({{"PASO", "3"}, {"NOVEDAD", "7"}, {"REGISTRO", registro("1000000012320240320")}}).body);
  EXPECT_TRUE(p.parsed);
  // Only the two codes this failure must not have are fixed. The path and the program name
  // identify it, and the last check sets it apart from step 1, which makes the missing file.
  EXPECT_NE(p.statuscode, "00");
  EXPECT_NE(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, kSpecialText);
  EXPECT_EQ(p.programa_id, "professional-special-schedules");
  EXPECT_FALSE(files::file_exists(kSpecial));
}

TEST_F(Schedules, TheDisabledPeriodChangesOnlyItsFourFields) {
  const std::string before = stored(kProfessionals, rec::ARCHIVO_PROFESIONALES, "0000000123");
  ASSERT_FALSE(before.empty());
  Response r = special({{"PASO", "4"},
                        {"NOVEDAD", "X"},
                        {"MEDICO", "000000012"},  // nine characters: the tenth reads "0"
                        {"FECHAHORARIO1", "20240401MAS"},
                        {"FECHAHORARIO2", "2024"}});
  // The tenth position makes this professional 0000000120, who is not on file. A key filled with
  // zeros on the left would have found 0000000012 or nothing as well, so the refusal alone does
  // not tell the two apart.
  expect_kq1(r, "01");
  r = special({{"PASO", "4"}, {"MEDICO", "0000000123"}, {"FECHAHORARIO1", "20240401MAS"}, {"FECHAHORARIO2", "2024"}});
  EXPECT_EQ(r.body, "\"PROCESO TERMINADO\"");
  std::string after = stored(kProfessionals, rec::ARCHIVO_PROFESIONALES, "0000000123");
  // Bytes 476 to 499 are two dates, each followed by the time "2359", which the request does not
  // send. "20240401MAS" is cut to eight characters and "2024" is filled with blanks to eight.
  EXPECT_EQ(after.substr(476, 24), "20240401" "2359" "2024    " "2359");
  // The record is compared on both sides of those 24 bytes, so a rewrite that disturbed another
  // field of the professional would be seen.
  EXPECT_EQ(after.substr(0, 476), before.substr(0, 476));
  EXPECT_EQ(after.substr(500), before.substr(500));
  // The same request again leaves the same record.
  special({{"PASO", "4"}, {"MEDICO", "0000000123"}, {"FECHAHORARIO1", "20240401MAS"}, {"FECHAHORARIO2", "2024"}});
  EXPECT_EQ(stored(kProfessionals, rec::ARCHIVO_PROFESIONALES, "0000000123"), after);
}

TEST_F(Schedules, TheSpecialSchedulesAnswerTheFrameFilesByTheirDescriptions) {
  // Step "9" would answer "FALTA PASO" if the files were there, so an error page proves that they
  // are opened before the step is read.
  remove_file(demo::Writer::company(rec::ARCHIVO_USUARIOS.default_name));
  ErrorPage p = error_page(special({{"PASO", "9"}}).body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT");
  // The users file is still missing at this point, and the answer changes to ARCHIVO-USUNET: the
  // web configuration is opened first. It is named by its description and not by a path.
  remove_file(kUsunet);
  p = error_page(special({{"PASO", "9"}}).body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "ARCHIVO-USUNET");
  EXPECT_EQ(p.programa_id, "professional-special-schedules");
  EXPECT_FALSE(files::file_exists(kUsunet));
}

}  // namespace
}  // namespace ips::test
