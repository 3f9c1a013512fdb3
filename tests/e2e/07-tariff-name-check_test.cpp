// tariff-name-check and its older builds tariff-name-view-old and
// tariff-name-view-older over HTTP on the demo root.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "platform/files/record_file.h"
#include "records/archivo-nombre-tar.h"
#include "records/archivo-tablas.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

const std::string kCatalogue = demo::Writer::company(rec::ARCHIVO_NOMBRE_TAR.default_name);
const std::string kTables = demo::Writer::company(rec::ARCHIVO_TABLAS.default_name);
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kUnknownSession = "999999999999999XXXXXXXXXXXXXX";
const std::string kFullName = "NOMBRE DE VEINTICINCO CAR";  // 25 characters

struct Build {
  const char* module;
  const char* found;      // the answer for the code "22"
  const char* not_found;  // the answer for a code not on file
};

class TariffNameCheck : public DemoTest, public ::testing::WithParamInterface<Build> {
 protected:
  // Every test but the suite's first gets a fresh copy of the demo root:
  // the catalogue records go into each.
  void SetUp() override {
    DemoTest::SetUp();
    put_record(kCatalogue, rec::ARCHIVO_NOMBRE_TAR, "22" + kFullName);
    put_record(kCatalogue, rec::ARCHIVO_NOMBRE_TAR, "  " + fit("SIN CODIGO", 25));
  }
  static std::string check(const std::string& module, std::string_view code, std::string_view session = kSession) {
    return call(module, datosh({session, kCompany, "01", code, "0000"})).body;
  }
};

TEST_P(TariffNameCheck, FoundAndNotFound) {
  const Build& b = GetParam();
  EXPECT_EQ(check(b.module, "22"), b.found);
  EXPECT_EQ(check(b.module, "99"), b.not_found);
  EXPECT_EQ(check(b.module, "2"), b.not_found);  // "2" and a blank
  // Two blanks are a code like any other.
  std::string blank = check(b.module, "");
  EXPECT_NE(blank.find("SIN CODIGO"), std::string::npos) << blank;
  // Only the first 100 characters of "datosh" are read: a code after them
  // is blank.
  std::string d = kSession + "|EMPRESA|" + std::string(70, '0') + "|22";
  EXPECT_EQ(call(b.module, d).body, blank);
}

INSTANTIATE_TEST_SUITE_P(
    Builds, TariffNameCheck,
    ::testing::Values(Build{"tariff-name-check", "00|NOMBRE DE VEINTICINCO CAR", "01|"},
                      Build{"tariff-name-view-older", "00|NOMBRE DE VEINTICINCO CAR", "01|"},
                      Build{"tariff-name-view-old", "00|  |NOMBRE DE VEINTICINCO CAR", "01|  |"}),
    [](const ::testing::TestParamInfo<Build>& i) {
      std::string n = i.param.module;
      for (char& c : n)
        if (c == '-') c = '_';
      return n;
    });

class TariffNameCheckFiles : public DemoTest {
 protected:
  static std::string check(const std::string& module, std::string_view session = kSession) {
    return call(module, datosh({session, kCompany, "01", "01", "0000"})).body;
  }
};

TEST_F(TariffNameCheckFiles, TheTariffTableMustBeThereForTheCurrentBuildOnly) {
  std::vector<std::string> keep = records_of(kTables, rec::ARCHIVO_TABLAS);
  remove_file(kTables);
  ErrorPage p = error_page(check("tariff-name-check"));
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-TABLA.DAT");
  EXPECT_EQ(p.programa_id, "tariff-name-check");
  EXPECT_FALSE(files::file_exists(kTables));
  EXPECT_EQ(check("tariff-name-view-old"), "00|  |TARIFA ISS 2001");
  EXPECT_EQ(check("tariff-name-view-older"), "00|TARIFA ISS 2001");
  write_records(kTables, rec::ARCHIVO_TABLAS, keep);

  std::vector<std::string> names = records_of(kCatalogue, rec::ARCHIVO_NOMBRE_TAR);
  remove_file(kCatalogue);
  for (const char* m : {"tariff-name-check", "tariff-name-view-old", "tariff-name-view-older"}) {
    p = error_page(check(m));
    EXPECT_EQ(p.statuscode, "35") << m;
    EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-GRUPOTAR.DAT") << m;
    EXPECT_EQ(p.programa_id, m);
  }
  EXPECT_FALSE(files::file_exists(kCatalogue));
  write_records(kCatalogue, rec::ARCHIVO_NOMBRE_TAR, names);
}

TEST_F(TariffNameCheckFiles, SessionAndConfigurationOfEachBuild) {
  ErrorPage p = error_page(check("tariff-name-check", kUnknownSession));
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "UM");
  EXPECT_EQ(p.programa_id, kUnknownSession);
  for (const char* m : {"tariff-name-view-old", "tariff-name-view-older"}) {
    p = error_page(check(m, kUnknownSession));
    EXPECT_EQ(p.statuscode, "KQ") << m;
    EXPECT_EQ(p.datosrecibidos, kUnknownSession);
    EXPECT_EQ(p.programa_id, "Sesion no valida!");
  }

  std::vector<std::string> config = records_of(kUsunet, rec::ARCHIVO_USUNET);
  for (auto [m, code] : {std::pair{"tariff-name-check", "Vali"}, std::pair{"tariff-name-view-old", "Va"},
                         std::pair{"tariff-name-view-older", "Va"}}) {
    remove_file(kUsunet);
    // The file is made with a blank user item: this request and the next
    // are answered alike.
    for (int i = 0; i < 2; ++i) {
      p = error_page(check(m));
      EXPECT_EQ(p.statuscode, code) << m;
      EXPECT_EQ(p.datosrecibidos, "Falta configurar usuarios") << m;
      EXPECT_EQ(p.programa_id, "Kq") << m;
    }
  }
  write_records(kUsunet, rec::ARCHIVO_USUNET, config);
}

}  // namespace
}  // namespace ips::test
