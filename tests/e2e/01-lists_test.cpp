// The neighbourhood and school lists over HTTP.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "vocabulary/fixed.h"
#include "records/archivo-barrios.h"
#include "records/archivo-colegios.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;

// Drives the two list modules through HTTP requests on the demo data and pins the exact text they
// answer. A test replaces or removes a register with write_records or remove_file, calls its
// fixture's list() and then checks the page both as lines and as parsed JSON. The line checks
// catch a change in spacing or line breaks that a JSON parser would accept. The files must be in
// place before the call, since the answer depends on what the host finds on disk at that moment.
std::string barrio(std::string_view key, std::string_view name, std::string_view comuna, char zona) {
  Record r(rec::ARCHIVO_BARRIOS);
  r.put(rec::barrios::LLAVE, key);
  r.put(rec::barrios::NOMBRE, name);
  r.put(rec::barrios::COMUNA, comuna);
  r.put(rec::barrios::ZONA, std::string(1, zona));
  return std::string(r.bytes());
}

// file() joins the demo data root with the register's default name, so the tests change the same
// file that the requests read.
class NeighbourhoodList : public DemoTest {
 protected:
  static std::string file() { return std::string(demo::kDataRoot) + rec::ARCHIVO_BARRIOS.default_name; }
  static Response list() { return call("neighbourhood-list", datosh({kSession, kCompany, "\\CONTROL\\"})); }
};

TEST_F(NeighbourhoodList, ListsEveryRecordInKeyOrderAsJson) {
  // The records are given out of key order, so the order of the answer has to come from the
  // module. The explicit length 10 keeps the NUL inside the name, where a plain literal would end
  // after "EL".
  write_records(file(), rec::ARCHIVO_BARRIOS,
                {barrio("76001000009", "SAN \"ANTONIO\"", "003", '1'),
                 barrio("05001000001", std::string("EL\0POBLADO", 10), "014", '2'),
                 barrio("11001000001", "CHAPINERO", "002", '0')});
  Response r = list();
  ASSERT_EQ(r.status, 200);
  auto lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 5u) << r.body;
  EXPECT_EQ(lines[0], "{\"BARRIOS\":[");
  // The NUL goes out as a blank, and the ten-character name is padded to 50. The uneven blanks
  // after the colons are part of the expected text.
  EXPECT_EQ(lines[1],
            "{\"LLAVE\": \"05001000001\",\"NOMBRE\":     \"EL POBLADO" + std::string(40, ' ') +
                "\",\"COMUNA\":     \"014\",\"ZONA\":       \"RURAL" + std::string(20, ' ') + "\"},");
  // The line is 11 + 11 + 17 + 50 + 17 + 3 + 17 + 25 + 3 = 154 characters, counting labels and
  // values in turn.
  EXPECT_EQ(lines[1].size(), 154u);
  json j = json::parse(r.body);
  auto& a = j["BARRIOS"];
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0]["LLAVE"], "05001000001");
  EXPECT_EQ(a[1]["LLAVE"], "11001000001");
  EXPECT_EQ(a[1]["ZONA"], "RURAL" + std::string(20, ' '));  // only 1 is urban
  EXPECT_EQ(a[2]["NOMBRE"], "SAN  ANTONIO " + std::string(37, ' '));  // quotes go out as blanks
  EXPECT_EQ(a[2]["ZONA"], "URBAN" + std::string(20, ' '));
  EXPECT_EQ(a[3]["LLAVE"], "00000000000");  // the closing element
  EXPECT_EQ(a[3]["COMUNA"], "000");
  // Offset 151 is just past the 25-character ZONA value. The last element closes the array on its
  // own line, so three records make five lines.
  EXPECT_EQ(lines[4].substr(151), "\"} ]}");
}

TEST_F(NeighbourhoodList, EmptyFileAnswersTheClosingElementAlone) {
  write_records(file(), rec::ARCHIVO_BARRIOS, {});
  Response r = list();
  json j = json::parse(r.body);
  // A reader of the list must expect this blank element even when there are no records.
  ASSERT_EQ(j["BARRIOS"].size(), 1u);
  EXPECT_EQ(j["BARRIOS"][0]["NOMBRE"], std::string(50, ' '));
  EXPECT_EQ(lines_of(r.body).size(), 2u);
}

TEST_F(NeighbourhoodList, MissingFilesAnswerTheirError) {
  remove_file(file());
  ErrorPage e = error_page(list().body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-BARRIO-P.DAT");
  EXPECT_EQ(e.programa_id, "neighbourhood-list");
  // It reads the company record: a company without its configuration file fails there.
  write_records(file(), rec::ARCHIVO_BARRIOS, {});
  // The register exists again at this point, so status 35 can come from the company file alone.
  ErrorPage c = error_page(call("neighbourhood-list", datosh({kSession, "OTRA", "\\CONTROL\\"})).body);
  EXPECT_EQ(c.statuscode, "35");
  EXPECT_EQ(c.datosrecibidos, "//DEMO/DATOS/OTRA/CONTROL/KQ-ARCHUSU.DAT");
}

class SchoolList : public DemoTest {
 protected:
  static std::string file() { return std::string(demo::kDataRoot) + rec::ARCHIVO_COLEGIOS.default_name; }
  // The fourth field is extra: the list is expected to answer normally with it.
  static Response list() { return call("school-list", datosh({kSession, kCompany, "\\CONTROL\\", "ignored"})); }
};

TEST_F(SchoolList, AnswersNPlusThreeLines) {
  Response r = list();
  auto lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 5u) << r.body;  // header, 2 schools, closing element, "]}"
  EXPECT_EQ(lines[0], "{\"COLEGIOS\":[");
  EXPECT_EQ(lines[1],
            "{\"TIPO\":\"O\",\"CIUDAD\":       \"11001\",\"SECU\":\"000001\",\"NUCLEO\":\"N1        \","
            "\"DESCRIP\":\"COLEGIO DISTRITAL SAN JOSE" +
                std::string(24, ' ') + "\",\"ZONA\":\"1\",\"DIRECCION\":\"CALLE 1 # 2-3" + std::string(17, ' ') +
                "\",\"TELEFONO\":\"6011234567\"},");
  // The width holds because short values are padded: N1 to 10 characters, the name to 50 and the
  // address to 30.
  EXPECT_EQ(lines[1].size(), 218u);
  EXPECT_EQ(lines[4], "]}");
  json j = json::parse(r.body);
  ASSERT_EQ(j["COLEGIOS"].size(), 3u);
  EXPECT_EQ(j["COLEGIOS"][2]["DESCRIP"], std::string(50, ' '));
  // the closing element has no comma
  EXPECT_EQ(lines[3].back(), '}');
}

TEST_F(SchoolList, EmptyRegisterAnswersThreeLines) {
  write_records(file(), rec::ARCHIVO_COLEGIOS, {});
  auto lines = lines_of(list().body);
  ASSERT_EQ(lines.size(), 3u);
  // Unlike the neighbourhood list, the array is closed on a line of its own, so no schools still
  // give 0 + 3 lines.
  EXPECT_EQ(lines[2], "]}");
  remove_file(file());
  Response r = list();
  ErrorPage e = error_page(r.body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.programa_id, "school-list");
  EXPECT_EQ(r.body.find("COLEGIOS"), std::string::npos);  // no list line with the error
}

}  // namespace
}  // namespace ips::test
