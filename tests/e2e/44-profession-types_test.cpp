// profession-type-json over HTTP on the demo root: the fifteen profession
// types written into a new JSON file of the temp folder, its name answered;
// names taken by other requests, refused name items and the web
// configuration it makes when missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/record_file.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/catalogue_list_support.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {

using nlohmann::json;

const std::string kTemp = "C:\\ZELTRIO\\TEMP\\";

// The file's lines without their line ends.
std::vector<std::string> file_lines(const std::string& windows_name) {
  std::vector<std::string> out;
  std::istringstream in(text_of(windows_name));
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

std::vector<std::string> expected_lines() {
  const std::vector<std::pair<std::string, std::string>> types = {
      {"1", "MEDICO ESPECIALISTA"}, {"2", "MEDICO GENERAL"},     {"3", "ENFERMERO(A) JEFE"},
      {"4", "AUXILIAR ENFERMERIA"}, {"5", "TERAPEUTAS Y OTROS"}, {"6", "ENFERMERA JEFE P Y P"},
      {"7", "PSICOLOGIA"},          {"8", "NUTRICIONISTA"},      {"9", "NO APLICA"},
      {"A", "ODONTOLOGO"},          {"B", "AUDITOR MEDICO"},     {"H", "HIGIENE ORAL"},
      {"I", "INSTRUMENTADOR(A)"},   {"O", "OPTOMETRA"},          {"T", "TRABAJO SOCIAL"}};
  std::vector<std::string> lines = {"{\"PROFESION\":["};
  for (size_t i = 0; i < types.size(); ++i)
    lines.push_back("{\"CODIGO\":\"" + types[i].first + "\",\"DESCRIPCION\":\"" + fit(types[i].second, 25) + "\"}" +
                    (i + 1 < types.size() ? "," : ""));
  lines.push_back("]}");
  return lines;
}

// The name the answer gives: "00|" and 26 characters.
std::string answered_name(const Response& r) {
  std::string b = body_line(r);
  if (b.size() != 29 || b.compare(0, 3, "00|") != 0) return "";
  return b.substr(3);
}

class ProfessionTypes : public DemoTest {
 protected:
  static Response request(std::string_view item, std::string_view company = kCompany) {
    return call("profession-type-json", datosh({kSession, company, "01", item}));
  }
};

TEST_F(ProfessionTypes, TheFifteenTypesInANewFileOfTheTempFolder) {
  Response a = request("0123");
  const std::string name = answered_name(a);
  ASSERT_EQ(name.size(), 26u) << a.body;
  EXPECT_EQ(name.substr(0, 5), "0123_");
  EXPECT_EQ(name.substr(21), ".JSON");
  EXPECT_TRUE(all_digits(name.substr(5, 16))) << name;
  const std::string file = kTemp + name;
  EXPECT_EQ(file_lines(file), expected_lines());
  json j = json::parse(text_of(file));
  ASSERT_EQ(j["PROFESION"].size(), 15u);
  EXPECT_EQ(j["PROFESION"][0]["DESCRIPCION"], "MEDICO ESPECIALISTA      ");
  EXPECT_EQ(j["PROFESION"][14]["CODIGO"], "T");
  // Another company and a longer or shorter item: the same lines, the item
  // cut to four or blank-padded in the name.
  Response b = request("ABCDEF", "OTRA");
  EXPECT_EQ(answered_name(b).substr(0, 5), "ABCD_");
  EXPECT_EQ(file_lines(kTemp + answered_name(b)), expected_lines());
  Response c = request("7");
  EXPECT_EQ(answered_name(c).substr(0, 5), "7   _");
  EXPECT_EQ(file_lines(kTemp + answered_name(c)), expected_lines());
}

// On the fixed clock of the tests every request of one item builds the same
// first name: each one after the first moves on to the next free hundredth.
class ProfessionTypesClocked : public ProfessionTypes {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20210104101530"}}}); }
};

std::string clocked_name(std::string_view item, int hundredths) {
  return std::string(item) + "_2021010410153" + digits(hundredths / 100, 1) + digits(hundredths % 100, 2) + ".JSON";
}

TEST_F(ProfessionTypesClocked, ATakenNameMovesOnToTheNextHundredth) {
  EXPECT_EQ(answered_name(request("0123")), clocked_name("0123", 0));
  EXPECT_EQ(answered_name(request("0123")), clocked_name("0123", 1));
  // Files made outside under the next names are left as they are.
  for (int h : {2, 3, 5}) {
    std::filesystem::create_directories(local(kTemp));
    std::ofstream(local(kTemp + clocked_name("0123", h)), std::ios::binary) << "KEPT";
  }
  EXPECT_EQ(answered_name(request("0123")), clocked_name("0123", 4));
  EXPECT_EQ(answered_name(request("0123")), clocked_name("0123", 6));
  for (int h : {2, 3, 5}) EXPECT_EQ(text_of(kTemp + clocked_name("0123", h)), "KEPT") << h;
  for (int h : {0, 1, 4, 6}) EXPECT_EQ(file_lines(kTemp + clocked_name("0123", h)), expected_lines()) << h;
  // Another item has names of its own.
  EXPECT_EQ(answered_name(request("9999")), clocked_name("9999", 0));
}

TEST_F(ProfessionTypesClocked, ConcurrentRequestsOfOneItemGetFilesOfTheirOwn) {
  constexpr int kClients = 12;
  std::vector<std::string> names(kClients);
  std::vector<std::thread> clients;
  for (int t = 0; t < kClients; ++t)
    clients.emplace_back([&, t] {
      HttpConnection c(host().port());
      std::string body = "datosh=" + url_encode(datosh({kSession, kCompany, "01", "SAME"}));
      names[static_cast<size_t>(t)] =
          answered_name(c.request("POST", "/profession-type-json", body,
                                  {{"Content-Type", "application/x-www-form-urlencoded"}}));
    });
  for (std::thread& t : clients) t.join();
  std::set<std::string> expected;
  for (int h = 0; h < kClients; ++h) expected.insert(clocked_name("SAME", h));
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
  for (const std::string& n : expected) EXPECT_EQ(file_lines(kTemp + n), expected_lines()) << n;
}

TEST_F(ProfessionTypes, ANameItemThatCouldLeaveTheTempFolderIsRefused) {
  std::error_code ec;
  std::filesystem::remove_all(local(kTemp), ec);
  for (const char* item : {"..", "a\\b", "a/b", "C:", "..\\."}) {
    Response r = request(item);
    ErrorPage e = error_page(r.body);
    EXPECT_EQ(e.statuscode, "35") << item;
    EXPECT_EQ(e.datosrecibidos, "C:/ZELTRIO/TEMP/") << item;
    EXPECT_EQ(e.programa_id, "profession-type-json") << item;
  }
  // Nothing was written: not even the folder was made.
  EXPECT_FALSE(std::filesystem::exists(local(kTemp)));
}

TEST_F(ProfessionTypes, AMissingConfigurationIsMadeWithItsDotAndTheNextRequestPasses) {
  expect_error_page(call("profession-type-json", datosh({kUnknownSession, kCompany, "01", "0123"})), "KQ-2", "UM",
                    kUnknownSession);
  remove_file(kUsunet);
  expect_error_page(request("0123"), "Vali", "Falta configurar usuario", "Kq");
  std::vector<std::string> made = records_of(kUsunet, rec::ARCHIVO_USUNET);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].substr(0, 61), "0." + std::string(59, ' '));
  EXPECT_FALSE(answered_name(request("0123")).empty());
  // A blank user item is answered the same.
  Record u(rec::ARCHIVO_USUNET);
  u.assign(made[0]);
  u.put(rec::usunet::USUARIO, "");
  put_record(kUsunet, rec::ARCHIVO_USUNET, u.bytes());
  expect_error_page(request("0123"), "Vali", "Falta configurar usuario", "Kq");
}

}  // namespace
}  // namespace ips::test
