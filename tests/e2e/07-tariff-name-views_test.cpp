// The tariff-name readers over HTTP on the demo root:
// tariff-name-description-lookup (one name as a JSON list) and
// tariff-name-list-legacy (every name into a JSON file the front end fetches).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "platform/files/record_file.h"
#include "records/archivo-nombre-tar.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"

namespace ips::test {
namespace {

using nlohmann::json;

const std::string kCatalogue = demo::Writer::company(rec::ARCHIVO_NOMBRE_TAR.default_name);
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";

std::string name_record(std::string_view code, std::string_view name) { return fit(code, 2) + fit(name, 25); }

// ---- tariff-name-description-lookup -------------------------------------------------

class TariffNameDescription : public DemoTest {
 protected:
  static Response lookup(std::string_view code, std::string_view third = "01") {
    return call("tariff-name-description-lookup", datosh({kSession, kCompany, third, code}));
  }
  static std::string refused() {
    return "{\"statuscode\":\"KQ-1\",\"datosrecibidos\":\"01\",\"programa-id\":\"tariff-name-description-lookup\"}";
  }
};

TEST_F(TariffNameDescription, ACodeOnFileAnswersThreeLines) {
  Response r = lookup("02");
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 3u) << r.body;
  EXPECT_EQ(lines[0], "{\"NOMTAR\":[");
  EXPECT_EQ(lines[1], "{\"ESTADO\":\"00\",\"DESCRIPTAR\":  \"" + fit("TARIFA SOAT", 25) + "\"}");
  EXPECT_EQ(lines[2], "]}");
  EXPECT_EQ(json::parse(r.body), (json{{"NOMTAR", {{{"ESTADO", "00"}, {"DESCRIPTAR", fit("TARIFA SOAT", 25)}}}}}));
  // The third item plays no part.
  for (const char* third : {"", "XX", "\\CONTROL\\"}) EXPECT_EQ(lookup("02", third).body, r.body) << third;
}

TEST_F(TariffNameDescription, StoredBytesKeepTheLineJson) {
  put_record(kCatalogue, rec::ARCHIVO_NOMBRE_TAR, name_record("21", std::string("A*B\"C\0D", 7)));
  Response r = lookup("21");
  EXPECT_EQ(json::parse(r.body)["NOMTAR"][0]["DESCRIPTAR"], fit("A*B C D", 25));
}

TEST_F(TariffNameDescription, ACodeNotOnFileIsRefused) {
  EXPECT_EQ(lookup("2").body, refused());    // "2" and a blank, not "02"
  EXPECT_EQ(lookup("99").body, refused());
  EXPECT_EQ(lookup("020").body.substr(0, 11), "{\"NOMTAR\":[");  // cut to "02"
  EXPECT_EQ(call("tariff-name-description-lookup", datosh({kSession, kCompany, "01"})).body, refused());
}

TEST_F(TariffNameDescription, MissingCatalogueAndConfiguration) {
  std::vector<std::string> keep = records_of(kCatalogue, rec::ARCHIVO_NOMBRE_TAR);
  remove_file(kCatalogue);
  ErrorPage p = error_page(lookup("02").body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-GRUPOTAR.DAT");
  EXPECT_EQ(p.programa_id, "tariff-name-description-lookup");
  EXPECT_FALSE(files::file_exists(kCatalogue));
  write_records(kCatalogue, rec::ARCHIVO_NOMBRE_TAR, keep);

  std::vector<std::string> config = records_of(kUsunet, rec::ARCHIVO_USUNET);
  remove_file(kUsunet);
  p = error_page(lookup("02").body);
  EXPECT_EQ(p.statuscode, "Vali");
  EXPECT_EQ(p.datosrecibidos, "Falta configurar usuario");
  EXPECT_EQ(p.programa_id, "Kq");
  ASSERT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u);
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET)[0].substr(0, 2), "0.");
  write_records(kUsunet, rec::ARCHIVO_USUNET, config);
}

// ---- tariff-name-list-legacy -----------------------------------------------------------

std::string json_file(std::string_view name) { return "\\\\DEMO\\DATOS\\PROG\\DATOS\\JSON\\" + std::string(name) + ".JSON"; }

class TariffNameListLegacy : public DemoTest {
 protected:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240315120000"}}}); }
  static std::string list(std::string_view op = "ADMI", std::string_view session = demo::kOlderSessionKey) {
    return call("tariff-name-list-legacy", datosh({session, kCompany, "01", op})).body;
  }
  static std::string done(std::string_view name) { return "00|" + std::string(name); }
};

TEST_F(TariffNameListLegacy, EveryNameIntoAFileOfItsOwnName) {
  put_record(kCatalogue, rec::ARCHIVO_NOMBRE_TAR, name_record("  ", "SIN CODIGO"));  // passed over
  EXPECT_EQ(list(), done("ADMI_2024031512000000"));
  std::string text = text_of(json_file("ADMI_2024031512000000"));
  EXPECT_EQ(text, "{\"CODIGOS\":[\r\n"
                  "{\"COD\":\"01\",\"DESCRIP\":\"" + fit("TARIFA ISS 2001", 25) + "\"},\r\n"
                  "{\"COD\":\"02\",\"DESCRIP\":\"" + fit("TARIFA SOAT", 25) + "\"},\r\n"
                  "{\"COD\":\"03\",\"DESCRIP\":\"" + fit("TARIFA PARTICULAR", 25) + "\"},\r\n"
                  "{\"COD\":\"  \",\"DESCRIP\":\"" + std::string(25, ' ') + "\"}\r\n"
                  "]}\r\n");
  json j = json::parse(text);
  EXPECT_EQ(j["CODIGOS"].size(), 4u);

  // A second request in the same hundredth takes the next one; the first
  // file stays as it was.
  EXPECT_EQ(list(), done("ADMI_2024031512000001"));
  EXPECT_EQ(text_of(json_file("ADMI_2024031512000000")), text);
  EXPECT_EQ(text_of(json_file("ADMI_2024031512000001")), text);
  EXPECT_EQ(list(), done("ADMI_2024031512000002"));
}

TEST_F(TariffNameListLegacy, TheOperatorCodeInTheName) {
  EXPECT_EQ(list("AB"), done("AB  _2024031512000000"));
  EXPECT_TRUE(files::file_exists(json_file("AB  _2024031512000000")));
  // An operator item that would leave the folder builds no name.
  for (const char* op : {"..", "A\\B", "C:", "A/B"}) {
    EXPECT_EQ(list(op), "35|" + fit("ARCHIVO-JSON", 100) + "|tariff-name-list-legacy") << op;
  }
  for (const auto& f : std::filesystem::directory_iterator(local("\\\\DEMO\\DATOS\\PROG\\DATOS\\JSON"))) {
    std::string name = f.path().filename().string();
    EXPECT_TRUE(name.rfind("ADMI_", 0) == 0 || name.rfind("AB  _", 0) == 0 || name.rfind("EMPT_", 0) == 0) << name;
  }
}

TEST_F(TariffNameListLegacy, AnEmptyCatalogueGivesThreeLines) {
  std::vector<std::string> keep = records_of(kCatalogue, rec::ARCHIVO_NOMBRE_TAR);
  write_records(kCatalogue, rec::ARCHIVO_NOMBRE_TAR, {});
  EXPECT_EQ(list("EMPT"), done("EMPT_2024031512000000"));
  std::string text = text_of(json_file("EMPT_2024031512000000"));
  EXPECT_EQ(json::parse(text)["CODIGOS"].size(), 1u);
  EXPECT_EQ(text, "{\"CODIGOS\":[\r\n{\"COD\":\"  \",\"DESCRIP\":\"" + std::string(25, ' ') + "\"}\r\n]}\r\n");

  remove_file(kCatalogue);
  EXPECT_EQ(list("MISS"), "35|" + fit("ARCHIVO-NOMBRE-TAR", 100) + "|tariff-name-list-legacy");
  EXPECT_FALSE(files::file_exists(json_file("MISS_2024031512000000")));
  write_records(kCatalogue, rec::ARCHIVO_NOMBRE_TAR, keep);
}

// A missing web configuration of the older folder is made with a blank user
// item: the request after it is answered as not configured too, until the
// record is filled in.
TEST_F(TariffNameListLegacy, AMissingConfigurationIsMadeBlank) {
  const std::string config = std::string(demo::kOldestWebFolder) + "KQ-ARCHUSU.DAT";
  const std::vector<std::string> keep = records_of(config, rec::ARCHIVO_USUNET);
  remove_file(config);
  const std::string missing = "Va|" + fit("Falta configurar usuario", 100) + "|Kq";
  EXPECT_EQ(list("CONF"), missing);
  std::vector<std::string> made = records_of(config, rec::ARCHIVO_USUNET);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].substr(0, 62), "0" + std::string(60, ' ') + "0");
  EXPECT_EQ(list("CONF"), missing);
  EXPECT_FALSE(files::file_exists(json_file("CONF_2024031512000000")));
  write_records(config, rec::ARCHIVO_USUNET, keep);
}

TEST_F(TariffNameListLegacy, TheOlderPageSetsSession) {
  std::string unknown = "999999999999999XXXXXXXXXXXXXX";
  EXPECT_EQ(list("ADMI", unknown), fit("Sesion no Valida!", 50) + "| " + fit(unknown, 50) + "| Kq");
  std::string page = list("ADMI", kSession);
  EXPECT_NE(page.find("<h3>Sesion ha Caducado!</h3>"), std::string::npos) << page;
}

class TariffNameListMidnight : public DemoTest {
 protected:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240315235959"}}}); }
};

TEST_F(TariffNameListMidnight, TheHundredthAfterTheLastOfTheDay) {
  // The names of every hundredth of the day's last second are taken.
  std::filesystem::create_directories(local("\\\\DEMO\\DATOS\\PROG\\DATOS\\JSON"));
  for (int c = 0; c < 100; ++c) std::ofstream(local(json_file("ADMI_20240315235959" + digits(c, 2)))) << "x";
  std::string d = datosh({demo::kOlderSessionKey, kCompany, "01", "ADMI"});
  EXPECT_EQ(call("tariff-name-list-legacy", d).body, "00|ADMI_2024031500000000");
}

}  // namespace
}  // namespace ips::test
