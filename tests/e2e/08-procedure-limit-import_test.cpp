// procedure-limit-import over HTTP on the demo root: blocked procedures per
// third party loaded from a text file of the import folder.  Every answer is
// parsed as JSON.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "platform/files/record_file.h"
#include "records/archivo-cups.h"
#include "records/archivo-limi-cup.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/regcont.h"
#include "tests/e2e/at_once_support.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/refused_write_support.h"

namespace ips::test {
namespace {

using nlohmann::json;

const std::string kLimits = demo::Writer::company(rec::ARCHIVO_LIMI_CUP.default_name);
const std::string kThirdParties = demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name);
const std::string kCatalogue = demo::Writer::data(rec::ARCHIVO_CUPS.default_name);
const std::string kCompanyFile = demo::Writer::company(rec::ARCHIVO_USUARIOS.default_name);
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";

std::string limit(std::string_view key) {
  for (const std::string& r : records_of(kLimits, rec::ARCHIVO_LIMI_CUP))
    if (r.compare(0, 22, fit(key, 22)) == 0) return r;
  return "";
}

// One expected entry: the number (12) and the code (12).
struct Want {
  std::string suc, cl;
};

class LimitImport : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240315101500"}}}); }

 protected:
  // Writes the import file "C:\ZELTRIO\<name>".
  static void lay_file(const std::string& name, const std::vector<std::string>& lines) {
    std::string path = local("C:\\ZELTRIO\\" + name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    for (const std::string& l : lines) out << l << "\r\n";
  }
  static Response import(const std::string& name, std::string_view piece = "\\CONTROL\\") {
    return call("procedure-limit-import", datosh({kSession, kCompany, piece, name}));
  }
  // The entries of a successful import, and its closing result.
  static std::vector<Want> entries(const Response& r, std::string* closing) {
    json j = json::parse(r.body, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body;
    std::vector<Want> out;
    if (j.is_discarded()) return out;
    const json& list = j["BLOQUEADOS"];
    for (size_t i = 0; i + 1 < list.size(); ++i) {
      EXPECT_EQ(list[i]["INVALID"], "  ");
      out.push_back({list[i]["SUC"], list[i]["CL"]});
    }
    const json& last = list.back();
    EXPECT_EQ(last["SUC"], std::string(12, ' '));
    EXPECT_EQ(last["CL"], std::string(12, ' '));
    *closing = last["INVALID"];
    return out;
  }
  static void expect_entries(const std::vector<Want>& got, const std::vector<Want>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].suc, want[i].suc) << i;
      EXPECT_EQ(got[i].cl, fit(want[i].cl, 12)) << i;
    }
  }
};

TEST_F(LimitImport, GoodLinesAreStoredAndOthersSkipped) {
  Saved keep(kLimits, rec::ARCHIVO_LIMI_CUP);
  std::string longer = "800130907,890301," + std::string(283, 'X');
  ASSERT_EQ(longer.size(), 300u);
  lay_file("MIXTO.TXT", {"860.002.183;890301;",       // on file: stored
                         "999999999,890201,",         // an unknown third party
                         "800130907,999999,",         // an unknown procedure
                         "800130907 881201",          // no separator
                         "800130907,881201",          // no separator after the code
                         longer + "\"860002183\";\"871121\";",  // the rest past 300 is no line
                         "800130907,881201,RESTO,IGNORADO"});
  Response r = import("MIXTO.TXT");
  std::vector<std::string> lines = lines_of(r.body);
  EXPECT_EQ(lines[0], "{\"BLOQUEADOS\":[");
  EXPECT_EQ(lines[1].size(), 68u);
  std::string closing;
  expect_entries(entries(r, &closing),
                 {{"000860002183", "890301"}, {"000800130907", "890301"}, {"000800130907", "881201"}});
  EXPECT_EQ(closing, "5O");

  std::string rec = limit("0860002183890301");
  ASSERT_EQ(rec.size(), 2034u);
  EXPECT_TRUE(is_blank(rec.substr(22, 2004)));  // the operator too
  EXPECT_EQ(rec.substr(2026), "240315  ");
  EXPECT_NE(limit("0800130907881201"), "");
  EXPECT_EQ(limit("0860002183871121"), "");
  EXPECT_EQ(limit("0999999999890201"), "");
  EXPECT_EQ(limit("0800130907999999"), "");
}

// A record the limit file refuses to write stops the load: the pairs of the
// step of a thousand lines before it stay stored, those of its own step do
// not; the file loaded again finds those on file and stores the rest.
TEST_F(LimitImport, APairThatFailsLeavesTheStepsBeforeItStored) {
  Saved keep(kLimits, rec::ARCHIVO_LIMI_CUP);
  std::vector<std::string> lines(1000, "860.002.183;890301;");
  lines.push_back("800130907,881201,");
  lines.push_back("800130907,890301,");
  lay_file("PASOS.TXT", lines);
  {
    RefusedWrite refused(kLimits, fit("0800130907890301", 22));
    ErrorPage e = error_page(import("PASOS.TXT").body);
    EXPECT_NE(e.statuscode, "00");
    EXPECT_EQ(e.programa_id, "procedure-limit-import");
    EXPECT_NE(limit("0860002183890301"), "");
    EXPECT_EQ(limit("0800130907881201"), "");
    EXPECT_EQ(limit("0800130907890301"), "");
  }
  const std::string first = limit("0860002183890301");
  std::string closing;
  EXPECT_EQ(entries(import("PASOS.TXT"), &closing).size(), 1002u);
  EXPECT_EQ(closing, "39");
  EXPECT_EQ(limit("0860002183890301"), first);
  EXPECT_NE(limit("0800130907881201"), "");
  EXPECT_NE(limit("0800130907890301"), "");
}

// One file loaded by several clerks at the same moment: the loads run one
// after the other, each answers the list of the pairs as a load run again
// does, and each pair is stored once.
TEST_F(LimitImport, OneFileLoadedAtOnceAnswersAsLoadedInTurn) {
  std::vector<std::string> lines;
  for (int n = 0; n < 120; ++n) lines.push_back(std::string(n % 2 ? "860002183," : "800130907,") + (n % 3 ? "890301," : "881201,"));
  auto lay = [&] {
    SetUp();
    write_records(kLimits, rec::ARCHIVO_LIMI_CUP, {});
    lay_file("MUCHOS.TXT", lines);
  };
  auto stored = [] { return records_of(kLimits, rec::ARCHIVO_LIMI_CUP); };
  for (int n : {1, 2, 4})
    expect_at_once_as_in_turn(host(), "procedure-limit-import",
                              {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "MUCHOS.TXT"})}}, n, lay, stored);
  EXPECT_EQ(records_of(kLimits, rec::ARCHIVO_LIMI_CUP).size(), 4u);
}

TEST_F(LimitImport, APairOnFileIsLeftAsItIs) {
  Saved keep(kLimits, rec::ARCHIVO_LIMI_CUP);
  std::string before = limit("0800130907890201");
  ASSERT_NE(before, "");
  lay_file("REPETIDO.TXT", {"800130907,890201,", "800130907;890201;", "860002183,881201,"});
  std::string closing;
  expect_entries(entries(import("REPETIDO.TXT"), &closing),
                 {{"000800130907", "890201"}, {"000800130907", "890201"}, {"000860002183", "881201"}});
  EXPECT_EQ(closing, "39");
  EXPECT_EQ(limit("0800130907890201"), before);
  EXPECT_EQ(records_of(kLimits, rec::ARCHIVO_LIMI_CUP).size(), 2u);

  lay_file("VACIO.TXT", {});
  Response r = import("VACIO.TXT");
  EXPECT_EQ(entries(r, &closing).size(), 0u);
  EXPECT_EQ(closing, "39");
}

TEST_F(LimitImport, NumbersAndCodesAreTakenByTheirRules) {
  Saved keep(kLimits, rec::ARCHIVO_LIMI_CUP);
  Saved parties(kThirdParties, rec::ARCHIVO_TERCEROS);
  Saved catalogue(kCatalogue, rec::ARCHIVO_CUPS);
  for (const char* key : {"0000000012", "2345678901", "000000001="})
    put_record(kThirdParties, rec::ARCHIVO_TERCEROS, key);
  put_record(kCatalogue, rec::ARCHIVO_CUPS, "AB1234      ");
  lay_file("REGLAS.TXT", {
                             "nit 1.2 ;890301;",                          // only digits count
                             "9912345678901,890301,",                     // the last 12 show, the last 10 key
                             "00000000000000000012345,890301,",           // nothing after the 20th character
                             "1-,890301,",                                // "-" in the tenth place of the key
                             "\"12\";\"ab1234\";",                        // quotes dropped, letters upper-cased
                             "12, 890301,",                               // a blank is part of the code
                             "12,890301XXXXXXXXXX,",                      // the code is cut to 12
                         });
  std::string closing;
  expect_entries(entries(import("REGLAS.TXT"), &closing), {{"000000000012", "890301"},
                                                           {"912345678901", "890301"},
                                                           {"000000000012", "890301"},
                                                           {"00000000001-", "890301"},
                                                           {"000000000012", "AB1234"}});
  EXPECT_EQ(closing, "5O");
  EXPECT_NE(limit("2345678901890301"), "");
  EXPECT_NE(limit("000000001=890301"), "");
  EXPECT_NE(limit("0000000012AB1234"), "");
}

TEST_F(LimitImport, FailuresAreAnsweredWithTheFileThatFailed) {
  auto error = [](const Response& r) { return error_page(r.body); };
  ErrorPage p = error(import("NOEXISTE.TXT"));
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "C:/ZELTRIO/NOEXISTE.TXT");
  EXPECT_EQ(p.programa_id, "procedure-limit-import");
  // A name that would leave the folder builds no name.
  lay_file("BLOQUEADOS.TXT", {"800130907,890201,"});
  p = error(import("..\\ZELTRIO\\BLOQUEADOS.TXT"));
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.programa_id, "procedure-limit-import");
  // The control record file lives under the request's path piece.
  p = error(import("BLOQUEADOS.TXT", "\\OTRA\\"));
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/OTRA/KQ-REGCONT.DAT");
  {
    Saved keep(kCompanyFile, rec::ARCHIVO_USUARIOS);
    write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {});
    p = error(import("BLOQUEADOS.TXT"));
    EXPECT_EQ(p.statuscode, "10");
    EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT");
  }
  {
    // The web configuration is not created here: its "35" is answered.
    Saved keep(kUsunet, rec::ARCHIVO_USUNET);
    remove_file(kUsunet);
    p = error(import("BLOQUEADOS.TXT"));
    EXPECT_EQ(p.statuscode, "35");
    EXPECT_EQ(p.datosrecibidos, "D:/WEB/MAIN-NOVAL/DATOS/KQ-ARCHUSU.DAT");
    EXPECT_FALSE(files::file_exists(kUsunet));
  }
  Saved keep(kUsunet, rec::ARCHIVO_USUNET);
  std::string config = records_of(kUsunet, rec::ARCHIVO_USUNET)[0];
  config.replace(1, 60, std::string(60, ' '));
  write_records(kUsunet, rec::ARCHIVO_USUNET, {config});
  p = error(import("BLOQUEADOS.TXT"));
  EXPECT_EQ(p.statuscode, "Vali");
  EXPECT_EQ(p.datosrecibidos, "Falta configurar usuario");
  EXPECT_EQ(p.programa_id, "Kq");
}

}  // namespace
}  // namespace ips::test
