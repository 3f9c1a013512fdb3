// drug-temp-json over HTTP on the demo root: the temporary drug file (the
// setting temp-drug-file) written as the session's JSON file, one line per
// article, and the failures of each of its files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-sesion.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/temporal-droga-92.h"
#include "tests/e2e/demo_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {

using nlohmann::json;
using namespace std::string_literals;

const std::string kDrugs = "C:\\ZELTRIO\\TEMP\\KQ-TEMPDROGA.DAT";
const std::string kJsonFolder = "\\\\DEMO\\DATOS\\PROG\\DATOS\\JSON\\";
const std::string kOldestUsunet = std::string(demo::kOldestWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kOldestSessions = std::string(demo::kOldestWebFolder) + "KQ-SESION.DAT";
const std::string kCompanyRecord = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");
const std::string kUnknownSession = "999999999999999XXXXXXXXXXXXXX";

std::string file_of(const std::string& key) { return kJsonFolder + "JKQ-TEMPDROGA-" + key + ".JSON"; }

std::string text_of(std::string_view windows_name) {
  std::ifstream in(local(windows_name), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
bool exists(std::string_view windows_name) { return files::file_exists(windows_name); }

std::string drug(std::string_view article, std::string_view lot, std::string_view description,
                 std::string_view quantity = "000010", std::string_view value = "0000012500",
                 std::string_view reference = "REF-1") {
  return fit(article, 17) + fit(lot, 4) + fit(description, 30) + fit(reference, 10) + fit(quantity, 6) +
         fit(value, 10) + fit("BARRAS", 15);
}

std::string drug_line(std::string_view article, std::string_view lot, std::string_view description,
                      std::string_view quantity = "000010", std::string_view value = "0000012500",
                      std::string_view reference = "REF-1", char separator = ',') {
  std::string l = "{\"COD-ART\":\"" + fit(article, 17) + "\",\"COD-LOT\":\"" + fit(lot, 4) + "\",\"DESCRIP\":\"" +
                  fit(description, 30) + "\",\"REF\":\"" + fit(reference, 10) + "\",\"CANT\":\"" +
                  std::string(quantity) + "\",\"VALOR\":\"" + std::string(value) + "\"}";
  if (separator != ' ') l += separator;
  return l + "\r\n";
}

const std::string kOpening = "{\"DROGA\":[\r\n";
const std::string kClosing = drug_line("", "", "", "000000", "0000000000", "", ' ') + "]}\r\n";

class DrugTempJson : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"temp-drug-file", kDrugs}}}); }

 protected:
  static Response write(const std::string& key = kSession, std::string_view company = kCompany) {
    return call("drug-temp-json", datosh({key, company, "01", "X", "Y", "Z", "IGNORADO"}));
  }
  static void lay(const std::vector<std::string>& drugs) { write_records(kDrugs, rec::TEMPORAL_DROGA_92, drugs); }
};

TEST_F(DrugTempJson, OneLinePerArticleWithItsLowestLot) {
  lay({drug("PO0000000000001AA", "0002", "ACETAMINOFEN SEGUNDO LOTE"), drug("PO0000000000001AA", "0001", "ACETAMINOFEN"),
       drug("PO0000000000001AA", "0003", "ACETAMINOFEN TERCER LOTE"), drug("", "0001", "SIN CODIGO"),
       drug(std::string(17, '\0'), "0001", "CODIGO NUL"), drug("   0000000000002  ", "0007", "EN PARTE BLANCO"),
       drug("PO0000000000003AA", "0001", "AMOXICILINA", "000002", "0000003000")});
  Response r = write();
  EXPECT_EQ(r.body, "00");
  const std::string text = text_of(file_of(kSession));
  EXPECT_EQ(text, kOpening + drug_line("   0000000000002  ", "0007", "EN PARTE BLANCO") +
                      drug_line("PO0000000000001AA", "0001", "ACETAMINOFEN") +
                      drug_line("PO0000000000003AA", "0001", "AMOXICILINA", "000002", "0000003000") + kClosing);
  const json j = json::parse(text);
  ASSERT_EQ(j["DROGA"].size(), 4u);
  EXPECT_EQ(j["DROGA"][1]["COD-LOT"], "0001");
  EXPECT_EQ(j["DROGA"][3]["VALOR"], "0000000000");
}

TEST_F(DrugTempJson, ValuesAsStoredWithTheLastDigitMadeADigit) {
  lay({drug("PO0000000000001AA", "0001", "DOSIS *FORTE* \"X\" A\\B", "      ", "000001234p", "R*1"),
       drug("PO0000000000002AA", "0001", "", "00001A", "12345678 9")});
  EXPECT_EQ(write().body, "00");
  const std::string text = text_of(file_of(kSession));
  // A stored "*" stays, a quote is a blank, a backslash "/"; a blank last
  // digit is "0" and a zoned one its digit; the other digits as stored.
  EXPECT_EQ(text, kOpening + drug_line("PO0000000000001AA", "0001", "DOSIS *FORTE*  X  A/B", "     0", "0000012340", "R*1") +
                      drug_line("PO0000000000002AA", "0001", "", "000011", "12345678 9") + kClosing);
  EXPECT_EQ(json::parse(text)["DROGA"][0]["DESCRIP"], fit("DOSIS *FORTE*  X  A/B", 30));
}

TEST_F(DrugTempJson, AnEmptyFileAndAFileReplaced) {
  lay({drug("PO0000000000001AA", "0001", "ACETAMINOFEN"), drug("PO0000000000003AA", "0001", "AMOXICILINA")});
  EXPECT_EQ(write().body, "00");
  lay({});
  EXPECT_EQ(write().body, "00");
  EXPECT_EQ(text_of(file_of(kSession)), kOpening + kClosing);
  EXPECT_EQ(json::parse(text_of(file_of(kSession)))["DROGA"].size(), 1u);
}

TEST_F(DrugTempJson, RequestsOfOneSessionAtOnceLeaveAWholeFile) {
  std::vector<std::string> drugs;
  for (int i = 0; i < 200; ++i) drugs.push_back(drug("PO" + std::string(12, '0') + std::to_string(100 + i), "0001", "X"));
  lay(drugs);
  std::vector<std::thread> clients;
  std::vector<std::string> answers(8);
  for (size_t i = 0; i < answers.size(); ++i) clients.emplace_back([&, i] { answers[i] = write().body; });
  for (std::thread& t : clients) t.join();
  for (const std::string& a : answers) EXPECT_EQ(a, "00");
  const std::string text = text_of(file_of(kSession));
  EXPECT_EQ(json::parse(text)["DROGA"].size(), 201u);
  EXPECT_EQ(text.size(), kOpening.size() + 200 * drug_line("PO00000000000100", "0001", "X").size() + kClosing.size());
}

TEST_F(DrugTempJson, TheSessionKeyInTheFileName) {
  lay({drug("PO0000000000001AA", "0001", "ACETAMINOFEN")});
  // A key of another session names its own file.
  const std::string other = "000000000077777ABCDEFGHIJKLMN";
  Record s(rec::ARCHIVO_SESION);
  s.put(rec::sesion::LLAVE, other);
  s.put(rec::sesion::OPERADOR, "ADMI");
  put_record(kOldestSessions, rec::ARCHIVO_SESION, s.bytes());
  EXPECT_EQ(write(other).body, "00");
  EXPECT_TRUE(exists(file_of(other)));
  EXPECT_FALSE(exists(file_of(kSession)));

  // A key holding ".." names no file: "35", and nothing is written.
  for (const std::string& forged : {"000000000012345..\\..\\..\\WINDO"s, "000000000012345/../../XXXXXXX"s,
                                    "000000000012345.."s}) {
    ErrorPage e = error_page(write(forged).body);
    EXPECT_EQ(e.statuscode, "35") << forged;
    EXPECT_EQ(e.datosrecibidos.substr(0, 43), "//DEMO/DATOS/PROG/DATOS/JSON/JKQ-TEMPDROGA-") << forged;
    EXPECT_EQ(e.programa_id, "drug-temp-json");
  }
  EXPECT_FALSE(exists(file_of(kSession)));
  EXPECT_FALSE(exists("\\\\DEMO\\DATOS\\PROG\\DATOS\\WINDO.JSON"));
  EXPECT_FALSE(exists("\\\\DEMO\\DATOS\\PROG\\DATOS\\XXXXXXX.JSON"));
}

TEST_F(DrugTempJson, TheFailuresOfItsFiles) {
  lay({drug("PO0000000000001AA", "0001", "ACETAMINOFEN")});
  expect_error_page_of(write(kUnknownSession), "KQ-2", "UM", kUnknownSession);

  // The temporary drug file missing: its name; the JSON file not touched.
  remove_file(kDrugs);
  expect_error_page_of(write(), "35", "C:/ZELTRIO/TEMP/KQ-TEMPDROGA.DAT", "drug-temp-json");
  EXPECT_FALSE(exists(file_of(kSession)));
  lay({drug("PO0000000000001AA", "0001", "ACETAMINOFEN")});

  // A JSON file that cannot be written (a folder stands in its place): its
  // status and its name.
  std::filesystem::create_directories(local(file_of(kSession)));
  ErrorPage e = error_page(write().body);
  EXPECT_TRUE(e.parsed);
  EXPECT_NE(e.statuscode.substr(0, 1), "0");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/JSON/JKQ-TEMPDROGA-" + kSession + ".JSON");
  EXPECT_EQ(e.programa_id, "drug-temp-json");
  std::filesystem::remove_all(local(file_of(kSession)));

  // The company's configuration file: empty ("10"), then missing, both
  // before the JSON file is made.
  write_records(kCompanyRecord, rec::ARCHIVO_USUARIOS, {});
  expect_error_page_of(write(), "10", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT", "drug-temp-json");
  remove_file(kCompanyRecord);
  expect_error_page_of(write(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT", "drug-temp-json");
  EXPECT_FALSE(exists(file_of(kSession)));

  // A server item and company directory of 50 characters together: the
  // company file's name still has its file part.
  const std::string company(30, 'C');
  Record u(rec::ARCHIVO_USUNET);
  u.assign(records_of(kOldestUsunet, rec::ARCHIVO_USUNET).at(0));
  u.put(rec::usunet::SERVIDOR, "SERVIDOR-DE-DATOS/D1");
  put_record(kOldestUsunet, rec::ARCHIVO_USUNET, u.bytes());
  Record c(rec::ARCHIVO_USUARIOS);
  c.initialize();
  c.put(rec::usuarios::LLAVE, "CLINICA DE NOMBRE LARGO");
  put_record("\\\\SERVIDOR-DE-DATOS\\D1\\" + company + "\\CONTROL\\KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, c.bytes());
  std::filesystem::create_directories(local("\\\\SERVIDOR-DE-DATOS\\D1\\PROG\\DATOS\\JSON\\"));
  EXPECT_EQ(write(kSession, company).body, "00");
  EXPECT_TRUE(exists("\\\\SERVIDOR-DE-DATOS\\D1\\PROG\\DATOS\\JSON\\JKQ-TEMPDROGA-" + kSession + ".JSON"));

  // The web configuration of the oldest web data folder.
  u.put(rec::usunet::USUARIO, "");
  put_record(kOldestUsunet, rec::ARCHIVO_USUNET, u.bytes());
  expect_error_page_of(write(), "Vali", "Falta configurar usuario", "Kq");
  remove_file(kOldestUsunet);
  expect_error_page_of(write(), "35", "ARCHIVO-USUNET", "drug-temp-json");
  EXPECT_TRUE(records_of(kOldestUsunet, rec::ARCHIVO_USUNET).empty());
}

// Without the setting there is no temporary drug file.
class DrugTempJsonUnset : public DemoTest {};

TEST_F(DrugTempJsonUnset, TheFileBoundToTemIsMissing) {
  write_records(kDrugs, rec::TEMPORAL_DROGA_92, {drug("PO0000000000001AA", "0001", "ACETAMINOFEN")});
  expect_error_page_of(call("drug-temp-json", datosh({kSession, kCompany, "01"})), "35", "TEM", "drug-temp-json");
  EXPECT_FALSE(exists(file_of(kSession)));
}

}  // namespace
}  // namespace ips::test
