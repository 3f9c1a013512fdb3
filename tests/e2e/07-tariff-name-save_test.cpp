// The tariff-name save over HTTP on the demo root, in its three builds:
// tariff-name-save, tariff-name-edit-old and tariff-name-save-legacy.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "vocabulary/fixed.h"
#include "platform/files/record_file.h"
#include "records/archivo-nombre-tar.h"
#include "records/archivo-sesion.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

const std::string kCatalogue = demo::Writer::company(rec::ARCHIVO_NOMBRE_TAR.default_name);
const std::string kCatalogueText = "//DEMO/DATOS/EMPRESA/CONTROL/KQ-GRUPOTAR.DAT";
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kUnknownSession = "999999999999999XXXXXXXXXXXXXX";

std::string stored(std::string_view code) {
  for (const std::string& r : records_of(kCatalogue, rec::ARCHIVO_NOMBRE_TAR))
    if (r.compare(0, 2, code) == 0) return r;
  return "";
}

std::string record(std::string_view code, std::string_view name) { return fit(code, 2) + fit(name, 25) + std::string(2000, ' '); }

std::string request(std::string_view action, std::string_view code, std::string_view name = "",
                    std::string_view session = kSession, std::string_view company = kCompany) {
  return datosh({session, company, "01", action, code, name});
}

class TariffNameSave : public DemoTest {
 protected:
  static ErrorPage save(const std::string& d, const std::string& module = "tariff-name-save") {
    return error_page(call(module, d).body);
  }
  static void expect_done(const std::string& d, const std::string& module = "tariff-name-save") {
    ErrorPage p = save(d, module);
    EXPECT_EQ(p.statuscode, "00") << d;
    EXPECT_EQ(p.datosrecibidos, "Proceso terminado!") << d;
    EXPECT_EQ(p.programa_id, module);
  }
  static void expect_refused(const std::string& d, const std::string& module = "tariff-name-save") {
    ErrorPage p = save(d, module);
    EXPECT_EQ(p.statuscode, "KQ-1") << d;
    EXPECT_EQ(p.datosrecibidos, "ERROR AL GRABAR GRUPO-SERV") << d;
    EXPECT_EQ(p.programa_id, module);
  }
};

TEST_F(TariffNameSave, CreateModifyDeleteAndTheirRefusals) {
  expect_done(request("7", "41", "TARIFA NUEVA"));
  EXPECT_EQ(stored("41"), record("41", "TARIFA NUEVA"));
  expect_refused(request("7", "41", "OTRO NOMBRE"));
  EXPECT_EQ(stored("41"), record("41", "TARIFA NUEVA"));

  // A modify writes the whole record: the reserved area comes back blank.
  put_record(kCatalogue, rec::ARCHIVO_NOMBRE_TAR, "41" + fit("VIEJO", 25) + std::string(2000, 'R'));
  expect_done(request("8", "41", "TARIFA CAMBIADA"));
  EXPECT_EQ(stored("41"), record("41", "TARIFA CAMBIADA"));

  expect_done(request("9", "41", "NO IMPORTA"));
  EXPECT_EQ(stored("41"), "");
  expect_refused(request("8", "41", "X"));
  expect_refused(request("9", "41"));
  EXPECT_EQ(stored("41"), "");
}

TEST_F(TariffNameSave, AnotherActionCodeCreatesAndMeetsTheDuplicateKey) {
  int n = 0;
  for (const char* action : {"1", "", "X"}) {
    std::string code = "5" + std::to_string(n++);
    expect_done(request(action, code, "POR OTRO CODIGO"));
    EXPECT_EQ(stored(code), record(code, "POR OTRO CODIGO")) << action;
    ErrorPage p = save(request(action, code, "SEGUNDA VEZ"));
    EXPECT_EQ(p.statuscode, "22") << action;
    EXPECT_EQ(p.datosrecibidos, kCatalogueText);
    EXPECT_EQ(p.programa_id, "tariff-name-save");
    EXPECT_EQ(stored(code), record(code, "POR OTRO CODIGO"));
  }
}

TEST_F(TariffNameSave, CodeAndNameAsSent) {
  expect_done(request("7", "6", std::string(30, 'N')));          // a one-character code keeps its blank
  EXPECT_EQ(stored("6 "), record("6 ", std::string(25, 'N')));    // a long name is cut to 25
  expect_refused(request("8", "06", "X"));                        // "06" is another code
  expect_done(request("7", "  ", "SIN CODIGO"));                  // two blanks are a code
  EXPECT_EQ(stored("  "), record("  ", "SIN CODIGO"));
  // A request that ends after the action code: blank code, blank name.
  expect_done(request("9", "  "));
  expect_done(kSession + "|EMPRESA|01|7");
  EXPECT_EQ(stored("  "), record("  ", ""));
  expect_done(request("9", "  "));
  // Nothing after the 500th character of "datosh" is read.
  std::string d = request("7", "62", "NOMBRE") + std::string(600, ' ');
  d.replace(499, 1, "|");
  expect_done(d);
  EXPECT_EQ(stored("62"), record("62", "NOMBRE"));
  // Items that begin after the 500th character are blank: a blank action
  // code takes the create road with a blank code and name.
  expect_done(kSession + "|EMPRESA|" + std::string(470, 'P') + "|7|63|TARDE");
  EXPECT_EQ(stored("63"), "");
  EXPECT_EQ(stored("  "), record("  ", ""));
  expect_done(request("9", "  "));
}

TEST_F(TariffNameSave, AMissingCatalogueIsCreatedEmptyOnTheFirstSave) {
  std::vector<std::string> keep = records_of(kCatalogue, rec::ARCHIVO_NOMBRE_TAR);
  remove_file(kCatalogue);
  expect_refused(request("8", "01", "X"));
  EXPECT_TRUE(files::file_exists(kCatalogue));
  EXPECT_TRUE(records_of(kCatalogue, rec::ARCHIVO_NOMBRE_TAR).empty());
  expect_done(request("7", "01", "PRIMERA"));
  EXPECT_EQ(records_of(kCatalogue, rec::ARCHIVO_NOMBRE_TAR), std::vector<std::string>{record("01", "PRIMERA")});

  // Many first saves at once: each keeps the record it wrote, none empties
  // a catalogue another request has just made.
  for (int round = 0; round < 3; ++round) {
    remove_file(kCatalogue);
    std::atomic<int> wrong{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 8; ++t)
      clients.emplace_back([&, t] {
        HttpConnection c(host().port());
        std::string body = "datosh=" + url_encode(request("7", "7" + std::to_string(t), "CONCURRENTE"));
        Response r = c.request("POST", "/tariff-name-save", body, {{"Content-Type", "application/x-www-form-urlencoded"}});
        if (error_page(r.body).datosrecibidos != "Proceso terminado!") {
          ++wrong;
          ADD_FAILURE() << r.body;
        }
      });
    for (auto& c : clients) c.join();
    EXPECT_EQ(wrong.load(), 0) << round;
    EXPECT_EQ(records_of(kCatalogue, rec::ARCHIVO_NOMBRE_TAR).size(), 8u) << round;
  }
  write_records(kCatalogue, rec::ARCHIVO_NOMBRE_TAR, keep);
}

TEST_F(TariffNameSave, ANameFieldTooShortForTheFileCreatesNothing) {
  // Data root, a 30-character directory and "\CONTROL\KQ-GRUPOTAR.DAT" do not
  // fit in the 60 characters of the catalogue's name.
  std::string company = "EMPRESACONUNNOMBREMUYLARGO1234";
  ErrorPage p = save(request("7", "01", "X", kSession, company));
  EXPECT_EQ(p.statuscode, "30");
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/" + company);
  EXPECT_EQ(p.programa_id, "tariff-name-save");
  EXPECT_FALSE(files::file_exists("\\\\DEMO\\DATOS\\" + company));
}

TEST_F(TariffNameSave, SessionAndWebConfiguration) {
  ErrorPage p = save(request("7", "01", "X", kUnknownSession));
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "UM");
  EXPECT_EQ(p.programa_id, kUnknownSession);

  std::vector<std::string> keep = records_of(kUsunet, rec::ARCHIVO_USUNET);
  remove_file(kUsunet);
  p = save(request("7", "64", "X"));
  EXPECT_EQ(p.statuscode, "Vali");
  EXPECT_EQ(p.datosrecibidos, "Falta configurar usuario");
  EXPECT_EQ(p.programa_id, "Kq");
  std::vector<std::string> made = records_of(kUsunet, rec::ARCHIVO_USUNET);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].substr(0, 61), "0." + std::string(59, ' '));
  write_records(kUsunet, rec::ARCHIVO_USUNET, keep);
  EXPECT_EQ(stored("64"), "");
}

// ---- tariff-name-edit-old ---------------------------------------------------------

TEST_F(TariffNameSave, EditOldTakesAnEightCharacterDirectory) {
  const std::string m = "tariff-name-edit-old";
  expect_done(request("7", "42", "VIEJA", kSession, "EMPRESA"), m);
  EXPECT_EQ(stored("42"), record("42", "VIEJA"));
  expect_refused(request("7", "42", "VIEJA"), m);
  expect_done(request("9", "42"), m);
  // "EMPRESA123" is "EMPRESA1": another company, whose catalogue is made.
  expect_done(request("7", "42", "OTRA EMPRESA", kSession, "EMPRESA123"), m);
  EXPECT_EQ(records_of("\\\\DEMO\\DATOS\\EMPRESA1\\CONTROL\\KQ-GRUPOTAR.DAT", rec::ARCHIVO_NOMBRE_TAR),
            std::vector<std::string>{record("42", "OTRA EMPRESA")});
  EXPECT_EQ(stored("42"), "");

  ErrorPage p = save(request("7", "42", "X", kUnknownSession), m);
  EXPECT_EQ(p.statuscode, "KQ");
  EXPECT_EQ(p.datosrecibidos, kUnknownSession);
  EXPECT_EQ(p.programa_id, "Sesion no valida!");
}

// ---- tariff-name-save-legacy ---------------------------------------------------------

class TariffNameSaveLegacy : public DemoTest {
 protected:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240315120000"}}}); }
  static std::string save(std::string_view action, std::string_view code, std::string_view name = "",
                          std::string_view session = demo::kOlderSessionKey) {
    return call("tariff-name-save-legacy", request(action, code, name, session)).body;
  }
  static std::string answer(std::string_view status, std::string_view text, std::string_view id = "") {
    return std::string(rtrim(fit(status, 2) + "|" + fit(text, 30) + "|" + fit(id, 20)));
  }
};

TEST_F(TariffNameSaveLegacy, AnswersInItsOwnRecord) {
  EXPECT_EQ(save("7", "43", "LEGADO"), answer("00", "REGISTRO GRABADO"));
  EXPECT_EQ(stored("43"), record("43", "LEGADO"));
  EXPECT_EQ(save("7", "43", "LEGADO"), answer("88", "Error - Dato ya Esta Creado", "tariff-name-save-legacy"));
  // A modify that changes nothing rewrites nothing: the reserved area stays.
  put_record(kCatalogue, rec::ARCHIVO_NOMBRE_TAR, "43" + fit("LEGADO", 25) + std::string(2000, 'R'));
  EXPECT_EQ(save("8", "43", "LEGADO"), "  |" + std::string(30, ' ') + "|");
  EXPECT_EQ(stored("43").substr(27, 3), "RRR");
  EXPECT_EQ(save("8", "43", "CAMBIADO"), answer("00", "REGISTRO MODIFICADO"));
  EXPECT_EQ(stored("43"), record("43", "CAMBIADO"));
  EXPECT_EQ(save("9", "43"), answer("00", "REGISTRO BORRADO"));
  EXPECT_EQ(save("9", "43"), answer("88", "Error - Dato NO Esta Creado", "tariff-name-save-legacy"));
  EXPECT_EQ(save("8", "43", "X"), answer("88", "Error - Dato NO Esta Creado", "tariff-name-save-legacy"));
  EXPECT_EQ(stored("43"), "");
}

TEST_F(TariffNameSaveLegacy, TheOlderPageSetsSessionCheck) {
  EXPECT_EQ(save("7", "44", "X", kUnknownSession), fit("Sesion no Valida!", 50) + "| " + fit(kUnknownSession, 50) + "| Kq");
  // The demo session without a day and hour has expired for this build.
  std::string page = save("7", "44", "X", kSession);
  EXPECT_NE(page.find("<h3>Sesion ha Caducado!</h3>"), std::string::npos) << page;
  EXPECT_NE(page.find("<p>000000000012345</p>"), std::string::npos) << page;
  EXPECT_EQ(stored("44"), "");
}

TEST_F(TariffNameSaveLegacy, FileErrorsInTheOlderMessageRecord) {
  std::vector<std::string> keep = records_of(kCatalogue, rec::ARCHIVO_NOMBRE_TAR);
  put_record(kCatalogue, rec::ARCHIVO_NOMBRE_TAR, record("45", "YA ESTA"));
  // Any other action code on a code on file meets the duplicate key.
  EXPECT_EQ(save("1", "45", "X"),
            "22|" + fit("\\\\DEMO\\DATOS\\EMPRESA\\CONTROL\\KQ-GRUPOTAR.DAT", 100) + "|tariff-name-save-legacy");
  write_records(kCatalogue, rec::ARCHIVO_NOMBRE_TAR, keep);
}

}  // namespace
}  // namespace ips::test
