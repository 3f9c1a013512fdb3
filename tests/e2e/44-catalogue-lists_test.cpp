// The shared and company catalogues of the demographic screens over HTTP on
// the demo root: occupation-list, specialty-record, specialty-list,
// rips-country-list and patient-class-list.  Each list is checked empty,
// with one entry and with many, byte for byte and parsed as JSON, with the
// characters the JSON value rule and KQ-LETTER change.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/files/record_file.h"
#include "records/archivo-clasipaci.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-paises-rips.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/catalogue_list_support.h"
#include "tests/e2e/demo_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {

using nlohmann::json;

// Five modules are tested through one fixture, each with a helper for the stored record and one
// for the expected JSON. The flow is to replace the catalogue file, call the module, compare the
// lines of the body and then count the parsed elements. The modules differ in how they close a
// list, which bytes they change and how they answer a missing configuration, so their expected
// strings are kept apart. The failure tests go from lighter to heavier damage and usually remove
// the web configuration last.
const std::string kOccupations = demo::Writer::data(rec::ARCHIVO_OCUPACIONES.default_name);
const std::string kSpecialties = demo::Writer::data(rec::ARCHIVO_ESPECIALIDAD.default_name);
const std::string kCountries = demo::Writer::data(rec::ARCHIVO_PAISES_RIPS.default_name);
// The patient classes lie in the company folder and the other three catalogues in the shared data
// folder, which is why only the classes can change with the company item of the request.
const std::string kClasses = demo::Writer::company(rec::ARCHIVO_CLASIPACI.default_name);

// A record of `length` bytes: the pieces one after the other, then blanks.
std::string raw(size_t length, std::initializer_list<std::string> pieces) {
  // The helpers below pass a length 2000 bytes beyond their named items, for example 2124 for an
  // occupation of 4 and 120, and that rest is blank.
  std::string r;
  for (const std::string& p : pieces) r += p;
  return fit(r, length);
}

// Adds nothing to DemoTest; it gives the tests of all five modules one name.
class CatalogueLists : public DemoTest {};

// ---- occupation-list --------------------------------------------------------------

std::string occupation(std::string_view code, std::string_view name) { return raw(2124, {fit(code, 4), fit(name, 120)}); }
// This module puts a blank after each colon, unlike the other objects in these tests. The width is
// a parameter because a name with a UTF-8 pair comes out one byte shorter.
std::string occupation_line(std::string_view code, std::string_view name, size_t width = 120) {
  return "{\"CODOCU\": \"" + fit(code, 4) + "\",\"NOMBREOCU\": \"" + fit(name, width) + "\"}";
}

TEST_F(CatalogueLists, OccupationsEmptyOneAndMany) {
  // The blank object closes each list, full or empty, and carries " ]}" on its own line.
  const std::string closing = occupation_line("", "") + " ]}";
  struct Case {
    const char* what;
    std::vector<std::string> records;
    std::vector<std::string> lines;
  };
  // The many case is laid out of order and expected by code: blanks, then digits, then letters. A
  // name with a star is listed here, two equal names both stay, and so does the record with a
  // blank code.
  const std::vector<Case> cases = {
      {"empty", {}, {"{\"OCUPACIONES\":[", closing}},
      {"one", {occupation("0021", "MEDICOS")}, {"{\"OCUPACIONES\":[", occupation_line("0021", "MEDICOS") + ",", closing}},
      {"many: code order, nothing left out",
       {occupation("9000", "*ZAPATERO"), occupation("0010", "ALBANIL"), occupation("0005", "ALBANIL"),
        occupation("    ", ""), occupation("AB12", "OTRO")},
       {"{\"OCUPACIONES\":[", occupation_line("    ", "") + ",", occupation_line("0005", "ALBANIL") + ",",
        occupation_line("0010", "ALBANIL") + ",", occupation_line("9000", "*ZAPATERO") + ",",
        occupation_line("AB12", "OTRO") + ",", closing}},
  };
  for (const Case& c : cases) {
    write_records(kOccupations, rec::ARCHIVO_OCUPACIONES, c.records);
    Response r = call("occupation-list", datosh({kSession, kCompany, "\\CONTROL\\"}));
    EXPECT_EQ(lines_of(r.body), c.lines) << c.what;
    json j = parse(r);
    // One more than the stored records, for the closing blank object.
    ASSERT_EQ(j["OCUPACIONES"].size(), c.records.size() + 1) << c.what;
    EXPECT_EQ(j["OCUPACIONES"].back()["NOMBREOCU"], std::string(120, ' '));
  }
}

TEST_F(CatalogueLists, OccupationNamesThroughTheValueRuleAndKqLetter) {
  // Literals are split after some escapes because a following "A" would be taken as another hex
  // digit. The NUL is added as a std::string, since inside the plain literal it would end the
  // text.
  write_records(kOccupations, rec::ARCHIVO_OCUPACIONES,
                {occupation("0001", "C\xC3\xA1RDENAS"), occupation("0002", "ENFERMER\xA1" "A \xA5" "ANDU"),
                 occupation("0003", "COMILLA \" Y BARRA \\ Y NUL " + std::string(1, '\0')),
                 occupation("0004", "GRADO \xC2\xBA")});
  // Two items beyond those of the other calls are sent and must not disturb the answer.
  Response r = call("occupation-list", datosh({kSession, kCompany, "\\CONTROL\\", "MAS", "ITEMS"}));
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 6u) << r.body;
  // The UTF-8 pair gives one byte: the line is one shorter.
  EXPECT_EQ(lines[1], occupation_line("0001", "C\xE1RDENAS", 119) + ",");
  // A1 and A5 are single bytes and become the single bytes ED and D1, so the full width of 120
  // stays.
  EXPECT_EQ(lines[2], occupation_line("0002", "ENFERMER\xED" "A \xD1" "ANDU") + ",");
  EXPECT_EQ(lines[3], occupation_line("0003", "COMILLA   Y BARRA / Y NUL  ") + ",");
  // The C2 of this copy of KQ-LETTER is kept.
  EXPECT_EQ(lines[4], occupation_line("0004", "GRADO \xC2\xBA") + ",");
  // The parsed name is UTF-8, where the two changed letters take two bytes each: 120 characters
  // are 122 bytes.
  EXPECT_EQ(parse(r)["OCUPACIONES"][1]["NOMBREOCU"], fit("ENFERMER\xC3\xAD" "A \xC3\x91" "ANDU", 122));
}

TEST_F(CatalogueLists, OccupationFailures) {
  expect_error_page(call("occupation-list", datosh({kUnknownSession, kCompany})), "KQ-2", "UM", kUnknownSession);
  // Either half of the configuration is enough to refuse: a user with the number 0, or the number
  // 1 with a blank user.
  for (auto [user, number] : {std::pair{"DEMO", 0LL}, std::pair{"", 1LL}}) {
    set_config(user, number);
    expect_error_page(call("occupation-list", datosh({kSession, kCompany})), "KQ-2", "Falta configurar usuarios",
                      "occupation-list");
  }
  remove_file(kUsunet);
  expect_error_page(call("occupation-list", datosh({kSession, kCompany})), "KQ-2", "Falta configurar usuarios",
                    "occupation-list");
  // The refused request has made the file, yet the next request is refused with the same text, so
  // the file as made is not a usable configuration.
  EXPECT_TRUE(files::file_exists(kUsunet));
  expect_error_page(call("occupation-list", datosh({kSession, kCompany})), "KQ-2", "Falta configurar usuarios",
                    "occupation-list");
}

TEST_F(CatalogueLists, AMissingOccupationCatalogueIsAnsweredAtItsOpen) {
  remove_file(kOccupations);
  // No list line goes before the error.
  expect_only_error(call("occupation-list", datosh({kSession, kCompany})), "35",
                    "//DEMO/DATOS/PROG/DATOS/KQ-ARCHOCU.DAT", "occupation-list");
  // The request must not create the catalogue it failed to open.
  EXPECT_FALSE(files::file_exists(kOccupations));
  // A missing company record file is its own error.
  remove_file(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"));
  expect_error_page(call("occupation-list", datosh({kSession, kCompany})), "35",
                    "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT", "occupation-list");
}

// ---- specialty-record and specialty-list ------------------------------------------

std::string specialty(std::string_view code, std::string_view name, std::string_view cost = "") {
  // Code, name and cost fill the first 77 bytes; a cost left out is stored as blanks.
  return raw(2077, {fit(code, 3), fit(name, 70), fit(cost, 4)});
}
// The separator is added to each object, a comma or a blank. Callers that expect a line without
// the trailing blank pass the result through rtrim().
std::string specialty_object(std::string_view code, std::string_view name, std::string_view cost, char separator,
                             size_t width = 70) {
  return "{\"CODIGO\":\"" + fit(code, 3) + "\",\"NOMBRE\":\"" + fit(name, width) + "\",\"COSTO\":\"" + fit(cost, 4) +
         "\"}" + separator;
}

TEST_F(CatalogueLists, SpecialtyRecordFoundAndNotFound) {
  // "001" and "1" followed by two blanks are different keys, and the record under three blanks
  // serves the request without a code.
  write_records(kSpecialties, rec::ARCHIVO_ESPECIALIDAD,
                {specialty("001", "MEDICINA GENERAL", "C001"), specialty("1  ", "MAL CODIFICADA", "X"),
                 specialty("   ", "SIN CODIGO"), specialty("350", "COMILLA \" BARRA \\", "C350"),
                 specialty("400", "PEDIATR\xA1" "A Y CIRUG\xC3\xAD" "A", "C400")});
  struct Case {
    const char* code;
    std::string line;
  };
  // The code is used as three characters: "1" is padded and finds its own record, "00145" is cut
  // to "001". An unknown code is answered with "000" and blanks, not with an error. The name of
  // 400 is one byte shorter because its UTF-8 pair becomes one byte, while its A1 is replaced one
  // for one.
  const std::vector<Case> cases = {
      {"001", std::string(rtrim(specialty_object("001", "MEDICINA GENERAL", "C001", ' ')))},
      {"1", std::string(rtrim(specialty_object("1  ", "MAL CODIFICADA", "X", ' ')))},  // no zeros put in
      {"00145", std::string(rtrim(specialty_object("001", "MEDICINA GENERAL", "C001", ' ')))},
      {"999", std::string(rtrim(specialty_object("000", "", "", ' ')))},
      {"350", std::string(rtrim(specialty_object("350", "COMILLA   BARRA /", "C350", ' ')))},
      {"400", std::string(rtrim(specialty_object("400", "PEDIATR\xED" "A Y CIRUG\xED" "A", "C400", ' ', 69)))},
  };
  for (const Case& c : cases) {
    Response r = call("specialty-record", datosh({kSession, kCompany, "\\CONTROL\\", c.code}));
    EXPECT_EQ(lines_of(r.body), std::vector<std::string>{c.line}) << c.code;
    EXPECT_TRUE(parse(r).is_object()) << c.code;
  }
  // Only three items: the code of three blanks.
  EXPECT_EQ(body_line(call("specialty-record", datosh({kSession, kCompany, "\\CONTROL\\"}))),
            rtrim(specialty_object("   ", "SIN CODIGO", "", ' ')));
}

TEST_F(CatalogueLists, SpecialtyListEmptyOneAndMany) {
  struct Case {
    const char* what;
    std::vector<std::string> records;
    std::vector<std::string> lines;
  };
  // Here the blank object appears for an empty catalogue alone. Otherwise the last specialty has a
  // blank where the others have a comma, and "]}" follows on the same line.
  const std::vector<Case> cases = {
      {"empty", {}, {"{\"ESPECIALIDADES\":[", specialty_object("", "", "", ' ') + "]}"}},
      {"one", {specialty("010", "CARDIOLOGIA", "C010")},
       {"{\"ESPECIALIDADES\":[", specialty_object("010", "CARDIOLOGIA", "C010", ' ') + "]}"}},
      {"three in code order",
       {specialty("300", "UROLOGIA"), specialty("010", "CARDIOLOGIA", "C010"), specialty("020", "DERMA\"TO\\LOGIA")},
       {"{\"ESPECIALIDADES\":[", specialty_object("010", "CARDIOLOGIA", "C010", ','),
        specialty_object("020", "DERMA TO/LOGIA", "", ','), specialty_object("300", "UROLOGIA", "", ' ') + "]}"}},
  };
  for (const Case& c : cases) {
    write_records(kSpecialties, rec::ARCHIVO_ESPECIALIDAD, c.records);
    Response r = call("specialty-list", datosh({kSession, kCompany, "\\CONTROL\\"}));
    EXPECT_EQ(lines_of(r.body), c.lines) << c.what;
    // An empty file still gives one element, and with records there is no extra one, hence the
    // max().
    EXPECT_EQ(parse(r)["ESPECIALIDADES"].size(), std::max<size_t>(c.records.size(), 1)) << c.what;
  }
  // Two requests in a row answer the same.
  EXPECT_EQ(call("specialty-list", datosh({kSession, kCompany})).body,
            call("specialty-list", datosh({kSession, kCompany})).body);
}

TEST_F(CatalogueLists, SpecialtyLettersAndStrayBytes) {
  write_records(kSpecialties, rec::ARCHIVO_ESPECIALIDAD,
                {specialty("001", "GINECOLOG\xC3\xAD" "A \xC2\xBA \xA2"), specialty("002", "OTRA")});
  std::vector<std::string> lines = lines_of(call("specialty-list", datosh({kSession, kCompany})).body);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], specialty_object("001", "GINECOLOG\xED" "A \xC2\xBA \xF3", "", ',', 69));
}

TEST_F(CatalogueLists, SpecialtyFailures) {
  for (const char* module : {"specialty-record", "specialty-list"}) {
    expect_error_page(call(module, datosh({kUnknownSession, kCompany})), "KQ-2", "UM", kUnknownSession);
  }
  // The catalogue stays away for the rest of the test, so the configuration errors below must be
  // found before it is opened.
  remove_file(kSpecialties);
  for (const char* module : {"specialty-record", "specialty-list"}) {
    expect_only_error(call(module, datosh({kSession, kCompany, "01", "001"})), "35",
                      "//DEMO/DATOS/PROG/DATOS/KQ-ARCHESP.DAT", module);
  }
  set_config("", 1);
  for (const char* module : {"specialty-record", "specialty-list"})
    expect_error_page(call(module, datosh({kSession, kCompany})), "KQ-2", "Falta configurar usuario", module);
  remove_file(kUsunet);
  for (const char* module : {"specialty-record", "specialty-list"}) {
    expect_error_page(call(module, datosh({kSession, kCompany})), "KQ-2", "Falta configurar usuario", module);
    // Checked after each module, so the second one also meets a missing file and not one left by
    // the first.
    EXPECT_FALSE(files::file_exists(kUsunet)) << module;
  }
}

// ---- rips-country-list ------------------------------------------------------------

std::string country(std::string_view code, std::string_view name) { return raw(2033, {fit(code, 3), fit(name, 30)}); }
// Code and name have the same widths as in the record, 3 and 30.
std::string country_object(std::string_view code, std::string_view name, char separator) {
  return "{\"CODIGO\":\"" + fit(code, 3) + "\",\"DESCRIP\":\"" + fit(name, 30) + "\"}" + separator;
}

TEST_F(CatalogueLists, RipsCountriesEmptyOneAndMany) {
  const std::string closing = country_object("", "", ' ') + "]}";
  struct Case {
    const char* what;
    std::vector<std::string> records;
    std::vector<std::string> lines;
  };
  // Order follows the stored bytes and not the answered ones: a quote sorts before the digits, so
  // that country comes first although it is shown as a blank. The code with the NUL is given its
  // length of 3 and sorts between 170 and 862. The pair C3 A1 stays as two bytes here, so no width
  // changes.
  const std::vector<Case> cases = {
      {"empty", {}, {"{\"PAISESRIPS\":[", closing}},
      {"one", {country("170", "COLOMBIA")}, {"{\"PAISESRIPS\":[", country_object("170", "COLOMBIA", ','), closing}},
      {"many, stored bytes through the value rule",
       {country("862", "VENEZUELA"), country("170", "COLOMBIA"), country("\"\\*", "COMILLA \" BARRA \\ * \xC3\xA1"),
        country(std::string("2\0" "0", 3), "")},
       {"{\"PAISESRIPS\":[", country_object(" /*", "COMILLA   BARRA / * \xC3\xA1", ','),
        country_object("170", "COLOMBIA", ','), country_object("2 0", "", ','),
        country_object("862", "VENEZUELA", ','), closing}},
  };
  for (const Case& c : cases) {
    write_records(kCountries, rec::ARCHIVO_PAISES_RIPS, c.records);
    Response r = call("rips-country-list", datosh({kSession, kCompany, "\\CONTROL\\", "ABC"}));
    EXPECT_EQ(lines_of(r.body), c.lines) << c.what;
    EXPECT_EQ(parse(r)["PAISESRIPS"].size(), c.records.size() + 1) << c.what;
  }
  // The items after the session key change nothing.
  EXPECT_EQ(call("rips-country-list", kSession).body,
            call("rips-country-list", datosh({kSession, "OTRA", "X", "Y", "Z"})).body);
}

TEST_F(CatalogueLists, RipsCountryFailures) {
  remove_file(kCountries);
  expect_only_error(call("rips-country-list", datosh({kSession, kCompany})), "35",
                    "//DEMO/DATOS//PROG/DATOS/KQ-PAIRIP.DAT", "rips-country-list");
  expect_error_page(call("rips-country-list", datosh({kUnknownSession, kCompany})), "KQ-2", "UM", kUnknownSession);
  set_config("", 1);
  expect_error_page(call("rips-country-list", datosh({kSession, kCompany})), "KQ-2", "Falta configurar usuario",
                    "rips-country-list");
  // A blank user item is answered in the singular and a missing file in the plural, and the file
  // is not made.
  remove_file(kUsunet);
  expect_error_page(call("rips-country-list", datosh({kSession, kCompany})), "KQ-2", "Falta configurar usuarios",
                    "rips-country-list");
  EXPECT_FALSE(files::file_exists(kUsunet));
}

// ---- patient-class-list -----------------------------------------------------------

std::string patient_class(std::string_view code, std::string_view name) {
  // The name is stored with 40 bytes, but class_object() expects 30, so the last ten are not
  // answered.
  return raw(2042, {fit(code, 2), fit(name, 40)});
}
std::string class_object(std::string_view code, std::string_view name, char separator) {
  return "{\"COD\":\"" + fit(code, 2) + "\",\"NOMBRE\":\"" + fit(name, 30) + "\"}" + separator;
}

TEST_F(CatalogueLists, PatientClassesEmptyOneAndMany) {
  // The blank object stands alone on its line and loses its trailing blank, with "]}" on the next
  // line.
  const std::string closing(rtrim(class_object("", "", ' ')));
  struct Case {
    const char* what;
    std::vector<std::string> records;
    std::vector<std::string> lines;
  };
  // Quotes and stars become blanks, the backslash "/", and the enyes D1 and F1 become A5 and A4;
  // E1 is kept. Forty letters N must come back as thirty.
  const std::vector<Case> cases = {
      {"empty", {}, {"{\"CLASIFICACION\":[", closing, "]}"}},
      {"one", {patient_class("01", "CONTRIBUTIVO")},
       {"{\"CLASIFICACION\":[", class_object("01", "CONTRIBUTIVO", ','), closing, "]}"}},
      {"many: names cut to 30, quotes, stars, backslashes and the enye",
       {patient_class("03", std::string(40, 'N')), patient_class("01", "CON\"BU*TI \\ PEQUE\xD1O a\xF1o \xE1"),
        patient_class("02", "")},
       {"{\"CLASIFICACION\":[", class_object("01", "CON BU TI / PEQUE\xA5O a\xA4o \xE1", ','),
        class_object("02", "", ','), class_object("03", std::string(30, 'N'), ','), closing, "]}"}},
  };
  for (const Case& c : cases) {
    write_records(kClasses, rec::ARCHIVO_CLASIPACI, c.records);
    Response r = call("patient-class-list", datosh({kSession, kCompany, "01"}));
    EXPECT_EQ(lines_of(r.body), c.lines) << c.what;
    EXPECT_EQ(parse(r)["CLASIFICACION"].size(), c.records.size() + 1) << c.what;
  }
}

TEST_F(CatalogueLists, PatientClassesOfADirectoryCutTo21) {
  // These are exactly 21 characters. The request sends a longer name that begins with them, so the
  // class 09 is found only if the company item is cut at that length.
  const std::string dir21 = "EMPRESA-CON-NOMBRE-LA";
  const std::string other = "\\\\DEMO\\DATOS\\" + dir21 + "\\CONTROL\\KQ-CLASPACI.DAT";
  write_records(other, rec::ARCHIVO_CLASIPACI, {patient_class("09", "DE LA OTRA")});
  std::vector<std::string> lines =
      lines_of(call("patient-class-list", datosh({kSession, dir21 + "RGO-QUE-SE-CORTA", "01"})).body);
  // The opening, the one class, the blank object and the closing.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], class_object("09", "DE LA OTRA", ','));
}

TEST_F(CatalogueLists, PatientClassFailures) {
  remove_file(kClasses);
  expect_only_error(call("patient-class-list", datosh({kSession, kCompany})), "35",
                    "//DEMO/DATOS/EMPRESA/CONTROL/KQ-CLASPACI.DAT", "patient-class-list");
  EXPECT_FALSE(files::file_exists(kClasses));
  expect_error_page(call("patient-class-list", datosh({kUnknownSession, kCompany})), "KQ-2", "UM", kUnknownSession);
  // The classes file is still missing, so this answer shows that the user item is checked before
  // that file is opened.
  set_config("", 1);
  expect_error_page(call("patient-class-list", datosh({kSession, kCompany})), "Vali", "Falta configurar usuario",
                    "Kq");
  remove_file(kUsunet);
  // Without the configuration file this module answers a file error that names ARCHIVO-USUNET, not
  // one of the "Falta configurar" texts.
  expect_error_page(call("patient-class-list", datosh({kSession, kCompany})), "35", "ARCHIVO-USUNET",
                    "patient-class-list");
  EXPECT_FALSE(files::file_exists(kUsunet));
}

}  // namespace
}  // namespace ips::test
