// service-type-json over HTTP on the demo root: the service-type file for
// each company setting, its name from the session the check kept, the
// company record and the oldest web data folder.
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
#include "records/archivo-sesion.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"

namespace ips::test {
namespace {

using nlohmann::json;

const std::string kJsonFolder = "\\\\DEMO\\DATOS\\PROG\\DATOS\\JSON\\";
const std::string kOldestUsunet = std::string(demo::kOldestWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kOldestSessions = std::string(demo::kOldestWebFolder) + "KQ-SESION.DAT";
const std::string kCompanyRecord = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");

std::string file_of(const std::string& key, const std::string& folder = kJsonFolder) {
  return folder + "JKQ-TIPOSER-" + key + ".JSON";
}

std::string type_line(char code, std::string_view name, std::string_view quantity, char separator) {
  std::string l = "{\"COD\":\"" + std::string(1, code) + " \",\"DESCRIP\":\"" + fit(name, 30) + "\",\"CANT-M\": \"" +
                  fit(quantity, 30) + "\"}";
  if (separator != ' ') l += separator;
  EXPECT_LE(l.size(), 100u);
  return l + "\r\n";
}

const std::string kDefaultFile = "{\"SERVICIOS\":[\r\n" + type_line('0', "DROGUERIA", "9999", ',') +
                                 type_line('1', "CIRUGIA", "0001", ',') +
                                 type_line('2', "LABORATORIO CLIN", "0010", ',') +
                                 type_line('3', "RX - IMAGENOLOGIA", "0009", ',') +
                                 type_line('4', "OTROS SERVICIOS", "0009", ',') +
                                 type_line('5', "CONSULTAS-TERAP", "0009", ',') +
                                 type_line('6', "RESONANCIA NUCLEAR", "0001", ',') +
                                 type_line('7', "PROMOC. Y PREV.", "0020", ' ') + "]}\r\n";

// The settings name other companies than the demo's (900123456).
class ServiceTypeFile : public DemoTest {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"imaging-variant-companies", "900000001"},
                             {"large-therapy-quantity-companies", "900000001, 900000002"},
                             {"large-prevention-quantity-companies", "900000003"}}});
  }

 protected:
  static Response write(const std::string& key = kSession, std::string_view company = kCompany) {
    return call("service-type-json", datosh({key, company, "01"}));
  }
  static void set_company_nit(long long nit) {
    Record c(rec::ARCHIVO_USUARIOS);
    c.assign(records_of(kCompanyRecord, rec::ARCHIVO_USUARIOS).at(0));
    c.set(rec::usuarios::NIT, nit);
    put_record(kCompanyRecord, rec::ARCHIVO_USUARIOS, c.bytes());
  }
  static std::vector<std::string> folder_files() {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(local(kJsonFolder), ec))
      out.push_back(f.path().filename().string());
    return out;
  }
};

TEST_F(ServiceTypeFile, TheDefaultListIntoTheSessionsFile) {
  Response r = write();
  EXPECT_EQ(r.body, "00");
  std::string text = text_of(file_of(kSession));
  EXPECT_EQ(text, kDefaultFile);
  json j = json::parse(text);
  ASSERT_EQ(j["SERVICIOS"].size(), 8u);
  EXPECT_EQ(j["SERVICIOS"][7]["CANT-M"].get<std::string>(), fit("0020", 30));
  // The file is the only thing in the folder.
  EXPECT_EQ(folder_files(), std::vector<std::string>{"JKQ-TIPOSER-" + kSession + ".JSON"});

  // A new request writes the file anew.
  std::ofstream(local(file_of(kSession)), std::ios::binary) << std::string(5000, 'x');
  EXPECT_EQ(write().body, "00");
  EXPECT_EQ(text_of(file_of(kSession)), kDefaultFile);
}

TEST_F(ServiceTypeFile, NamesAndQuantitiesFollowTheCompany) {
  struct Case {
    long long nit;
    const char *two, *four, *five, *five_quantity, *seven_quantity;
  };
  for (Case c : {Case{900123456, "LABORATORIO CLIN", "OTROS SERVICIOS", "CONSULTAS-TERAP", "0009", "0020"},
                 Case{900000001, "ECOGRAFIAS", "DOPPLER", "T.A.C.", "1000", "0020"},
                 Case{900000002, "LABORATORIO CLIN", "OTROS SERVICIOS", "CONSULTAS-TERAP", "1000", "0020"},
                 Case{900000003, "LABORATORIO CLIN", "OTROS SERVICIOS", "CONSULTAS-TERAP", "0009", "0999"}}) {
    set_company_nit(c.nit);
    ASSERT_EQ(write().body, "00") << c.nit;
    std::string text = text_of(file_of(kSession));
    json t = json::parse(text)["SERVICIOS"];
    auto name = [&](int i) { return std::string(rtrim(t[i]["DESCRIP"].get<std::string>())); };
    auto quantity = [&](int i) { return std::string(rtrim(t[i]["CANT-M"].get<std::string>())); };
    EXPECT_EQ(name(2), c.two) << c.nit;
    EXPECT_EQ(name(4), c.four) << c.nit;
    EXPECT_EQ(name(5), c.five) << c.nit;
    EXPECT_EQ(quantity(5), c.five_quantity) << c.nit;
    EXPECT_EQ(quantity(7), c.seven_quantity) << c.nit;
    EXPECT_EQ(name(3), "RX - IMAGENOLOGIA");
    EXPECT_EQ(quantity(2), "0010");
    EXPECT_EQ(quantity(0), "9999");
    if (c.nit == 900123456) {
      EXPECT_EQ(text, kDefaultFile);
    }
  }
}

TEST_F(ServiceTypeFile, TheFileIsNamedByTheSessionTheCheckKept) {
  // The check compares the first 15 characters: the rest of the request's
  // key never reaches the file name.
  std::string forged = "000000000012345..\\..\\..\\WINDO";
  ASSERT_EQ(forged.size(), 29u);
  EXPECT_EQ(write(forged).body, "00");
  EXPECT_EQ(text_of(file_of(kSession)), kDefaultFile);
  EXPECT_EQ(folder_files(), std::vector<std::string>{"JKQ-TIPOSER-" + kSession + ".JSON"});

  // A stored session key that would leave the folder names no file.
  std::string stored = "000000000077777..\\..\\ABCDEFGH";
  ASSERT_EQ(stored.size(), 29u);
  Record s(rec::ARCHIVO_SESION);
  s.put(rec::sesion::LLAVE, stored);
  s.put(rec::sesion::OPERADOR, "ADMI");
  put_record(kOldestSessions, rec::ARCHIVO_SESION, s.bytes());
  ErrorPage e = error_page(write(stored).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "service-type-json-ARCHIVO-JSON");
  EXPECT_EQ(folder_files(), std::vector<std::string>{"JKQ-TIPOSER-" + kSession + ".JSON"});
}

TEST_F(ServiceTypeFile, RequestsOfOneSessionAtOnceLeaveAWholeFile) {
  std::vector<std::thread> clients;
  std::vector<std::string> answers(8);
  for (size_t i = 0; i < answers.size(); ++i)
    clients.emplace_back([&, i] { answers[i] = write().body; });
  for (std::thread& t : clients) t.join();
  for (const std::string& a : answers) EXPECT_EQ(a, "00");
  EXPECT_EQ(text_of(file_of(kSession)), kDefaultFile);
}

TEST_F(ServiceTypeFile, TheCompanyRecord) {
  remove_file(kCompanyRecord);
  expect_error_page_of(write(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT", "service-type-json");
  EXPECT_TRUE(folder_files().empty());

  // A data root and company directory of 54 characters together: the
  // company record's name still fits.
  const std::string company(30, 'C');
  const std::string root = "\\\\SERVIDOR-DE-DATOS\\D1\\";
  Record u(rec::ARCHIVO_USUNET);
  u.assign(records_of(kOldestUsunet, rec::ARCHIVO_USUNET).at(0));
  u.put(rec::usunet::SERVIDOR, "SERVIDOR-DE-DATOS/D1");
  put_record(kOldestUsunet, rec::ARCHIVO_USUNET, u.bytes());
  Record c(rec::ARCHIVO_USUARIOS);
  c.initialize();
  c.put(rec::usuarios::LLAVE, "CLINICA DE NOMBRE LARGO");
  c.set(rec::usuarios::NIT, 900000003LL);
  put_record(root + company + "\\CONTROL\\KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, c.bytes());
  EXPECT_EQ(write(kSession, company).body, "00");
  std::string text = text_of(file_of(kSession, root + "PROG\\DATOS\\JSON\\"));
  EXPECT_EQ(json::parse(text)["SERVICIOS"][7]["CANT-M"].get<std::string>(), fit("0999", 30));
}

TEST_F(ServiceTypeFile, TheOldestWebDataFolder) {
  // A session of the current web data folder only is no session here.
  Record chief(rec::ARCHIVO_SESION);
  const std::string key = "000000000054321JEFEJEFEJEFEJE";
  chief.put(rec::sesion::LLAVE, key);
  chief.put(rec::sesion::OPERADOR, "JEFE");
  put_record(std::string(demo::kWebFolder) + "KQ-SESION.DAT", rec::ARCHIVO_SESION, chief.bytes());
  expect_error_page_of(write(key), "KQ-2", "UM", key);

  Record u(rec::ARCHIVO_USUNET);
  u.assign(records_of(kOldestUsunet, rec::ARCHIVO_USUNET).at(0));
  u.put(rec::usunet::USUARIO, "");
  put_record(kOldestUsunet, rec::ARCHIVO_USUNET, u.bytes());
  expect_error_page_of(write(), "Vali", "Falta configurar usuario", "Kq");
  remove_file(kOldestUsunet);
  expect_error_page_of(write(), "Vali", "Falta configurar usuario", "Kq");
  EXPECT_EQ(records_of(kOldestUsunet, rec::ARCHIVO_USUNET).size(), 1u);
  EXPECT_TRUE(folder_files().empty());
}

}  // namespace
}  // namespace ips::test
