// The diagnosis catalogue over HTTP on the demo root: diagnosis-code-list
// (the list of type-2 diagnoses and the single form by "codigo", the
// privileged operators, the answer-line conversion) and diagnosis-code-check
// (the category mark).  Lists are byte-compared and parsed as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-enfermedad.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {

using nlohmann::json;
using namespace std::string_literals;
namespace e = rec::enfermedad;

const std::string kCatalogue = demo::Writer::data(rec::ARCHIVO_ENFERMEDAD.default_name);
const std::string kCatalogueText = "//DEMO/DATOS/PROG/DATOS/KQ-ARCHENF.DAT";
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kUnknownSession = "999999999999999XXXXXXXXXXXXXX";

json parse(const std::string& body) { return json::parse(latin1_to_utf8(body)); }

// A diagnosis: the key (type and code), the name and its further fields.
std::string diagnosis(std::string_view key, std::string_view name, std::string_view sex = "M") {
  Record r(rec::ARCHIVO_ENFERMEDAD);
  r.initialize();
  r.put(e::LLAVE, key);
  r.put(e::NOMBRE, name);
  r.put(e::SEXO, sex);
  r.set(e::EDAD_MIN, 1);
  r.set(e::EDAD_MAX, 120);
  r.put(e::UNID_EDAD, "A");
  r.set(e::GRUPO, 1);
  r.set(e::SUBGRUPO, 2);
  r.set(e::GRUPO_MORB, 3);
  r.set(e::SUBGRUPO_MORB, 4);
  r.put(e::MARCA_1, "S");
  r.put(e::MARCA_2, "N");
  r.put(e::HUERFANA, "N");
  return std::string(r.bytes());
}

// The object line of a diagnosis laid by diagnosis(), its name as answered
// (runs of blanks already one blank) and its separator.
std::string object(std::string_view key, std::string_view name, std::string_view sex = "M",
                   std::string_view state = " ") {
  return "{\"TIPO_ENF\":\"" + std::string(key.substr(0, 1)) + "\",\"COD_ENF\":\"" + std::string(key.substr(1)) +
         "\",\"NOMBRE_ENF\":\"" + std::string(name) + "\",\"ESTADO\":\"" + std::string(state) + "\",\"SEXO_ENF\":\"" +
         std::string(sex) +
         "\",\"EDAD_MIN_ENF\":\"001\",\"EDAD_MAX_ENF\":\"120\",\"UNID_EDAD_ENF\":\"A\",\"GRUPO_ENF\":\"01\","
         "\"SUBGRUPO_ENF\":\"02\",\"COD_MORB_ENF\":\"003\",\"SUB_MORB_ENF\":\"04\",\"CONF_ENF\":\"S\","
         "\"MOV_SN_ENF\":\"N\",\"HUERFA_ENF\":\"N\"}";
}

void set_user_item(std::string_view user) {
  Record u(rec::ARCHIVO_USUNET);
  u.assign(records_of(kUsunet, rec::ARCHIVO_USUNET).at(0));
  u.put(rec::usunet::USUARIO, user);
  put_record(kUsunet, rec::ARCHIVO_USUNET, u.bytes());
}

class DiagnosisList : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"privileged-operators", "ADMI, JEFE"}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kCatalogue, rec::ARCHIVO_ENFERMEDAD,
                  {diagnosis("1A000", "OTRO SISTEMA"), diagnosis("2A009", "FIEBRE   TIFOIDEA"),
                   diagnosis("2    ", "SIN CODIGO"), diagnosis("2\0\0\0\0"s, "CODIGO NUL"),
                   diagnosis("2B001", "*RESERVADO"), diagnosis("2J069", "RINOFARINGITIS AGUDA", "F"),
                   diagnosis("3J069", "OTRO TIPO")});
  }
  static Response list(std::string_view op = "ADMI", Fields extra = {}, std::string_view type = "2",
                       const std::string& session = kSession) {
    Fields f{{"datosh", datosh({session, kCompany, "\\CONTROL\\", type, op})}};
    for (auto& x : extra) f.push_back(x);
    return post("diagnosis-code-list", f);
  }
  static Response single(std::string_view code, std::string_view op = "OTRO") {
    return list(op, {{"paso", "1"}, {"codigo", std::string(code)}});
  }
  static std::vector<std::string> codes(const Response& r) {
    std::vector<std::string> out;
    const json j = parse(r.body);
    for (const json& d : j["ENFERMEDADES"]) out.push_back(d["COD_ENF"].get<std::string>());
    return out;
  }
};

TEST_F(DiagnosisList, TypeTwoWithACodeInKeyOrderTheLastClosingTheList) {
  Response r = list("OTRO");
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 3u) << r.body;
  EXPECT_EQ(lines[0], "{\"ENFERMEDADES\":[");
  EXPECT_EQ(lines[1], object("2A009", "FIEBRE TIFOIDEA ") + ",");
  EXPECT_EQ(lines[2], object("2J069", "RINOFARINGITIS AGUDA ", "F") + " ]}");
  EXPECT_EQ(codes(r), (std::vector<std::string>{"A009", "J069"}));
  // The fourth item has no effect, and the list is the same on the next request.
  EXPECT_EQ(list("OTRO", {}, "1").body, r.body);
  EXPECT_EQ(list("OTRO").body, r.body);
}

TEST_F(DiagnosisList, PassedOverRecordsAtTheEndAndEmptyLists) {
  // A hidden diagnosis and another type after the last listed one.
  put_record(kCatalogue, rec::ARCHIVO_ENFERMEDAD, diagnosis("2Z999", "*OCULTO AL FINAL"));
  std::vector<std::string> lines = lines_of(list("OTRO").body);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], object("2J069", "RINOFARINGITIS AGUDA ", "F") + " ]}");

  for (const std::vector<std::string>& records :
       {std::vector<std::string>{}, {diagnosis("1A000", "X"), diagnosis("2    ", "Y"), diagnosis("2B001", "*Z")}}) {
    write_records(kCatalogue, rec::ARCHIVO_ENFERMEDAD, records);
    Response r = list("OTRO");
    EXPECT_EQ(lines_of(r.body), (std::vector<std::string>{"{\"ENFERMEDADES\":[", "]}"})) << r.body;
    EXPECT_TRUE(parse(r.body)["ENFERMEDADES"].empty());
  }
}

TEST_F(DiagnosisList, HiddenDiagnosesOnlyForThePrivilegedOperatorOfTheSession) {
  struct Case {
    const char* op;
    bool sees;
  } cases[] = {
      {"ADMI", true},   // listed and the session's operator
      {"JEFE", false},  // listed, but not the operator of this session
      {"OTRO", false},
      {"", false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected = {"A009", "J069"};
    if (c.sees) expected.insert(expected.begin() + 1, "B001");
    EXPECT_EQ(codes(list(c.op)), expected) << c.op;
  }
  EXPECT_NE(list("ADMI").body.find(object("2B001", "*RESERVADO ") + ","), std::string::npos);
}

TEST_F(DiagnosisList, TheAnswerLineConversion) {
  struct Case {
    const char* what;
    std::string stored, answered;
  } cases[] = {
      {"quote, apostrophe, backslash", "DOLOR \"AGUDO\" D'ESPALDA A\\B", "DOLOR AGUDO DxESPALDA A/B "},
      {"runs of blanks", "A    B     C", "A B C "},
      {"code page 850", "NI\xA4O CA\xA5ON \xB5\x90\xD6\xE0\xE9 \xA0\x82\xA1\xA2\xA3", "NI\xF1O CA\xD1ON \xC1\xC9\xCD\xD3\xDA \xE1\xE9\xED\xF3\xFA "},
      {"UTF-8", "NI\xC3\xB1O CA\xC3\x91ON \xC3\xA1RBOL", "NI\xF1O CA\xD1ON \xE1RBOL "},
      {"C2 passes, the byte after it converted alone", "A\xC2\xA0" "B", "A\xC2\xE1" "B "},
      {"NUL", "A\0B"s, "A B "},
  };
  for (const Case& c : cases) {
    write_records(kCatalogue, rec::ARCHIVO_ENFERMEDAD, {diagnosis("2K001", c.stored)});
    Response r = list("OTRO");
    std::vector<std::string> lines = lines_of(r.body);
    ASSERT_EQ(lines.size(), 2u) << c.what;
    EXPECT_EQ(lines[1], object("2K001", c.answered) + " ]}") << c.what;
    EXPECT_EQ(parse(r.body)["ENFERMEDADES"][0]["NOMBRE_ENF"], latin1_to_utf8(c.answered)) << c.what;
  }
}

TEST_F(DiagnosisList, TheSingleForm) {
  // Found: one object ending in a blank, no opening line, no "]}"; a hidden
  // diagnosis is answered to anyone.
  Response found = single("J069");
  EXPECT_EQ(lines_of(found.body), (std::vector<std::string>{object("2J069", "RINOFARINGITIS AGUDA ", "F")}));
  EXPECT_EQ(parse(found.body)["NOMBRE_ENF"], "RINOFARINGITIS AGUDA ");
  EXPECT_EQ(parse(single("B001").body)["NOMBRE_ENF"], "*RESERVADO ");
  EXPECT_EQ(parse(single("J069XYZ").body)["COD_ENF"], "J069");  // four characters

  // Not found: "*" in place of the code's first character, the other
  // members blank.
  Response missing = single("Q123");
  EXPECT_EQ(body_line(missing),
            "{\"TIPO_ENF\":\"2\",\"COD_ENF\":\"*123\",\"NOMBRE_ENF\":\"No se encontro diagnostico \",\"ESTADO\":\"*\","
            "\"SEXO_ENF\":\" \",\"EDAD_MIN_ENF\":\" \",\"EDAD_MAX_ENF\":\" \",\"UNID_EDAD_ENF\":\" \",\"GRUPO_ENF\":\" \","
            "\"SUBGRUPO_ENF\":\" \",\"COD_MORB_ENF\":\" \",\"SUB_MORB_ENF\":\" \",\"CONF_ENF\":\" \",\"MOV_SN_ENF\":\" \","
            "\"HUERFA_ENF\":\" \"}");
  EXPECT_EQ(parse(missing.body)["ESTADO"], "*");
  // A type-1 code is not found in the single form either.
  EXPECT_EQ(parse(single("A000").body)["COD_ENF"], "*000");

  // "paso" other than "1" is the list form; a single request between two
  // lists changes nothing.
  const std::string full = list("OTRO").body;
  for (const char* paso : {"", "01", "2", "11"})
    EXPECT_EQ(list("OTRO", {{"paso", paso}, {"codigo", "J069"}}).body, full) << paso;
  single("Q123");
  EXPECT_EQ(list("OTRO").body, full);
}

TEST_F(DiagnosisList, Errors) {
  expect_error_page_of(list("OTRO", {}, "2", kUnknownSession), "KQ-2", "UM", kUnknownSession);
  remove_file(kCatalogue);
  expect_error_page_of(list(), "35", kCatalogueText, "diagnosis-code-list");
  set_user_item("");
  expect_error_page_of(list(), "KQ-2", "Falta configurar usuario", "diagnosis-code-list");
  remove_file(kUsunet);
  expect_error_page_of(list(), "KQ-2", "Falta configurar usuario", "diagnosis-code-list");
  EXPECT_TRUE(records_of(kUsunet, rec::ARCHIVO_USUNET).empty());  // not created
}

// ---- diagnosis-code-check --------------------------------------------------------

class DiagnosisCheck : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kCatalogue, rec::ARCHIVO_ENFERMEDAD,
                  {diagnosis("2A01X", "SOLO X"), diagnosis("2B01X", "X Y OTRO"), diagnosis("2B011", "OTRO"),
                   diagnosis("2C010", "SIN X"), diagnosis("1C010", "TIPO 1"), diagnosis("2D02X", "SOLO X"),
                   diagnosis("2D030", "OTRA CATEGORIA")});
  }
  static Response check(std::string_view code, std::string_view second = kCompany) {
    return call("diagnosis-code-check", datosh({kSession, second, "01", code}));
  }
};

TEST_F(DiagnosisCheck, TheMarkOfACategory) {
  struct Case {
    std::string code;
    const char* mark;
  } cases[] = {
      {"2A010", "00"},  // only its "X" code
      {"2B010", "93"},  // the "X" code passed over
      {"2C010", "93"}, {"2C01X", "93"}, {"2C01 ", "93"}, {"2C019", "93"},  // the fourth character plays no part
      {"1C015", "93"}, {"3C010", "00"},                                    // the type counts
      {"2D020", "00"},                                                     // the next category is not looked at
      {"2E010", "00"}, {"2Z999", "00"}, {"2c010", "00"}, {" 2C01", "00"},  // no such keys
      {"", "00"},
  };
  for (const Case& c : cases) {
    Response r = check(c.code);
    EXPECT_EQ(body_line(r), std::string("00|") + c.mark) << c.code;
  }
  // Only the first 100 characters of "datosh" are taken: a code beyond them
  // is not seen.
  EXPECT_EQ(body_line(check("2C010", std::string(65, 'E'))), "00|00");
  EXPECT_EQ(body_line(check("2C010", std::string(60, 'E'))), "00|93");
  write_records(kCatalogue, rec::ARCHIVO_ENFERMEDAD, {});
  EXPECT_EQ(body_line(check("2C010")), "00|00");
}

TEST_F(DiagnosisCheck, Errors) {
  remove_file(kCatalogue);
  expect_error_page_of(check("2C010"), "35", kCatalogueText, "diagnosis-code-check");
  set_user_item("");
  expect_error_page_of(check("2C010"), "Vali", "Falta configurar usuario", "Kq");
  remove_file(kUsunet);
  expect_error_page_of(check("2C010"), "35", "D:/WEB/MAIN-NOVAL/DATOS/KQ-ARCHUSU.DAT", "diagnosis-code-check");
  EXPECT_TRUE(records_of(kUsunet, rec::ARCHIVO_USUNET).empty());
}

}  // namespace
}  // namespace ips::test
