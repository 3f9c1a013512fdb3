// The professionals register over HTTP on the demo root:
// professional-record-edit (and its oldest build professional-edit-old-build),
// professional-list, professional-record-view and professional-brief-view.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-sucur.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace p = rec::profesionales;
namespace o = rec::profesionales_2928;

// The current modules work in the company's folder, while the oldest build is asked for company
// PRIMERA and keeps its own professionals file, with longer records, under kFirst. The two files
// never share an entry, so each part of the tests reads its own.
const std::string kProfessionals = demo::Writer::company(rec::ARCHIVO_PROFESIONALES.default_name);
const std::string kThirdParties = demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name);
const std::string kCompanyFile = demo::Writer::company(rec::ARCHIVO_USUARIOS.default_name);
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kFirst = std::string(demo::kDataRoot) + "PRIMERA";
const std::string kOldProfessionals = kFirst + "\\CONTROL\\KQ-ARCHPROF.DAT";
// The session is part of the file name, so the schedule that the oldest build reads belongs to one
// session and is found only with kSession.
const std::string kSchedule = std::string("C:\\ZELTRIO\\TEMP\\DATOS-TABLA-HVQ203-") + kSession + ".TXT";

// The comparison covers only as many bytes as the key has. Callers must pass the full ten digits,
// since a shorter key would match the first record that begins with it. An empty result means no
// such record.
std::string stored(const std::string& file, const Layout& layout, std::string_view key) {
  for (const std::string& r : records_of(file, layout))
    if (r.compare(0, key.size(), key) == 0) return r;
  return "";
}
std::string professional(std::string_view key) { return stored(kProfessionals, rec::ARCHIVO_PROFESIONALES, key); }

// Throws if the value is not a JSON string, so a number or a missing field stops the test instead
// of comparing as something else.
std::string s(const json& v) { return v.get<std::string>(); }

// The NIT is stored as a number and the modules look it up from the ten-digit identification:
// 52123457 is found for "0052123457".
void put_third_party(long long nit, std::string_view name) {
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, nit);
  t.put(rec::terceros::NOMBRE, name);
  put_record(kThirdParties, rec::ARCHIVO_TERCEROS, t.bytes());
}

// ---- professional-record-edit ----------------------------------------------------------

// Items 2 to 44 of a full request.
std::vector<std::string> full_items(std::string key = "0000000777") {
  return {key,     "NOMBRE DEL FORMULARIO", "DETALLE LIBRE", "RM-1",     "2",        "23651501001", "02",
          "0111001", "1",        "010",       "1",        "A",        "B",        "C",           "D",
          "E",       "F",        "G",         "001",      "002",      "003",      "004",         "005",
          "ADMI",    "CIRU",     "OTRO",      "OPE4",     "OPE5",     "20",       "24",          "N",
          "S",       "3",        "20240301",  "0800",     "20240305", "1800",     "1",           "2",
          "3",       "4",        "ADMI",      "20240220"};
}

class ProfessionalEdit : public DemoTest {
 protected:
  static std::string request(std::string_view action, const std::vector<std::string>& items) {
    std::string d = kSession + "|" + kCompany + "|\\CONTROL\\|" + std::string(action);
    for (const std::string& i : items) d += "|" + i;
    return d;
  }
  // The weekday schedules are not part of datosh; each one travels as a form field of its own,
  // named after the day.
  static ErrorPage edit(std::string_view action, const std::vector<std::string>& items, Fields weekdays = {}) {
    Fields f{{"datosh", request(action, items)}};
    for (auto& w : weekdays) f.push_back(w);
    return error_page(post("professional-record-edit", f).body);
  }
  static void expect_done(const ErrorPage& page) {
    EXPECT_EQ(page.statuscode, "00");
    EXPECT_EQ(page.datosrecibidos, "REGISTRO GUARDADO EXITOSAMENTE");
    EXPECT_EQ(page.programa_id, "professional-record-edit");
  }
  // Unlike the specialty procedures, a refused edit shows in the page status: "KQ-2" with the
  // reason as text, where a success has "00".
  static void expect_refused(const ErrorPage& page, const char* text) {
    EXPECT_EQ(page.statuscode, "KQ-2");
    EXPECT_EQ(page.datosrecibidos, text);
    EXPECT_EQ(page.programa_id, "professional-record-edit");
  }
};

TEST_F(ProfessionalEdit, CreateStoresEveryItemInItsFieldAndTheRestBlank) {
  // The four weekday fields cover two shifts, one shift with colons in its times, a value without
  // any bar, and an empty value, which must leave Sunday blank. The days not sent at all must be
  // blank as well.
  expect_done(edit("7", full_items(),
                   {{"lunes", "01|0800|1200|20|02|1400|1800|30"},
                    {"miercoles", "03|08:00|12:00|15"},
                    {"viernes", "SEDE"},
                    {"domingo", ""}}));
  // The expected record is built field by field from the same items and then compared whole, so a
  // value in a wrong field and a stray byte in any gap both fail.
  Record want(rec::ARCHIVO_PROFESIONALES);
  want.clear();
  const std::vector<std::string> items = full_items();
  std::vector<Field> targets{p::IDENTIFICACION, p::DESCRIP, p::DETALLE, p::REGISTRO, p::ATIENDE, p::CTARET,
                             p::DIVISION, p::SUCURSAL_CIUDAD, p::CONTRATO, p::PORCENT, p::ESTADO};
  for (int i = 1; i <= 7; ++i) targets.push_back(p::cl(i));
  for (int j = 1; j <= 5; ++j) targets.push_back(p::esp(j));
  for (Field f : {p::OPERAUT, p::OPERCIRU, p::OPEROTR, p::OPERAUT4, p::OPERAUT5, p::INTMIN, p::CITAS, p::FORMAGEN,
                  p::SOBREAGEN, p::RANGO, p::FECHAINI, p::HORAINI, p::FECHAFIN, p::HORAFIN, p::DATO_DVD,
                  p::DATO_BIRAD, p::DATO_NORM, p::DATO_ASOCI, p::OPER, p::FECHA})
    targets.push_back(f);
  ASSERT_EQ(targets.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) want.put(targets[i], items[i]);
  // Numbers are stored right-aligned with zeros, "24" as "024" and "3" as "03", while the loop
  // above puts text from the left. These two lines therefore have to come after it.
  want.put(p::CITAS, "024");
  want.put(p::RANGO, "03");
  // A shift takes 12 characters: branch 2, start 4, end 4, interval 2. Monday's first one, 01,
  // 0800, 1200 and 20, becomes "010800120020", and the second follows directly behind it.
  want.put(p::day(1), "010800120020" "021400180030");
  want.put(p::day(3), "0308:012:015");  // a colon in a time: its first four characters
  want.put(p::day(5), "SE");           // no "|": the first field only
  std::string r = professional("0000000777");
  ASSERT_EQ(r.size(), 2576u);
  EXPECT_EQ(r, std::string(want.bytes()));
  EXPECT_EQ(r.substr(576), std::string(2000, ' '));  // no byte keeps what an earlier request held

  // A second create of the key is refused and changes nothing.
  expect_refused(edit("7", full_items()), "REGISTRO YA EXISTE");
  EXPECT_EQ(professional("0000000777"), r);
}

TEST_F(ProfessionalEdit, ModifyReplacesTheRecordWhole) {
  Record old(rec::ARCHIVO_PROFESIONALES);
  // Every byte of the old record gets a letter, so anything the modify fails to overwrite is
  // visible in the blank checks below.
  for (size_t i = 0; i < old.size(); ++i) old.data()[i] = static_cast<char>('a' + i % 26);
  old.put(p::IDENTIFICACION, "0000000888");
  put_record(kProfessionals, rec::ARCHIVO_PROFESIONALES, old.bytes());

  // Items up to 12 and no weekday field: everything else blank, CITAS "000".
  std::vector<std::string> items = full_items("0000000888");
  // Eleven entries are items 2 to 12, up to ESTADO. The items after that are absent, not empty,
  // and this matters for RANGO: absent it stays blank, while an empty item is stored as "00", as
  // the number cases below show. CITAS becomes "000" either way.
  items.resize(11);
  expect_done(edit("8", items));
  std::string r = professional("0000000888");
  ASSERT_EQ(r.size(), 2576u);
  Record got(rec::ARCHIVO_PROFESIONALES);
  got.assign(r);
  EXPECT_EQ(got.str(p::DESCRIP), fit("NOMBRE DEL FORMULARIO", 50));
  EXPECT_EQ(got.str(p::ESTADO), "1");
  EXPECT_EQ(got.str(p::CITAS), "000");
  EXPECT_EQ(got.str(p::RANGO), "  ");
  for (const Field& f : {p::DIV2, p::OPERADOR_ASIGNA, p::TABLA, p::FECHAINI, p::OPER, p::FECHA, p::esp(6), p::esp(10)})
    EXPECT_TRUE(is_blank(got.get(f))) << f.name;
  EXPECT_EQ(r.substr(576), std::string(2000, ' '));
  // Bytes 107 and 526 are checked by position, so they are covered even where no field in the list
  // above reaches them.
  EXPECT_EQ(r.substr(107, 1), " ");
  EXPECT_EQ(r.substr(526, 1), " ");

  // Weekday fields present fill their days; absent ones are blank.
  expect_done(edit("8", full_items("0000000888"), {{"martes", "02|0700|1300|10"}}));
  got.assign(professional("0000000888"));
  // One shift fills 12 of the day's 48 characters, which have room for four shifts; the other 36
  // must be blank.
  EXPECT_EQ(got.str(p::day(2)), fit("020700130010", 48));
  EXPECT_TRUE(is_blank(got.get(p::day(1))));
  EXPECT_EQ(got.str(p::CITAS), "024");
}

// One case: the three items as sent, then the text that each stored field must hold.
struct Numbers {
  std::string citas, rango, item9;
  const char* want_citas;
  const char* want_rango;
  const char* want_branch;  // SUCURSAL and ciud_sucu, 7 characters
};

TEST_F(ProfessionalEdit, NumberItemsAndTheBranchItem) {
  // Numbers lose digits on the left and text loses characters on the right. "1234" is stored as
  // "234" and "123" as "23", but the branch item "03110019" keeps its first seven, "0311001". A
  // short number gets zeros in front, a short branch gets blanks behind.
  const Numbers cases[] = {{"5", "7", "01", "005", "07", "01     "},
                           {"1234", "", "0211001", "234", "00", "0211001"},
                           {"", "123", "03110019", "000", "23", "0311001"}};
  int n = 0;
  for (const Numbers& c : cases) {
    std::string key = "000000010" + std::to_string(n++);
    std::vector<std::string> items = full_items(key);
    items[7] = c.item9;
    items[29] = c.citas;
    items[32] = c.rango;
    // Each case creates its own key, 0000000100 to 0000000102, so no case meets the duplicate
    // refusal of the one before.
    expect_done(edit("7", items));
    Record got(rec::ARCHIVO_PROFESIONALES);
    got.assign(professional(key));
    EXPECT_EQ(got.str(p::CITAS), c.want_citas) << c.citas;
    EXPECT_EQ(got.str(p::RANGO), c.want_rango) << c.rango;
    EXPECT_EQ(got.str(p::SUCURSAL_CIUDAD), c.want_branch) << c.item9;
  }
}

TEST_F(ProfessionalEdit, AThirdPartyGivesItsNameWithBlankRunsFolded) {
  // The length is given because the name holds NUL bytes, and a plain literal would end at the
  // first of them.
  put_third_party(52123457, std::string("  DIAZ*  ROJAS\0\0 PILAR", 23));
  std::vector<std::string> items = full_items("0052123457");
  items[1] = "NOMBRE QUE NO SE USA";
  expect_done(edit("7", items));
  Record got(rec::ARCHIVO_PROFESIONALES);
  got.assign(professional("0052123457"));
  // The two leading blanks fold to one, and the NUL bytes with the blank after them also count as
  // a single run. The star becomes a blank only after the folding, so it stands beside the folded
  // pair and two blanks remain after DIAZ.
  EXPECT_EQ(got.str(p::DESCRIP), fit(" DIAZ  ROJAS PILAR ", 50));
  // The demo's third party: three blanks and two blanks folded to one each.
  expect_done(edit("7", full_items("0052123456")));
  got.assign(professional("0052123456"));
  EXPECT_EQ(got.str(p::DESCRIP), fit("MARTINEZ LOPEZ CAROLINA ", 50));
  // Not a third party: the name of item 3 stays.
  expect_done(edit("7", full_items()));
  got.assign(professional("0000000777"));
  EXPECT_EQ(got.str(p::DESCRIP), fit("NOMBRE DEL FORMULARIO", 50));
}

TEST_F(ProfessionalEdit, DeleteAndTheRefusalsOfAnAbsentKey) {
  // A modify of an absent key must not create it, which the lookup after the two refusals
  // confirms. A delete needs no item beyond the key.
  expect_refused(edit("8", full_items("0000000555")), "REGISTRO NO EXISTE");
  expect_refused(edit("9", {"0000000555"}), "REGISTRO NO EXISTE");
  EXPECT_EQ(professional("0000000555"), "");
  expect_done(edit("7", full_items("0000000555")));
  expect_done(edit("9", {"0000000555"}));
  EXPECT_EQ(professional("0000000555"), "");
  // The demo's professional goes too; its neighbours stay.
  expect_done(edit("9", {"0000000123"}));
  EXPECT_EQ(professional("0000000123"), "");
  EXPECT_NE(professional("0079555444"), "");
}

TEST_F(ProfessionalEdit, AnotherActionCodeCreatesAndMeetsTheDuplicateKey) {
  expect_done(edit("0", full_items("0000000444")));
  EXPECT_NE(professional("0000000444"), "");
  // Action 7 finds an existing key itself and answers "REGISTRO YA EXISTE". Any other code that
  // creates, here 0 and then 1, runs into the file's own duplicate status 22 and answers with the
  // path.
  ErrorPage dup = edit("1", full_items("0000000444"));
  EXPECT_EQ(dup.statuscode, "22");
  EXPECT_EQ(dup.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHPROF.DAT");
  EXPECT_EQ(dup.programa_id, "professional-record-edit");
}

TEST_F(ProfessionalEdit, MissingConfigurationAndSession) {
  remove_file(kUsunet);
  ErrorPage p1 = edit("7", full_items());
  EXPECT_EQ(p1.statuscode, "KQ-2");
  EXPECT_EQ(p1.datosrecibidos, "Falta configurar usuario");
  EXPECT_EQ(p1.programa_id, "professional-record-edit");
  // The missing configuration is created with one record during the refused request. The
  // professional from that request must not be stored.
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u);
  EXPECT_EQ(professional("0000000777"), "");
  ErrorPage p2 = error_page(post("professional-record-edit", {{"datosh", "999999999999999XXXXXXXXXXXXXX|" + kCompany}}).body);
  EXPECT_EQ(p2.statuscode, "KQ-2");
  EXPECT_EQ(p2.datosrecibidos, "UM");
}

// ---- professional-edit-old-build -------------------------------------------------------

// Items 2 to 40 of the oldest request.
std::vector<std::string> old_items(std::string key) {
  std::vector<std::string> v{key, "REG-9"};
  for (const char* c : {"A", "B", "C", "D", "E", "F", "G"}) v.push_back(c);
  for (const char* e : {"001", "002", "003", "004", "005"}) v.push_back(e);
  for (const char* x : {"20", "OPE1", "OPE2", "OPE3", "7", "23651501001", "024", "D2", "NO SE GUARDA",
                        "TAMPOCO", "N", "X", "S", "1", "02", "1", "2", "010", "B", "N", "D", "OPE4", "OPE5",
                        "DETALLE ANTIGUO", "01"})
    v.push_back(x);
  return v;
}

class ProfessionalOldBuild : public DemoTest {
 protected:
  // The answer record: the status, "|" and a 30-character text (the page
  // drops its trailing blanks).
  static std::string edit(std::string_view action, const std::vector<std::string>& items) {
    // Company PRIMERA sends the edit to the file that old() reads. The answer is a plain text line
    // and not an error page, so callers compare strings such as "00|REGISTRO CREADO".
    std::string d = kSession + "|PRIMERA|01|" + std::string(action);
    for (const std::string& i : items) d += "|" + i;
    return body_line(call("professional-edit-old-build", d));
  }
  static std::string old(std::string_view key) { return stored(kOldProfessionals, rec::ARCHIVO_PROFESIONALES_2928, key); }
};

TEST_F(ProfessionalOldBuild, CreateFillsTheWorkRecordAndTheScheduleFromTheTextFile) {
  EXPECT_EQ(edit("7", old_items("0052123456")), "00|REGISTRO CREADO");
  std::string r = old("0052123456");
  ASSERT_EQ(r.size(), 2928u);
  Record want(rec::ARCHIVO_PROFESIONALES_2928);
  want.clear();
  want.put(o::IDENTIFICACION, "0052123456");
  // The name can only come from the third party with the same number, as the request has none.
  want.put(o::DESCRIP, "MARTINEZ LOPEZ CAROLINA");
  want.put(o::REGISTRO, "REG-9");
  for (int i = 1; i <= 7; ++i) want.put(o::cl(i), std::string(1, static_cast<char>('A' + i - 1)));
  for (int j = 1; j <= 5; ++j) want.put(o::esp(j), "00" + std::to_string(j));
  want.put(o::INTMIN, "20");
  want.put(o::OPERAUT, "OPE1");
  want.put(o::OPERCIRU, "OPE2");
  want.put(o::OPEROTR, "OPE3");
  // The single digit "7" is stored in two places with a zero in front; the other items of this
  // request already have the width of their fields or are text.
  want.put(o::RANGO, "07");
  want.put(o::CTARET, "23651501001");
  want.put(o::CITAS, "024");
  want.put(o::DIV2, "D2");
  for (auto [f, v] : {std::pair{o::SOBREAGEN, "N"}, {o::DATO_ASOCI, "X"}, {o::FORMAGEN, "S"}, {o::ESTADO, "1"},
                      {o::DIVISION, "02"}, {o::ATIENDE, "1"}, {o::CONTRATO, "2"}, {o::PORCENT, "010"},
                      {o::DATO_BIRAD, "B"}, {o::DATO_NORM, "N"}, {o::DATO_DVD, "D"}, {o::OPERAUT4, "OPE4"},
                      {o::OPERAUT5, "OPE5"}, {o::DETALLE, "DETALLE ANTIGUO"}, {o::SUCURSAL, "01"}})
    want.put(f, v);
  // The demo's schedule file: two days of two shifts, a third of one.
  for (int d = 1; d <= 2; ++d) {
    // Start and end of both shifts are stored together, 0700 to 1100 and 1300 to 1700, and each
    // shift's interval has a field of its own.
    want.put(o::horas(d), "0700110013001700");
    want.put(o::intervalo1(d), "20");
    want.put(o::intervalo2(d), "30");
  }
  want.put(o::horas(3), "08001200");
  want.put(o::intervalo1(3), "15");
  // Without a second shift the day's remaining hours are blank but the second interval is "00", so
  // the two cases must not be treated alike.
  want.put(o::intervalo2(3), "00");
  EXPECT_EQ(r, std::string(want.bytes()));
  EXPECT_EQ(r.substr(928), std::string(2000, ' '));

  // A modify: no third party gives a blank name.
  EXPECT_EQ(edit("8", old_items("0000000123")), "00|REGISTRO MODIFICADO");
  std::string m = old("0000000123");
  // The name occupies bytes 10 to 39 and the register starts at 40. A blank name with "REG-9"
  // right behind it shows that the record was written even though no third party was found.
  EXPECT_EQ(m.substr(10, 30), std::string(30, ' '));
  EXPECT_EQ(m.substr(40, 5), "REG-9");
}

TEST_F(ProfessionalOldBuild, RefusalsAndNoDelete) {
  const std::string before = old("0000000123");
  ASSERT_NE(before, "");
  const std::string error = "99|ERROR";  // a 30-character text; the page drops its blanks
  EXPECT_EQ(edit("7", old_items("0000000123")), error);
  // Action 9 is refused for a stored key as well as for an absent one, so this build cannot
  // delete, and the record must be unchanged afterwards.
  EXPECT_EQ(edit("9", old_items("0000000123")), error);
  EXPECT_EQ(edit("8", old_items("0000000321")), error);
  EXPECT_EQ(edit("9", old_items("0000000321")), error);
  EXPECT_EQ(old("0000000123"), before);
  EXPECT_EQ(old("0000000321"), "");
}

TEST_F(ProfessionalOldBuild, AMissingScheduleFileIsAnsweredAndNothingIsWritten) {
  // The schedule is needed before the record is written: without the file the create stops with
  // status 35 in front of the file's name, and no record may exist.
  remove_file(kSchedule);
  std::string answer = edit("7", old_items("0000000321"));
  EXPECT_EQ(answer.substr(0, 3), "35|") << answer;
  EXPECT_NE(answer.find("DATOS-TABLA-HVQ203-" + kSession + ".TXT"), std::string::npos) << answer;
  EXPECT_EQ(old("0000000321"), "");
}

TEST_F(ProfessionalOldBuild, TheScheduleFileStopsAtABlankLine) {
  // The demo's own schedule has to go first, because put adds the lines one by one and the test
  // needs these three to be the whole file.
  remove_file(kSchedule);
  demo::Writer w;
  for (const char* line : {"01|0600|1000|10|01|1100|1500|10", "", "02|0800|1200|15|02|1400|1800|20"})
    w.put(kSchedule, rec::DATOS_TABLA_HVQ203, line);
  ASSERT_TRUE(w.ok);
  EXPECT_EQ(edit("7", old_items("0000000321")), "00|REGISTRO CREADO");
  Record got(rec::ARCHIVO_PROFESIONALES_2928);
  got.assign(old("0000000321"));
  // One line holds both shifts of a day: 0600 to 1000 and 1100 to 1500. Reading stops at the blank
  // line, so nothing of the line behind it reaches day 2.
  EXPECT_EQ(got.str(o::horas(1)), "0600100011001500");
  EXPECT_TRUE(is_blank(got.get(o::horas(2))));
  EXPECT_TRUE(is_blank(got.get(o::intervalo2(2))));
}

// ---- professional-list ---------------------------------------------------------------

class ProfessionalList : public DemoTest {
 protected:
  static Response list(std::string_view code) {
    return call("professional-list", datosh({kSession, kCompany, "\\CONTROL\\", code}));
  }
  // The lines joined, read as JSON.
  static json entry(const Response& r) {
    std::string joined;
    for (const std::string& l : lines_of(r.body)) joined += l;
    // The module breaks the element over several lines, so they are joined before parsing. The
    // page is in Latin-1 and the JSON parser accepts only UTF-8, hence the conversion; expected
    // values with accented letters are written as UTF-8 for the same reason.
    json j = json::parse(latin1_to_utf8(joined));
    EXPECT_EQ(j["PERSATI"].size(), 1u);
    return j["PERSATI"][0];
  }
  static void put_professional(const Record& r) { put_record(kProfessionals, rec::ARCHIVO_PROFESIONALES, r.bytes()); }
  // Tests that need special values start from the demo's record, change a few fields and write it
  // back under the same key, so all the other answers stay known.
  static Record demo_professional() {
    Record r(rec::ARCHIVO_PROFESIONALES);
    r.assign(professional("0000000123"));
    return r;
  }
};

TEST_F(ProfessionalList, AFoundProfessionalInElevenLines) {
  Response r = list("0000000123");
  ASSERT_EQ(r.status, 200);
  std::vector<std::string> lines = lines_of(r.body);
  // One opening line, two for the professional's own fields, seven for the days and one that
  // closes everything.
  ASSERT_EQ(lines.size(), 11u) << r.body;
  EXPECT_EQ(lines[0], "{\"PERSATI\":[");
  // The element is cut after the last pair that ends within 1024 characters.
  EXPECT_EQ(lines[1].size(), 1015u);
  EXPECT_EQ(lines[1].rfind("\"OPEROTR\":\""), 998u);
  EXPECT_EQ(lines[1].back(), ',');
  EXPECT_EQ(lines[2].substr(0, 11), "\"OPERAUT4\":");
  EXPECT_EQ(lines[2].substr(lines[2].size() - 10), ",\"TABLA\":[");
  EXPECT_EQ(lines[2].size(), 293u);
  // Each day but the last ends in a comma, so the line for Sunday is one character shorter.
  for (int d = 3; d <= 9; ++d) EXPECT_EQ(lines[d].size(), d < 9 ? 293u : 292u) << d;
  EXPECT_EQ(lines[10], "]}]}");
  EXPECT_EQ(lines[3].substr(0, 42), "{\"SUCURSAL1\":\"01\",\"HORAING1\":\"0800\",\"HORAR");

  json e = entry(r);
  // Leading zeros of the identification are answered as blanks, and the width stays ten.
  EXPECT_EQ(s(e["IDENTIFICACION"]), "       123");
  EXPECT_EQ(s(e["DESCRIP"]), fit("GOMEZ PEREZ JUAN CARLOS", 50));
  EXPECT_EQ(s(e["MAYORRET"]), "2365");
  EXPECT_EQ(s(e["CTARET"]), "23651501001");
  EXPECT_EQ(s(e["NOMCTA"]), fit("RETENCION HONORARIOS", 30));
  EXPECT_EQ(s(e["DESCDIV"]), fit("CONSULTA EXTERNA", 20));
  EXPECT_EQ(s(e["DESCSUC"]), fit("SEDE PRINCIPAL", 20));
  EXPECT_EQ(s(e["ESP1"]), "001");
  EXPECT_EQ(s(e["DESCESP1"]), fit("MEDICINA GENERAL", 70));
  EXPECT_EQ(s(e["DESCESP2"]), fit("PEDIATRIA", 70));
  EXPECT_EQ(s(e["ESP4"]), "   ");
  EXPECT_EQ(s(e["DESCESP4"]), std::string(70, ' '));
  EXPECT_EQ(s(e["OPERAUT"]), "ADMI");
  EXPECT_EQ(s(e["OPEROTR"]), "XXXX");
  EXPECT_EQ(s(e["INTMIN"]), "20");
  EXPECT_EQ(s(e["CITAS"]), "024");
  EXPECT_EQ(s(e["FORMAGEN"]), "N");
  EXPECT_EQ(s(e["PORCENT"]), "010");
  EXPECT_EQ(s(e["DATO_DVD"]), " ");  // the company is no data-flag client
  ASSERT_EQ(e["TABLA"].size(), 7u);
  EXPECT_EQ(s(e["TABLA"][0]["HORAING2"]), "1400");
  EXPECT_EQ(s(e["TABLA"][0]["SUCURSAL2"]), "02");
  EXPECT_EQ(s(e["TABLA"][5]["HORAING1"]), "0800");
  EXPECT_EQ(s(e["TABLA"][6]["HORAING1"]), "    ");  // Sunday starts at "0000": blank
  EXPECT_EQ(s(e["TABLA"][6]["INTMINTAB1"]), "  ");

}

TEST_F(ProfessionalList, AnUnknownProfessionalIsAnsweredFromAnEmptyRecord) {
  for (const char* code : {"0000000999", "999"}) {
    json e = entry(list(code));
    // The code is not aligned to the right first. "999" stays at the left of its ten places, the
    // blanks behind it remain, and only the last place is answered as "0". The ten-digit form
    // gives "       999" instead.
    EXPECT_EQ(s(e["IDENTIFICACION"]), std::string(code) == "999" ? "999      0" : "       999");
    EXPECT_EQ(s(e["DESCRIP"]), std::string(50, ' '));
    EXPECT_EQ(s(e["CONTRATO"]), "0");
    EXPECT_EQ(s(e["PORCENT"]), "000");
    EXPECT_EQ(s(e["CITAS"]), "000");
    EXPECT_EQ(s(e["RANGO"]), "00");
    EXPECT_EQ(s(e["FECHAINI"]), "00000000");
    EXPECT_EQ(s(e["HORAFIN"]), "0000");
    for (const char* k : {"OPERAUT", "OPERCIRU", "OPEROTR", "OPERAUT4", "OPERAUT5"}) EXPECT_EQ(s(e[k]), "XXXX");
    EXPECT_EQ(s(e["FORMAGEN"]), "N");
    EXPECT_EQ(s(e["NOMCTA"]), std::string(30, ' '));
    EXPECT_EQ(s(e["DESCSUC"]), std::string(20, ' '));
    for (int d = 0; d < 7; ++d) EXPECT_EQ(s(e["TABLA"][d]["HORAING1"]), "    ");
  }
  EXPECT_EQ(s(entry(list("0000000000"))["IDENTIFICACION"]), std::string(10, ' '));
}

TEST_F(ProfessionalList, LettersInEitherEncodingReachThePageAsLatin1) {
  Record r = demo_professional();
  // The literals are split after \x91 and \x1F because a hex escape takes in all hex digits that
  // follow it: the A of PEÑA and the F of FIN would otherwise become part of the escape.
  r.put(p::DESCRIP, "MU\xA5OZ PE\xC3\x91" "A JOS\xC3\x89");    // CP850 Ñ, UTF-8 Ñ and É
  r.put(p::DETALLE, "CL\xC3\x8DNICA\xC2 \x1F" "FIN");          // UTF-8 Í in line 2, strays
  put_professional(r);
  Response resp = list("0000000123");
  // No 0xC3 byte may be left, since it would mean that a UTF-8 letter reached the page in its
  // two-byte form.
  EXPECT_EQ(resp.body.find('\xC3'), std::string::npos);
  std::vector<std::string> lines = lines_of(resp.body);
  ASSERT_EQ(lines.size(), 11u);
  // Line 2 is shorter by the two-byte letters; the cut is still after a pair.
  EXPECT_EQ(lines[1].back(), ',');
  EXPECT_EQ(lines[2].substr(0, 11), "\"OPERAUT4\":");
  json e = entry(resp);
  // The stored name takes 17 bytes, two letters having two bytes each, which leaves 50 - 17 = 33
  // blanks. Converting the letters does not add blanks to make up for it, so this value has 48
  // characters, not 50.
  EXPECT_EQ(s(e["DESCRIP"]), std::string("MU\xC3\x91OZ PE\xC3\x91" "A JOS\xC3\x89") + std::string(33, ' '));
  // The lone 0xC2 and the control byte 0x1F each become a blank, and with the real blank between
  // them there are three before FIN.
  EXPECT_EQ(s(e["DETALLE"]).substr(0, 14), "CL\xC3\x8DNICA   FIN");
  EXPECT_EQ(s(e["OPERAUT4"]), "XXXX");
  EXPECT_EQ(s(e["OPERAUT5"]), "XXXX");
}

TEST_F(ProfessionalList, OperatorFieldsFormagenAndStoredSpecialBytes) {
  Record r = demo_professional();
  // A quote followed by blanks is answered like an operator with no value, as "XXXX". In operator
  // fields a star becomes an X, so "A*B*" gives "AXBX"; in other fields such as DETALLE and
  // SUCURSAL1 it stays a star.
  r.put(p::OPERAUT, "\"   ");
  r.put(p::OPERCIRU, "A*B*");
  r.put(p::OPEROTR, "****");
  // Only a capital S would count, so the lower-case letter is answered as "N".
  r.put(p::FORMAGEN, "s");
  r.put(p::DETALLE, "A*B\\C\"D");
  r.put(p::sucursal(1, 1), "*1");
  put_professional(r);
  json e = entry(list("0000000123"));
  EXPECT_EQ(s(e["OPERAUT"]), "XXXX");
  EXPECT_EQ(s(e["OPERCIRU"]), "AXBX");
  EXPECT_EQ(s(e["OPEROTR"]), "XXXX");
  EXPECT_EQ(s(e["FORMAGEN"]), "N");
  EXPECT_EQ(s(e["DETALLE"]), fit("A*B/C D", 30));  // the shared value rule
  EXPECT_EQ(s(e["TABLA"][0]["SUCURSAL1"]), "*1");
}

TEST_F(ProfessionalList, TheCompanyTypeChoosesTheMajorAccount) {
  // Company types 4 and 6 answer account 2436 and a blank type answers 2365. The loop rewrites the
  // company's first record each time, so each request sees the type set just before it.
  for (auto [type, want] : {std::pair{"4", "2436"}, std::pair{"6", "2436"}, std::pair{" ", "2365"}}) {
    Record c(rec::ARCHIVO_USUARIOS);
    c.assign(records_of(kCompanyFile, rec::ARCHIVO_USUARIOS).at(0));
    c.put(rec::usuarios::TIPO_EMPRESA, type);
    put_record(kCompanyFile, rec::ARCHIVO_USUARIOS, c.bytes());
    EXPECT_EQ(s(entry(list("0000000123"))["MAYORRET"]), want) << type;
  }
}

TEST_F(ProfessionalList, AMissingFileIsAnsweredThoughNothingIsReadFromIt) {
  remove_file(kThirdParties);
  ErrorPage e = error_page(list("0000000123").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHTER.DAT");
  EXPECT_EQ(e.programa_id, "professional-list");
  // The third-party file is still missing here, yet the answer is about the configuration: it is
  // checked before the data files are opened.
  remove_file(kUsunet);
  e = error_page(list("0000000123").body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuario");
  EXPECT_EQ(e.programa_id, "professional-list");
}

class ProfessionalListClients : public ProfessionalList {
 public:
  static void SetUpTestSuite() {
    // Company 900123456 stands in both lists, the first time behind a comma and a blank, so the
    // test also covers that blanks in the list are ignored. The third setting replaces the major
    // account 2365 that the plain demo answers.
    start_demo({.settings = {{"data-flag-clients", "800111222, 900123456"},
                             {"full-schedule-clients", "900123456"},
                             {"withholding-major-account", "2368"}}});
  }
};

TEST_F(ProfessionalListClients, DataFlagsAndTheFullScheduleForTheListedCompanies) {
  Record r = demo_professional();
  r.put(p::DATO_DVD, "1");
  r.put(p::DATO_BIRAD, "2");
  r.put(p::DATO_NORM, "3");
  r.put(p::DATO_ASOCI, "4");
  r.put(p::horaing(2, 1), "0000");  // Tuesday's first shift at "0000", its second set
  put_professional(r);
  json e = entry(list("0000000123"));
  EXPECT_EQ(s(e["DATO_DVD"]) + s(e["DATO_BIRAD"]) + s(e["DATO_NORM"]) + s(e["DATO_ASOCI"]), "1234");
  EXPECT_EQ(s(e["MAYORRET"]), "2368");
  // For a company on the full-schedule list the day is answered as stored, so the second shift at
  // 1400 is seen despite the first one at "0000". The next test makes the same change without the
  // setting and gets the whole day blank.
  EXPECT_EQ(s(e["TABLA"][1]["HORAING1"]), "0000");
  EXPECT_EQ(s(e["TABLA"][1]["HORAING2"]), "1400");
  EXPECT_EQ(s(e["TABLA"][6]["HORAING1"]), "0000");
  EXPECT_EQ(s(e["TABLA"][6]["INTMINTAB4"]), "00");
}

TEST_F(ProfessionalList, AFirstShiftAtZeroBlanksTheWholeDay) {
  Record r = demo_professional();
  r.put(p::horaing(2, 1), "0000");
  put_professional(r);
  json e = entry(list("0000000123"));
  for (const char* k : {"SUCURSAL1", "HORAING1", "HORARET1", "SUCURSAL2", "HORAING2", "INTMINTAB4"})
    EXPECT_TRUE(is_blank(s(e["TABLA"][1][k]))) << k;
  // Only the day whose first shift starts at "0000" is blanked; the one after it must be
  // untouched.
  EXPECT_EQ(s(e["TABLA"][2]["HORAING2"]), "1400");
}

// ---- professional-record-view ----------------------------------------------------------

std::vector<std::string> fields_of(const std::string& record) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (true) {
    size_t bar = record.find('|', pos);
    out.push_back(record.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos));
    if (bar == std::string::npos) break;
    pos = bar + 1;
  }
  return out;
}

class ProfessionalView : public DemoTest {
 protected:
  // The answer record (the page drops its trailing blanks).
  static std::string view(std::string_view code) {
    std::string a = body_line(call("professional-record-view", datosh({kSession, kCompany, "01", "XXXX", code})));
    // Padding back to 664 restores the blanks that the page dropped, but it would also cut a
    // longer answer unnoticed. This check on the raw length has to come first.
    EXPECT_LE(a.size(), 664u) << a;
    return fit(a, 664);
  }
};

TEST_F(ProfessionalView, AFoundProfessionalIn664Characters) {
  std::string a = view("0000000123");
  ASSERT_EQ(a.size(), 664u) << a;
  std::vector<std::string> f = fields_of(a);
  ASSERT_EQ(f.size(), 50u);
  EXPECT_EQ(f[0], "00");
  EXPECT_EQ(f[1], fit("GOMEZ PEREZ JUAN CARLOS", 50));
  EXPECT_EQ(f[2], fit("MEDICINA GENERAL Y PEDIATRIA", 30));
  EXPECT_EQ(f[3], fit("RM-4471", 10));
  EXPECT_EQ(f[4] + f[5] + f[6] + f[7], "11010" "1");
  EXPECT_EQ(f[8], "2365");  // the account's first four characters, named by "2365" + 7 blanks + "4"
  EXPECT_EQ(f[9], fit("RETENCION EN LA FUENTE", 30));
  EXPECT_EQ(f[10] + "|" + f[11], "02|" + fit("CONSULTA EXTERNA", 20));
  EXPECT_EQ(f[12] + "|" + f[13], "01|" + fit("SEDE PRINCIPAL", 20));
  EXPECT_EQ(f[21] + "|" + f[22], "001|" + fit("MEDICINA GENERAL", 70));
  EXPECT_EQ(f[25], "   ");
  EXPECT_EQ(f[31] + f[32] + f[33], "ADMICIRUXXXX");
  EXPECT_EQ(f[36] + "|" + f[37] + "|" + f[38], "20|024|N");
  EXPECT_EQ(f[40] + f[41], "ADMI20240115");
  EXPECT_EQ(a.substr(663), " ");
}

TEST_F(ProfessionalView, AnUnknownProfessionalAndTheNumberRule) {
  std::string a = view("0000000999");
  ASSERT_EQ(a.size(), 664u);
  std::vector<std::string> f = fields_of(a);
  EXPECT_EQ(f[0], "01");
  EXPECT_EQ(f[1], std::string(50, ' '));
  for (int i = 31; i <= 35; ++i) EXPECT_EQ(f[i], "XXXX") << i;
  // A blank number is answered with a zero in its last place and blanks before it, two places for
  // the interval and three for CITAS.
  EXPECT_EQ(f[36], " 0");
  EXPECT_EQ(f[37], "  0");
  EXPECT_EQ(f[38], "N");
  EXPECT_EQ(f[9], std::string(30, ' '));

  Record r(rec::ARCHIVO_PROFESIONALES);
  r.assign(professional("0000000123"));
  r.put(p::OPERAUT, "*A*B");
  r.put(p::OPERCIRU, "****");
  // The same rule applied to "3 ": only the blank last place turns into 0, so the answer further
  // down is "30", not " 3".
  r.put(p::INTMIN, "3 ");
  r.put(p::DIVISION, "77");  // no such division
  // A bar inside a value is passed on as it is and would add a field to the split. For this answer
  // the checks therefore go by character position: the detail starts at 54, after the status with
  // its bar (3) and the name with its bar (51).
  r.put(p::DETALLE, "CON|BARRA");
  put_record(kProfessionals, rec::ARCHIVO_PROFESIONALES, r.bytes());
  a = view("0000000123");
  ASSERT_EQ(a.size(), 664u);
  EXPECT_EQ(a.substr(579, 9), "XAXB|XXXX");
  EXPECT_EQ(a.substr(604, 2), "30");
  // An unknown division keeps its code, and only its name is blank.
  EXPECT_EQ(a.substr(142, 23), "77|" + std::string(20, ' '));
  EXPECT_EQ(a.substr(54, 9), "CON|BARRA");
}

TEST_F(ProfessionalView, AMissingConfigurationIsCreatedWithADot) {
  remove_file(kUsunet);
  ErrorPage e = error_page(call("professional-record-view", datosh({kSession, kCompany, "01", "XXXX", "123"})).body);
  // This module's page for the missing configuration has its own status and program texts, unlike
  // the "KQ-2" of the edit and the list, so the cases cannot share a helper.
  EXPECT_EQ(e.statuscode, "Vali");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuario");
  EXPECT_EQ(e.programa_id, "Kq");
  std::vector<std::string> config = records_of(kUsunet, rec::ARCHIVO_USUNET);
  ASSERT_EQ(config.size(), 1u);
  EXPECT_EQ(config[0].substr(0, 3), "0. ");
}

TEST_F(ProfessionalView, AMissingSpecialtyFileIsAnswered) {
  remove_file(demo::Writer::data(rec::ARCHIVO_ESPECIALIDAD.default_name));
  ErrorPage e = error_page(call("professional-record-view", datosh({kSession, kCompany, "01", "XXXX", "123"})).body);
  EXPECT_EQ(e.statuscode, "35");
  // Path and program name are compared exactly as this module answers them; both differ from what
  // the specialty tests expect for the same file and from the name of the module called.
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS//PROG/DATOS/KQ-ARCHESP.DAT");
  EXPECT_EQ(e.programa_id, "professional-record-old");
}

// ---- professional-brief-view -----------------------------------------------------------

class ProfessionalBrief : public DemoTest {
 protected:
  static std::string brief(std::string_view code) {
    std::string a = body_line(call("professional-brief-view", datosh({kSession, kCompany, "01", code, "XXXX"})));
    // As in the longer view, the raw length is checked before the padding, which could otherwise
    // hide an answer of more than 193 characters.
    EXPECT_LE(a.size(), 193u) << a;
    return fit(a, 193);
  }
};

TEST_F(ProfessionalBrief, TheCodeAsANumberAndThe45Fields) {
  std::string a = brief("123");
  ASSERT_EQ(a.size(), 193u) << a;
  // All three forms must give the same answer, because the code is brought to ten digits first:
  // "123" gets zeros in front and "990000000123" loses its first two digits.
  EXPECT_EQ(brief("0000000123"), a);
  EXPECT_EQ(brief("990000000123"), a);  // twelve digits: the last ten
  std::vector<std::string> f = fields_of(a);
  ASSERT_EQ(f.size(), 45u);
  EXPECT_EQ(f[0], "00");
  EXPECT_EQ(f[1], fit("GOMEZ PEREZ JUAN CARLOS", 50));
  EXPECT_EQ(f[2] + f[3] + f[4], "1N1");
  EXPECT_EQ(f[5] + f[6] + f[7], "ADMICIRU    ");
  EXPECT_EQ(f[10], "N");
  EXPECT_EQ(f[11] + f[12] + f[13], "001002   ");
  // Only the hours of the start and end times are answered, so a day with its bars takes 12
  // characters. Monday starts at 107, Saturday at 107 + 5 x 12 = 167, and after Sunday's block at
  // 179 the interval is at 191, the last two characters.
  EXPECT_EQ(a.substr(107, 11), "08|12|14|18");
  EXPECT_EQ(a.substr(167, 11), "08|12|00|00");  // Saturday: one shift
  EXPECT_EQ(a.substr(191), "20");
}

TEST_F(ProfessionalBrief, NotFoundAndAMissingFile) {
  std::string a = brief("");
  ASSERT_EQ(a.size(), 193u);
  EXPECT_EQ(a.substr(0, 3), "01|");
  EXPECT_TRUE(is_blank(a.substr(3, 50)));
  // Even when nothing is found the record keeps its shape: 44 bars for the same 45 fields.
  EXPECT_EQ(std::count(a.begin(), a.end(), '|'), 44);
  remove_file(kProfessionals);
  ErrorPage e = error_page(call("professional-brief-view", datosh({kSession, kCompany, "01", "123"})).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHPROF.DAT");
  // The page gives a fixed program name here that is not the module's own, so callers cannot use
  // it to tell which module they asked.
  EXPECT_EQ(e.programa_id, "professional-code-lookup-legacy");
}

}  // namespace
}  // namespace ips::test
