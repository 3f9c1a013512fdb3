// The professionals of the demographic screens over HTTP on the demo root:
// professional-roster (list and single modes, hidden professionals,
// timetable kinds, KQ-LETTER on real CP850 and UTF-8 bytes) and the older
// page set's professional-record-old (found, not found, its masters, a
// register of the current record length).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/files/record_file.h"
#include "records/archivo-division.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-maestros.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-sucur.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/catalogue_list_support.h"
#include "tests/e2e/demo_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace p = rec::profesionales;
namespace q = rec::profesionales_3598;

// Both halves of these tests write this one path, the roster tests with the current record layout
// and the professional-record-old tests with the 3598 layout. The two programs expect different
// record lengths, so each test must lay the register in its own layout before it asks.
const std::string kRegister = demo::Writer::company("\\CONTROL\\KQ-ARCHPROF.DAT");
// The same path as professional-roster gives it in an error answer, with every backslash turned
// into a slash. The older program answers the path with its backslashes kept, so its tests compare
// against another form.
const std::string kRegisterText = "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHPROF.DAT";

// ---- professional-roster ----------------------------------------------------------

struct Professional {
  // At most ten digits: the expected object right-aligns the code in ten characters, and a longer
  // one would make the padding count wrap around.
  long long code;
  std::string name;
  // "1" is listed. "2" keeps the professional out of the list, but single mode still answers it.
  std::string state = "1";
  std::string kind = "N";              // "S": a variable timetable
  // The position is the day, so a day without a start needs an empty entry to keep the later ones
  // in place. Six entries at most matter, as the answer stops at Saturday.
  std::vector<std::string> starts = {};  // first-shift start of Monday, Tuesday ...
  // Up to ten codes of three characters, which is what the object has room for.
  std::vector<std::string> specialties = {};
};

// Builds the register record for one test professional. The registry and detail texts are derived
// from the code (12345 gives "RM-12345" and "DETALLE 12345") and the operators are constants, so
// the expected object can be worked out from the same struct without reading the record back. A
// change to a constant here needs the same change in the object builder.
std::string professional(const Professional& x) {
  Record r(rec::ARCHIVO_PROFESIONALES);
  r.initialize();
  r.set(p::IDENTIFICACION, x.code);
  r.put(p::DESCRIP, x.name);
  r.put(p::REGISTRO, "RM-" + std::to_string(x.code));
  r.put(p::ESTADO, x.state);
  r.put(p::FORMAGEN, x.kind);
  r.put(p::ATIENDE, "2");
  r.put(p::DETALLE, "DETALLE " + std::to_string(x.code));
  r.put(p::OPERAUT, "OP1 ");
  r.put(p::OPERCIRU, "OP2*");
  r.put(p::OPEROTR, "");
  r.put(p::OPERAUT4, "OP4 ");
  r.put(p::OPERAUT5, "OP5 ");
  // The struct counts days from 0 and the record from 1, so starts[0] goes to day 1, shift 1. Days
  // past the end of the vector keep what initialize() left, and the tests expect those to show as
  // "X ".
  for (size_t d = 0; d < x.starts.size(); ++d) r.put(p::horaing(static_cast<int>(d + 1), 1), x.starts[d]);
  for (size_t n = 0; n < x.specialties.size(); ++n) r.put(p::esp(static_cast<int>(n + 1)), x.specialties[n]);
  return std::string(r.bytes());
}

// The 602-character object, laid out piece by piece as the front end reads it.
std::string object(const Professional& x, char separator, const std::vector<std::string>& days,
                   std::string name = "") {
  // The override is for a name whose answered bytes differ from the stored ones, as in the
  // character conversion test. Otherwise the stored name is expected unchanged.
  if (name.empty()) name = x.name;
  std::string code = std::to_string(x.code);
  // The code is right-aligned with blanks, not zeros: 12345 becomes five blanks and "12345". The
  // blanks after the colons of ESTADO and DIV lie outside the quotes, so JSON ignores them, but
  // they count towards the 602 characters.
  std::string o = "{\"NOMBRE\":\"" + fit(name, 50) + "\",\"IDENTIFICACION\":\"" + std::string(10 - code.size(), ' ') +
                  code + "\",\"SUCURSAL\":\"" + std::string(10, ' ') + "\",\"ESTADO\":  \"" + x.state +
                  "\",\"DIV\":     \"  \",\"DESCRIPCION\":\"" + fit("DETALLE " + code, 30) + "\",\"REG_MEDICO\":\"" +
                  fit("RM-" + code, 10) + "\",\"ATIENDE_PROF\":\"2\",\"OPERAUTPROF\":\"OP1 \",\"OPERAUTCIRUPROF\":\"OP2*" +
                  "\",\"OPERAUTOTROPROF\":\"    \",\"OPERAUT4PROF\":\"OP4 \",\"OPERAUT5PROF\":\"OP5 \",\"HORARIO\":\"" +
                  (x.kind == "S" ? "HORARIO VARIABLE" : std::string(16, ' ')) + "\"";
  const char* keys[6] = {"LU", "MA", "MI", "JU", "VI", "SA"};
  for (int d = 0; d < 6; ++d) o += std::string(",\"") + keys[d] + "\":\"" + days[static_cast<size_t>(d)] + "\"";
  o += ",\"TAB_ESPEC\":[ ";
  // Ten entries are laid out whatever the professional has, and unused ones carry three blanks.
  // The tenth is followed by a blank in place of the comma, so the width stays the same and the
  // array stays valid JSON.
  for (size_t n = 0; n < 10; ++n)
    o += "{\"COD\":\"" + fit(n < x.specialties.size() ? x.specialties[n] : "", 3) + "\"}" + (n < 9 ? "," : " ");
  // The separator is the last of the 602 characters: a comma when another object follows in the
  // list, a blank for the last one listed or for single mode.
  return o + "]} " + separator;
}
// The six days as they show when no hour is given: no start on file, a start in hour 00, or a
// variable timetable.
const std::vector<std::string> kNoHours(6, "X ");

// Requests go out as a form in which paso and codigo are fields of their own beside datosh. With
// both left empty the answer is the whole list.
class ProfessionalRoster : public DemoTest {
 protected:
  static Response roster(std::string paso = "", std::string codigo = "") {
    return post("professional-roster",
                {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "XYZ"})}, {"paso", paso}, {"codigo", codigo}});
  }
};

TEST_F(ProfessionalRoster, TheObjectIs602CharactersAndJson) {
  // The starts cover the plain cases: "0800" gives "08", "1430" gives "14", and both "0000" and an
  // empty start give "X ".
  Professional x{12345, "GOMEZ PEREZ JUAN", "1", "N", {"0800", "1430", "0000", "", "0700", "2200"},
                 {"001", "350"}};
  write_records(kRegister, rec::ARCHIVO_PROFESIONALES, {professional(x)});
  Response r = roster("1", "12345");
  std::vector<std::string> lines = lines_of(r.body);
  const std::string expected = object(x, ' ', {"08", "14", "X ", "X ", "07", "22"});
  // The width is checked on the untrimmed text, since the line comparison below drops the trailing
  // blanks and would not notice a change there.
  ASSERT_EQ(expected.size(), 602u);
  EXPECT_EQ(lines, std::vector<std::string>{std::string(rtrim(expected))});
  json j = parse(r);
  EXPECT_EQ(j["IDENTIFICACION"], "     12345");
  EXPECT_EQ(j["SUCURSAL"], std::string(10, ' '));
  EXPECT_EQ(j["TAB_ESPEC"].size(), 10u);
  EXPECT_EQ(j["TAB_ESPEC"][1]["COD"], "350");
  EXPECT_EQ(j["TAB_ESPEC"][9]["COD"], "   ");
}

TEST_F(ProfessionalRoster, ListLeavesOutTheHiddenAndTheLastListedClosesIt) {
  // a, b and c rely on the default state "1" and kind "N". The other two are hidden for different
  // reasons: one by its state "2", the other by the "*" that opens its name although its state is
  // "1".
  const Professional a{7, "SIETE"}, b{3, "TRES"}, c{12, "DOCE"}, hidden_state{20, "VEINTE", "2"},
      hidden_name{30, "*TREINTA"};
  struct Case {
    const char* what;
    std::vector<Professional> on_file;
    std::vector<std::string> lines;
    size_t listed;
  };
  // In the third case the records are written as 7, 3, 12, 20, 30 and must come back as 3, 7, 12.
  // The hidden 20 and 30 follow the last listed one, so 12 must still get the blank and the
  // closing "]}" and not a comma, although more records come after it.
  const std::vector<Case> cases = {
      {"empty", {}, {"{\"ARCHPROF\":[", "]}"}, 0},
      {"only hidden", {hidden_state, hidden_name}, {"{\"ARCHPROF\":[", "]}"}, 0},
      {"code order, the hidden one last",
       {a, b, c, hidden_state, hidden_name},
       {"{\"ARCHPROF\":[", object(b, ',', kNoHours), object(a, ',', kNoHours), object(c, ' ', kNoHours) + "]}"},
       3},
      {"one", {hidden_name, a}, {"{\"ARCHPROF\":[", object(a, ' ', kNoHours) + "]}"}, 1},
  };
  for (const Case& k : cases) {
    std::vector<std::string> records;
    for (const Professional& x : k.on_file) records.push_back(professional(x));
    // The first case leaves a register that exists but has no records, which answers an empty
    // list. A missing register is an error instead, as the failure test shows.
    write_records(kRegister, rec::ARCHIVO_PROFESIONALES, records);
    Response r = roster();
    EXPECT_EQ(lines_of(r.body), k.lines) << k.what;
    EXPECT_EQ(parse(r)["ARCHPROF"].size(), k.listed) << k.what;
    // A second request answers the same lines.
    EXPECT_EQ(roster().body, r.body) << k.what;
  }
}

TEST_F(ProfessionalRoster, ModesByPasoAndCodigo) {
  // Code 12 is hidden twice over, by state and by name, so it is absent from the list and shows up
  // only when single mode was really taken.
  const Professional hidden{12, "*OCULTO", "2"}, other{5, "CINCO"};
  write_records(kRegister, rec::ARCHIVO_PROFESIONALES, {professional(hidden), professional(other)});
  // Taken once as the reference: the requests below whose paso does not select single mode must
  // give this very body, even though they send a code.
  const std::string list_body = roster().body;
  struct Case {
    const char* paso;
    const char* codigo;
    std::string line;  // "" the list
  };
  // The answer for an unknown code has the same shape as a real one, with a fixed name and state
  // "N". It is built from the normal object and then blanked piece by piece.
  const Professional missing{77, "Personal no atiende", "N", " "};
  std::string none = object(missing, ' ', kNoHours);
  // The object of a code not on file carries no detail, registry or operators.
  for (const char* piece : {"DETALLE 77", "RM-77", "OP1 ", "OP2*", "OP4 ", "OP5 "})
    none.replace(none.find(piece), std::string_view(piece).size(), std::string(std::string_view(piece).size(), ' '));
  // Seventeen characters are swapped for seventeen, the key with its opening quote and the value
  // "2" turned to a blank, so the object keeps its width.
  none.replace(none.find("\"ATIENDE_PROF\":\"2"), 17, "\"ATIENDE_PROF\":\" ");
  const std::vector<Case> cases = {
      {"1", "12", object(hidden, ' ', kNoHours)},         // single mode leaves nobody out
      {"1", " 12.9 ", object(hidden, ' ', kNoHours)},     // the whole part of the number
      {"1", "0000000012", object(hidden, ' ', kNoHours)},
      {"1", "77", none},
      {"01", "12", ""}, {"2", "12", ""}, {"", "12", ""}, {"1X", "12", ""},
  };
  for (const Case& c : cases) {
    // Only paso equal to "1" gives single mode; "01" and "1X" fall back to the list. The code is
    // read as a number, so " 12.9 " and "0000000012" both reach professional 12.
    Response r = roster(c.paso, c.codigo);
    if (c.line.empty()) {
      EXPECT_EQ(r.body, list_body) << c.paso;
    } else {
      EXPECT_EQ(lines_of(r.body), std::vector<std::string>{std::string(rtrim(c.line))}) << c.paso << " " << c.codigo;
      EXPECT_TRUE(parse(r).is_object());
    }
  }
}

TEST_F(ProfessionalRoster, TimetableKinds) {
  // The hour alone decides: "0930" shows "09", while "0015" shows "X " like "0000", because its
  // hour is 00 even though its minutes are not.
  const Professional fixed{1, "FIJO", "1", "N", {"0800", "0000", "    ", "0930", "1", "0015"}};
  // All six starts are filled in to prove that kind "S" hides them: the days show "X " and HORARIO
  // carries the text instead.
  const Professional variable{2, "VARIABLE", "1", "S", {"0800", "0900", "1000", "1100", "1200", "1300"}};
  // A kind other than "S" is shown like a fixed timetable, so the "06" of Monday appears.
  const Professional other_kind{3, "OTRO", "1", "X", {"0600"}};
  write_records(kRegister, rec::ARCHIVO_PROFESIONALES,
                {professional(fixed), professional(variable), professional(other_kind)});
  std::vector<std::string> lines = lines_of(roster().body);
  ASSERT_EQ(lines.size(), 4u);
  // "1" in Friday's start is "1   ": its hour reads 10.
  EXPECT_EQ(lines[1], object(fixed, ',', {"08", "X ", "X ", "09", "1 ", "X "}));
  EXPECT_EQ(lines[2], object(variable, ',', kNoHours));
  EXPECT_EQ(lines[3], object(other_kind, ' ', {"06", "X ", "X ", "X ", "X ", "X "}) + "]}");
}

TEST_F(ProfessionalRoster, EveryLineThroughTheValueRuleAndKqLetter) {
  // The literal is split after \xB1 because a hex escape takes in every hex digit that follows,
  // and the "A" would become part of it. The name mixes CP850 bytes (A5, A1) with UTF-8 pairs (C3
  // B1, C2 BA) in one field.
  Professional x{9, "MU\xA5OZ CARDE\xC3\xB1" "A \"EL\" \\ \xC2\xBA \xA1"};
  write_records(kRegister, rec::ARCHIVO_PROFESIONALES, {professional(x)});
  Response r = roster("1", "9");
  // CP850 bytes become Latin-1, the UTF-8 pair one byte (the line one
  // shorter), the quote a blank, the backslash "/", C2 a blank.
  std::string expected = object(x, ' ', kNoHours, "MU\xD1OZ CARDE\xF1" "A  EL  /  \xBA \xED");
  const size_t at = expected.find("\",\"IDENTIFICACION");
  // The name fills 50 bytes on file, and the pair C3 B1 comes out as the single byte F1, leaving
  // 49. The byte removed is the last padding blank of the name, just before its closing quote. The
  // pair C2 BA does not shorten it, as C2 becomes a blank.
  expected.erase(at - 1, 1);
  EXPECT_EQ(lines_of(r.body), std::vector<std::string>{std::string(rtrim(expected))});
  EXPECT_EQ(parse(r)["NOMBRE"], latin1_to_utf8(fit("MU\xD1OZ CARDE\xF1" "A  EL  /  \xBA \xED", 49)));
}

// Each step leaves the earlier damage in place, so the error answered also shows the order of the
// checks: the configuration before KQ-ARCHUSU.DAT, and that file before the register.
TEST_F(ProfessionalRoster, Failures) {
  expect_error_page(post("professional-roster", {{"datosh", datosh({kUnknownSession, kCompany})}}), "KQ-2", "UM",
                    kUnknownSession);
  remove_file(kRegister);
  for (const char* paso : {"", "1"})
    expect_only_error(roster(paso, "1"), "35", kRegisterText, "professional-roster");
  remove_file(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"));
  expect_error_page(roster(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT", "professional-roster");
  set_config("", 1);
  expect_error_page(roster(), "KQ-2", "Falta configurar usuario", "professional-roster");
  remove_file(kUsunet);
  expect_error_page(roster(), "KQ-2", "Falta configurar usuario", "professional-roster");
  // Here a missing configuration stays missing, unlike professional-record-old, which creates the
  // file on the first request.
  EXPECT_FALSE(files::file_exists(kUsunet));
}

// ---- professional-record-old --------------------------------------------------------

const std::string kAccounts = demo::Writer::company("\\CONTROL\\KQ-ARCHMAE.DAT");
const std::string kDivisions = demo::Writer::company("\\CONTROL\\KQ-DIVIS.DAT");
// Branches and specialties lie outside the company directory, while accounts and divisions lie
// inside it. A test with another company therefore has to write its own accounts and divisions but
// can use these two as they are.
const std::string kBranches = demo::Writer::data("PROG\\DATOS\\KQ-SUCUR.DAT");
const std::string kSpecialties = demo::Writer::data("PROG\\DATOS\\KQ-ARCHESP.DAT");

// A professional of the older register; `fill` sets its fields.
std::string older(std::string_view code, const std::vector<std::pair<Field, std::string>>& values) {
  // The fields are put after initialize() and in the order given, so a field that is not named
  // keeps its initial content and a field named twice ends with the last value.
  Record r(rec::ARCHIVO_PROFESIONALES_3598);
  r.initialize();
  r.put(q::IDENTIFICACION, code);
  for (const auto& [f, v] : values) r.put(f, v);
  return std::string(r.bytes());
}

// The key has twelve characters: the account, blanks, and a last character that tells records of
// one account apart. "2365       4" and "2365       1" differ in that alone, and the program must
// answer the name of the first.
std::string account(std::string_view key, std::string_view name) {
  Record r(rec::ARCHIVO_MAESTROS);
  r.put(rec::maestros::LLAVE, key);
  r.put(rec::maestros::NOMBRE, name);
  return std::string(r.bytes());
}

std::string answer_of(const std::vector<std::string>& fields) {
  std::string a = fields.at(0);
  for (size_t i = 1; i < fields.size(); ++i) a += "|" + fields[i];
  // The full width is checked before trimming, so a field of the wrong size in an expected answer
  // is reported here and not as a puzzling difference later. The list must have at least one
  // field, or at(0) throws.
  EXPECT_EQ(a.size(), 655u);
  return std::string(rtrim(a));
}

class ProfessionalRecordOld : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // Laid again before each test, because some tests remove a master or replace the register.
    lay_files();
  }
  // The older register and its masters.
  static void lay_files() {
    // The path may still hold a register of the current layout, which the older program answers
    // with "39", so it is removed before the 3598 records are written.
    remove_file(kRegister);
    // The first record sets up one case per rule: specialty "999" has no master, the third code is
    // blank and the fifth is not given, the operators include a blank one and some with "*", and
    // the last digit of CITAS carries a sign ("01E"). The second record points at masters that do
    // not exist.
    write_records(kRegister, rec::ARCHIVO_PROFESIONALES_3598,
                  {older("0000000123",
                         {{q::DESCRIP, "GOMEZ PEREZ JUAN"}, {q::REGISTRO, "RM-123"}, {q::cl(1), "A"}, {q::cl(7), "G"},
                          {q::esp(1), "001"}, {q::esp(2), "999"}, {q::esp(3), "   "}, {q::esp(4), "020"},
                          {q::OPERAUT, "    "}, {q::OPERCIRU, "*   "}, {q::OPEROTR, "A*B*"}, {q::OPERAUT4, "OP4 "},
                          {q::CTARET, "2365"}, {q::CITAS, "01E"}, {q::INTMIN, "2 "}, {q::FECHAINI, "20240101"},
                          {q::HORAINI, "0800"}, {q::FECHAFIN, "20241231"}, {q::HORAFIN, "1800"}, {q::SOBREAGEN, "S"},
                          {q::DATO_ASOCI, "Z"}, {q::FORMAGEN, "S"}, {q::ESTADO, "1"}, {q::DIVISION, "01"},
                          {q::ATIENDE, "2"}, {q::CONTRATO, "3"}, {q::PORCENT, "045"}, {q::DATO_BIRAD, "B"},
                          {q::DATO_NORM, "N"}, {q::DATO_DVD, "D"}, {q::DETALLE, "CONSULTA EXTERNA"},
                          {q::OPER, "ADMI"}, {q::FECHA, "20240315"}, {q::SUCURSAL_CIUDAD, "BO11001"}}),
                   older("0000000456", {{q::DESCRIP, "SIN MAESTROS"}, {q::CTARET, "9999"}, {q::DIVISION, "77"},
                                        {q::SUCURSAL_CIUDAD, "ZZ"}, {q::FORMAGEN, "X"}})});
    write_records(kAccounts, rec::ARCHIVO_MAESTROS,
                  {account("2365       4", "RETENCION EN LA FUENTE"), account("2365       1", "OTRA CUENTA")});
    write_records(kDivisions, rec::ARCHIVO_DIVISION, {"01CONSULTA EXTERNA"});
    write_records(kBranches, rec::ARCHIVO_SUCUR, {"BOSEDE BOGOTA"});
    write_records(kSpecialties, rec::ARCHIVO_ESPECIALIDAD,
                  {"001MEDICINA GENERAL", "020PEDIATRIA", "   SIN CODIGO"});
  }
  static Response view(std::string_view code) {
    return call("professional-record-old", datosh({kSession, kCompany, "01", "XXXX", code}));
  }
};

TEST_F(ProfessionalRecordOld, FoundWithItsMasters) {
  // Several fields are not answered as stored. In the operators a "*" becomes "X" and a blank
  // operator becomes "XXXX", so "A*B*" gives "AXBX". The signed "01E" gives "015", and the
  // interval "2 " gives "20". Of the branch field "BO11001" the first two characters are the code
  // looked up.
  const std::string expected = answer_of(
      {"00", fit("GOMEZ PEREZ JUAN", 30), "0000000123", fit("CONSULTA EXTERNA", 30), fit("RM-123", 10), "2", "3",
       "045", "1", "2365", fit("RETENCION EN LA FUENTE", 30), "01", fit("CONSULTA EXTERNA", 20), "BO",
       fit("SEDE BOGOTA", 20), "A", " ", " ", " ", " ", " ", "G", "001", fit("MEDICINA GENERAL", 70), "999",
       std::string(70, ' '), "   ", fit("SIN CODIGO", 70), "020", fit("PEDIATRIA", 70), "   ", fit("SIN CODIGO", 70),
       "XXXX", "X   ", "AXBX", "OP4 ", "XXXX", "20", "015", "S", "S", "ADMI", "20240315", "20240101", "0800",
       "20241231", "1800", "D", "B", "N", "Z"});
  Response r = view("0000000123");
  EXPECT_EQ(body_line(r), expected);
  // More than 1000 characters of "datosh": the code still found.
  EXPECT_EQ(body_line(call("professional-record-old",
                           datosh({kSession, kCompany, "01", "XXXX", "0000000123", std::string(1200, 'X')}))),
            expected);
}

TEST_F(ProfessionalRecordOld, ACompanyDirectoryOfThirtyCharactersKeepsItsFileNamesWhole) {
  // "\\DEMO\DATOS\", 30 characters and "\CONTROL\KQ-ARCHPROF.DAT": 67
  // characters, past the 60 the names once had.
  const std::string dir = "EMPRESA-DE-NOMBRE-MUY-LARGO-30";
  ASSERT_EQ(dir.size(), 30u);
  const std::string root = "\\\\DEMO\\DATOS\\" + dir;
  // Register, accounts and divisions are written under the new directory with names that differ
  // from those of the demo company, so an answer taken from the wrong directory would show. The
  // branch and specialty files are still those of SetUp.
  write_records(root + "\\CONTROL\\KQ-ARCHPROF.DAT", rec::ARCHIVO_PROFESIONALES_3598,
                {older("0000000321", {{q::DESCRIP, "DE LA OTRA EMPRESA"}, {q::CTARET, "2365"}, {q::DIVISION, "01"}})});
  write_records(root + "\\CONTROL\\KQ-ARCHMAE.DAT", rec::ARCHIVO_MAESTROS, {account("2365       4", "CUENTA LARGA")});
  write_records(root + "\\CONTROL\\KQ-DIVIS.DAT", rec::ARCHIVO_DIVISION, {"01DIVISION LARGA"});
  std::string a = body_line(call("professional-record-old", datosh({kSession, dir, "01", "XXXX", "0000000321"})));
  ASSERT_GE(a.size(), 157u) << a;
  EXPECT_EQ(a.substr(0, 34), "00|" + fit("DE LA OTRA EMPRESA", 30) + "|");
  // Offset 97 is the start of the account: the nine fields before it take 3, 31, 11, 31, 11, 2, 2,
  // 4 and 2 characters with their bars. The account, its name, the division and its name then take
  // 5 + 31 + 3 + 21 = 60.
  EXPECT_EQ(a.substr(97, 60), "2365|" + fit("CUENTA LARGA", 30) + "|01|" + fit("DIVISION LARGA", 20) + "|");
}

TEST_F(ProfessionalRecordOld, MastersNotOnFileGiveBlankNamesAndTheAgendaFormN) {
  std::string a = body_line(view("0000000456"));
  ASSERT_GE(a.size(), 181u);
  EXPECT_EQ(a.substr(0, 45), "00|" + fit("SIN MAESTROS", 30) + "|0000000456|");
  // The codes are still answered as stored and just the names are blank: a master record that is
  // not found is no error, unlike a master file that is missing.
  EXPECT_EQ(a.substr(97, 84),
            "9999|" + std::string(30, ' ') + "|77|" + std::string(20, ' ') + "|ZZ|" + std::string(20, ' ') + "|");
  // Offset 602 is the agenda form. The record holds "X", which comes out as "N"; the "S" of the
  // other professional is kept.
  EXPECT_EQ(a.substr(602, 1), "N");
  // The five blank specialty codes find the blank-code specialty.
  EXPECT_EQ(a.substr(195, 75), "   |" + fit("SIN CODIGO", 70) + "|");
}

TEST_F(ProfessionalRecordOld, NotFoundAnswersBlanksWithTheCodeAndReadsNoMaster) {
  struct Case {
    const char* sent;
    const char* code;
  };
  // A short code is padded to ten characters and its last one read as a digit, so "123" becomes
  // "123", six blanks and "0". That is the code echoed in the answer.
  for (const Case& c : {Case{"0000000999", "0000000999"}, Case{"123", "123      0"}}) {
    std::vector<std::string> fields = {"01", std::string(30, ' '), c.code, std::string(30, ' '), std::string(10, ' '),
                                       " ", " ", "   ", " ", "    ", std::string(30, ' '), "  ",
                                       std::string(20, ' '), "  ", std::string(20, ' ')};
    for (int i = 0; i < 7; ++i) fields.push_back(" ");
    // No specialty is looked up: the blank-code specialty is not answered.
    for (int j = 0; j < 5; ++j) {
      fields.push_back("   ");
      fields.push_back(std::string(70, ' '));
    }
    // The operators are filled in even without a record: blank ones become "XXXX" here as they do
    // for a professional that is found.
    for (int k = 0; k < 5; ++k) fields.push_back("XXXX");
    // The interval and appointments with their last digit unsigned, the
    // agenda form "N", the rest blank.
    const std::vector<std::string> rest = {" 0", "  0", "N", " ", "    ", std::string(8, ' '), std::string(8, ' '),
                                           "    ", std::string(8, ' '), "    ", " ", " ", " ", " "};
    fields.insert(fields.end(), rest.begin(), rest.end());
    EXPECT_EQ(body_line(view(c.sent)), answer_of(fields)) << c.sent;
  }
  // An answer after a found one shows nothing of it.
  view("0000000123");
  EXPECT_EQ(body_line(view("0000000999")).substr(0, 45), "01|" + std::string(30, ' ') + "|0000000999|");
}

TEST_F(ProfessionalRecordOld, Failures) {
  // A register of the current record length: the runtime's "39", through
  // the tax page with its backslashes as they are.
  write_records(kRegister, rec::ARCHIVO_PROFESIONALES, {});
  // The register was written without any records, so the "39" comes from the file itself and not
  // from the contents of a record.
  ErrorPage e = error_page(view("0000000123").body);
  EXPECT_EQ(e.statuscode, "39");
  EXPECT_EQ(e.datosrecibidos, "\\\\DEMO\\DATOS\\EMPRESA\\CONTROL\\KQ-ARCHPROF.DAT");
  EXPECT_EQ(e.programa_id, "professional-record-old");
  // Each master missing is its own error.
  for (const std::string* f : {&kAccounts, &kDivisions, &kBranches, &kSpecialties}) {
    // Puts back the master removed in the round before, and in the first round also the older
    // register in place of the mismatched one. Without it the earlier error would hide the one
    // being tested. Professional 123 has a code for each of the four masters, so all of them are
    // needed.
    lay_files();
    remove_file(*f);
    e = error_page(view("0000000123").body);
    EXPECT_EQ(e.statuscode, "35") << *f;
    EXPECT_EQ(e.datosrecibidos, *f);
  }
  e = error_page(call("professional-record-old", datosh({kUnknownSession, kCompany, "01", "XXXX", "1"})).body);
  // This page cuts the status to two characters, and the session takes the place of the file name.
  // The roster answers "KQ-2" for the same failure.
  EXPECT_EQ(e.statuscode, "KQ");
  EXPECT_EQ(e.datosrecibidos, kUnknownSession);
  EXPECT_EQ(e.programa_id, "Sesion no valida!");
}

TEST_F(ProfessionalRecordOld, AMissingConfigurationIsMadeWithItsDot) {
  remove_file(kUsunet);
  // The first request fails but leaves a new configuration file behind, and that is why the second
  // request further down gets a different error.
  ErrorPage e = error_page(view("0000000123").body);
  EXPECT_EQ(e.statuscode, "Va");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuario");
  EXPECT_EQ(e.programa_id, "Kq");
  std::vector<std::string> made = records_of(kUsunet, rec::ARCHIVO_USUNET);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].substr(0, 61), "0." + std::string(59, ' '));
  // The next request passes the configuration test: its server item is
  // blank now, so the register is looked for under "\\\".
  e = error_page(view("0000000123").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.programa_id, "professional-record-old");
}

}  // namespace
}  // namespace ips::test
