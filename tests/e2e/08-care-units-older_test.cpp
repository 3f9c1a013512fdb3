// The older screens' care units over HTTP on the demo root: the list that
// makes a company's missing care-unit file and writes the care-unit and
// cost-centre list files (care-unit-list-legacy), and the older build of the
// care-unit update (care-unit-update-legacy).  Both reach the company on the
// request's data server, "\\DEMO\ZLT$\EMPRESA\".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "vocabulary/fixed.h"
#include "platform/files/record_file.h"
#include "records/archivo-costo.h"
#include "records/archivo-sesion.h"
#include "records/archivo-unid-serv.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;

const std::string kKey = demo::kOlderSessionKey;
const std::string kOlderCompany = "\\\\DEMO\\ZLT$\\EMPRESA";
const std::string kUnits = kOlderCompany + "\\CONTROL\\KQ-UNSER.DAT";
const std::string kUnitsName = "\\\\DEMO\\ZLT$\\EMPRESA\\CONTROL\\KQ-UNSER.DAT";
const std::string kCosts = kOlderCompany + "\\CONTROL\\KQ-ARCHCOS.DAT";
const std::string kCompanyFile = kOlderCompany + "\\CONTROL\\KQ-ARCHUSU.DAT";
const std::string kOldestSessions = std::string(demo::kOldestWebFolder) + "KQ-SESION.DAT";
const std::string kOldestConfig = std::string(demo::kOldestWebFolder) + "KQ-ARCHUSU.DAT";

std::string list_name(std::string_view kind, std::string_view key = kKey) {
  return "\\\\DEMO\\ZLTNOVAL$\\TEMP\\JKQ-" + std::string(kind) + "-" + std::string(key) + ".JSON";
}

std::string slurp(const std::string& windows_name) {
  std::ifstream in(local(windows_name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string unit(std::string_view code) {
  for (const std::string& r : records_of(kUnits, rec::ARCHIVO_UNID_SERV))
    if (r.compare(0, 2, code) == 0) return r;
  return "";
}

// The older page set's error answer: code "|" text (100) "|" detail.
std::string older_error(std::string_view code, std::string_view text, std::string_view detail) {
  return std::string(code) + "|" + fit(text, 100) + "|" + std::string(detail);
}

class OlderCareUnits : public DemoTest {
 protected:
  static Response list(std::string_view key = kKey, std::string_view server = "DEMO") {
    return call("care-unit-list-legacy", datosh({key, server, kCompany, "03"}));
  }
  static json list_file(std::string_view kind, std::string_view key = kKey) {
    std::string text = slurp(list_name(kind, key));
    json j = json::parse(text, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << text;
    return j;
  }
  static std::string update(std::vector<std::string> items, std::string_view key = kKey) {
    std::string d = std::string(key) + "|DEMO|" + kCompany + "|03";
    for (const std::string& i : items) d += "|" + i;
    return body_line(call("care-unit-update-legacy", d));
  }
};

// ---- care-unit-list-legacy -----------------------------------------------------

TEST_F(OlderCareUnits, AFirstListMakesTheDefaultUnitsAndListsThem) {
  ASSERT_FALSE(files::file_exists(kUnits));
  EXPECT_EQ(body_line(list()), "00");
  std::vector<std::string> units = records_of(kUnits, rec::ARCHIVO_UNID_SERV);
  ASSERT_EQ(units.size(), 17u);
  std::vector<std::string> codes;
  for (const std::string& r : units) {
    codes.push_back(r.substr(0, 2));
    EXPECT_EQ(r.substr(32, 13), " 000 000    N") << r.substr(0, 32);
    EXPECT_TRUE(is_blank(r.substr(45))) << r.substr(0, 2);  // operator and date blank
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"01", "02", "03", "04", "05", "06", "07", "08", "09", "11", "12", "13",
                                             "21", "22", "31", "32", "51"}));
  EXPECT_EQ(unit("06").substr(2, 30), fit("ACTIV. EXTRAMULALES", 30));
  EXPECT_EQ(unit("09").substr(2, 30), fit("HOSPICASA", 30));
  EXPECT_EQ(unit("21").substr(2, 30), fit("UCI PEDIATRICA CRITICA", 30));
  EXPECT_EQ(unit("22").substr(2, 30), fit("UCI PEDIATRICA INTERMED", 30));

  json j = list_file("UNIATEN");
  const json& l = j["UNIDSERV"];
  ASSERT_EQ(l.size(), 18u);
  EXPECT_EQ(l[0]["COD"], "01");
  EXPECT_EQ(l[0]["DESCRIP"], fit("URGENCIAS", 30));
  EXPECT_EQ(l[0]["UNIDEDADMIN"], " ");
  EXPECT_EQ(l[0]["EDADMIN"], "000");
  EXPECT_EQ(l[0]["CENCOS"], "    ");
  EXPECT_EQ(l[0]["ESTADO"], "INACTIVA");
  EXPECT_EQ(l[16]["COD"], "51");
  EXPECT_EQ(l[17]["COD"], "00");  // the closing element
  EXPECT_EQ(l[17]["EDADMAX"], "000");
  EXPECT_EQ(l[17]["ESTADO"], "        ");

  json k = list_file("ARCHCOS");
  ASSERT_EQ(k["COSTO"].size(), 3u);
  EXPECT_EQ(k["COSTO"][0]["COD"], "0001");
  EXPECT_EQ(k["COSTO"][0]["NOMBRE"], fit("IMAGENOLOGIA", 20));
  EXPECT_EQ(k["COSTO"][0]["DESCRIP"], fit("CENTRO DE COSTO IMAGENOLOGIA", 30));
  EXPECT_EQ(k["COSTO"][2]["COD"], "    ");
  // Lines of 500 characters; the blanks that end them are not written.
  std::string text = slurp(list_name("UNIATEN"));
  EXPECT_EQ(text.substr(0, 14), "{\"UNIDSERV\":[\r");
  EXPECT_EQ(text.find("  \r"), std::string::npos);
}

TEST_F(OlderCareUnits, ALaterListFindsTheFileAndListsWhatItHolds) {
  ASSERT_EQ(body_line(list()), "00");
  std::string r = unit("02");
  r.replace(32, 13, "A018A0650002S");
  put_record(kUnits, rec::ARCHIVO_UNID_SERV, r);
  put_record(kUnits, rec::ARCHIVO_UNID_SERV, "  " + fit("SIN CODIGO", 30));
  put_record(kCosts, rec::ARCHIVO_COSTO, "    " + fit("SIN CODIGO", 20));
  put_record(kCosts, rec::ARCHIVO_COSTO, "0009" + fit("\"RARO\" *X* \\Y", 20));
  ASSERT_EQ(body_line(list()), "00");
  EXPECT_EQ(records_of(kUnits, rec::ARCHIVO_UNID_SERV).size(), 18u);  // not made again

  json l = list_file("UNIATEN")["UNIDSERV"];
  ASSERT_EQ(l.size(), 18u);  // the blank code is left out
  EXPECT_EQ(l[0]["COD"], "01");
  EXPECT_EQ(l[1]["UNIDEDADMIN"], "A");
  EXPECT_EQ(l[1]["EDADMIN"], "018");
  EXPECT_EQ(l[1]["EDADMAX"], "065");
  EXPECT_EQ(l[1]["CENCOS"], "0002");
  EXPECT_EQ(l[1]["ESTADO"], "ACTIVA  ");
  json k = list_file("ARCHCOS")["COSTO"];
  ASSERT_EQ(k.size(), 4u);
  EXPECT_EQ(k[2]["COD"], "0009");
  EXPECT_EQ(k[2]["NOMBRE"], fit(" RARO  *X* /Y", 20));
}

TEST_F(OlderCareUnits, TwoFirstListsAtOnceMakeTheUnitsOnce) {
  std::vector<std::thread> threads;
  std::vector<std::string> answers(6);
  for (size_t i = 0; i < answers.size(); ++i)
    threads.emplace_back([&, i] { answers[i] = body_line(list()); });
  for (std::thread& t : threads) t.join();
  for (const std::string& a : answers) EXPECT_EQ(a, "00");
  EXPECT_EQ(records_of(kUnits, rec::ARCHIVO_UNID_SERV).size(), 17u);
  // The lists of one session, written by all of them, are whole.
  EXPECT_EQ(list_file("UNIATEN")["UNIDSERV"].size(), 18u);
  EXPECT_EQ(list_file("ARCHCOS")["COSTO"].size(), 3u);
}

TEST_F(OlderCareUnits, EmptyAndMissingFiles) {
  write_records(kCosts, rec::ARCHIVO_COSTO, {});
  ASSERT_EQ(body_line(list()), "00");
  std::string text = slurp(list_name("ARCHCOS"));
  EXPECT_EQ(text, "{\"COSTO\":[\r\n{\"COD\":\"    \",\"NOMBRE\":\"" + std::string(20, ' ') + "\",\"DESCRIP\":\"" +
                      std::string(30, ' ') + "\"}\r\n]}\r\n");

  remove_file(kCosts);
  remove_file(list_name("UNIATEN"));
  EXPECT_EQ(body_line(list()),
            older_error("35", "\\\\DEMO\\ZLT$\\EMPRESA\\CONTROL\\KQ-ARCHCOS.DAT", "care-unit-update"));
  EXPECT_FALSE(files::file_exists(list_name("UNIATEN")));

  remove_file(kCompanyFile);
  EXPECT_EQ(body_line(list()),
            older_error("35", "\\\\DEMO\\ZLT$\\EMPRESA\\CONTROL\\KQ-ARCHUSU.DAT", "care-unit-update"));
}

TEST_F(OlderCareUnits, AListFileThatCannotBeWrittenIsAnswered) {
  std::filesystem::create_directories(local(list_name("UNIATEN")));
  std::string b = body_line(list());
  EXPECT_NE(b.substr(0, 2), "00");
  EXPECT_EQ(b.substr(2), "|" + fit("care-unit-update-ARCHIVO-JSON", 100) + "|" + list_name("UNIATEN"));
}

TEST_F(OlderCareUnits, SessionsConfigurationAndServerNames) {
  // No session of that identifier: the short record.
  std::string unknown = "999999999999999XXXXXXXXXXXXXX";
  EXPECT_EQ(body_line(list(unknown)),
            fit("Sesion no Valida!", 50) + "| " + fit(unknown, 50) + "| " + "Kq");
  // A session of an earlier day is deleted and answered on the error page.
  std::string old = fit("00000000001234720000101" "10", 29);
  put_record(kOldestSessions, rec::ARCHIVO_SESION, old + "ADMI");
  Response r = list(old);
  EXPECT_NE(r.body.find("Sesion ha Caducado!"), std::string::npos) << r.body;
  EXPECT_NE(r.body.find("000000000012347"), std::string::npos);
  for (const std::string& s : records_of(kOldestSessions, rec::ARCHIVO_SESION)) EXPECT_NE(s.substr(0, 29), old);
  // A server name that would leave the share builds no name.
  EXPECT_EQ(body_line(list(kKey, "..")).substr(0, 3), "35|");
  EXPECT_FALSE(files::file_exists(kUnits));
  // The web configuration missing: made, and answered "Va".
  remove_file(kOldestConfig);
  EXPECT_EQ(body_line(list()), older_error("Va", "Falta configurar usuario", "Kq"));
  ASSERT_EQ(records_of(kOldestConfig, rec::ARCHIVO_USUNET).size(), 1u);
  EXPECT_EQ(records_of(kOldestConfig, rec::ARCHIVO_USUNET)[0].substr(0, 3), "0. ");
  EXPECT_EQ(body_line(list()), "00");  // the paths do not come from it
}

class HalfwayHouseClient : public OlderCareUnits {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"halfway-house-client-tax-number", "0000900123456"}}});
  }
};

TEST_F(HalfwayHouseClient, UnitNineIsTheClientsHalfwayHouse) {
  ASSERT_EQ(body_line(list()), "00");
  EXPECT_EQ(unit("09").substr(2, 30), fit("HOGAR DE PASO", 30));
  EXPECT_EQ(unit("09").substr(44, 1), "N");
}

// ---- care-unit-update-legacy ------------------------------------------------------

TEST_F(OlderCareUnits, OlderUpdateTakesNumbersAndWritesFortyFiveCharacters) {
  ASSERT_EQ(body_line(list()), "00");
  // A unit last written by the current update: its operator and date go.
  std::string r = unit("05");
  r.replace(233, 12, "OPER20240310");
  put_record(kUnits, rec::ARCHIVO_UNID_SERV, r);
  const std::string done(rtrim("00|" + fit("REGISTRO MODIFICADO", 30)));
  EXPECT_EQ(update({"5", "OBSERVACION ADULTOS", "A", "7", "A", "65", "0001", "S"}), done);
  r = unit("05");
  EXPECT_EQ(r.substr(0, 45), "05" + fit("OBSERVACION ADULTOS", 30) + "A007A0650001S");
  EXPECT_TRUE(is_blank(r.substr(45)));
  // The same values again: answered as done, the unit as it was.
  EXPECT_EQ(update({"05", "OBSERVACION ADULTOS", "A", "007", "A", "065", "0001", "S"}), done);
  EXPECT_EQ(unit("05"), r);
  EXPECT_EQ(update({"99", "NO EXISTE"}), "99|ERROR");
  EXPECT_EQ(unit("99"), "");
}

TEST_F(OlderCareUnits, OlderUpdateItemsPastTheFirst102CharactersAreCleared) {
  ASSERT_EQ(body_line(list()), "00");
  std::string d = kKey + "|" + std::string(18, 'D') + "|" + kCompany + "|03|04|" + fit("CIRUGIA", 30) +
                  "|A|018|A|065|0001|S";
  ASSERT_GT(d.find("|A|065"), 96u);
  // The server of this request names no share that holds the unit: the
  // items are cut all the same, and the file's "35" is answered.
  std::string b = body_line(call("care-unit-update-legacy", d));
  EXPECT_EQ(b.substr(0, 3), "35|");
  EXPECT_EQ(b.substr(b.size() - 16), "care-unit-update");
  // On the demo server the long name pushes the maximum age, the cost centre
  // and the state past the 102nd character.
  std::string name = std::string(30, 'C');
  d = kKey + "|DEMO" + std::string(14, ' ') + "|" + kCompany + " |03|04|" + name + "|A|018|A|065|0001|S";
  ASSERT_GT(d.size(), 102u);
  EXPECT_EQ(body_line(call("care-unit-update-legacy", d)), rtrim("00|" + fit("REGISTRO MODIFICADO", 30)));
  EXPECT_EQ(unit("04").substr(0, 45), "04" + name + "A018A000     ");
}

TEST_F(OlderCareUnits, OlderUpdateOfAMissingFile) {
  EXPECT_EQ(update({"01", "URGENCIAS"}), older_error("35", kUnitsName, "care-unit-update"));
  EXPECT_FALSE(files::file_exists(kUnits));
}

}  // namespace
}  // namespace ips::test
