// The clinical order catalogues: their shapes, and a keyed lookup of an item
// on a real file (a code shorter than seven characters looked up with the
// blanks that pad it; a missing code found by no record).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/files/record_file.h"
#include "records/archivo-formula.h"
#include "records/archivo-pos.h"
#include "records/archivo-temporal-hc.h"
#include "tests/unit/layout_shape.h"

namespace ips {
namespace {

class ClinicalOrderCatalogueShape : public ::testing::TestWithParam<Shape> {};
TEST_P(ClinicalOrderCatalogueShape, LengthKeysAndFile) { expect_shape(GetParam()); }
INSTANTIATE_TEST_SUITE_P(
    Catalogues, ClinicalOrderCatalogueShape,
    ::testing::Values(
        Shape{&rec::ARCHIVO_FORMULA_LAB, "ARCHIVO-FORMULA-LAB", 2182, {{0, 7, false}, {7, 80, true}}, "PROG\\DATOS\\KQ-LABOR.DAT"},
        Shape{&rec::ARCHIVO_FORMULA_IMAG, "ARCHIVO-FORMULA-IMAG", 2280, {{0, 7, false}, {7, 80, true}}, "PROG\\DATOS\\KQ-IMAGE.DAT"},
        Shape{&rec::ARCHIVO_FORMULA_ORD, "ARCHIVO-FORMULA-ORD", 3707, {{0, 7, false}, {7, 80, true}}, "PROG\\DATOS\\KQ-ORDMEDIC.DAT"},
        Shape{&rec::ARCHIVO_FORMULA_CONS, "ARCHIVO-FORMULA-CONS", 2280, {{0, 7, false}, {7, 80, true}}, "PROG\\DATOS\\KQ-CONST.DAT"},
        // The drug formulary the report names drugs from, and the report's work file.
        Shape{&rec::ARCHIVO_POS, "ARCHIVO-POS", 3106, {{0, 13, false}, {13, 57, true}}, "PROG\\DATOS\\KQ-FARMA.DAT"},
        Shape{&rec::ARCHIVO_TEMPORAL_HC, "ARCHIVO-TEMPORAL-HC", 36, {{0, 36, false}}, "C:\\ZELTRIO\\TEMP\\"}));

TEST(ClinicalOrderCatalogues, ItemsByCodeWithTheirNames) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "order-catalogues-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  files::RuntimeConfig c;
  c.root = tmpl;
  files::configure(c);
  const std::string name = "\\\\SERVER\\SHARE\\PROG\\DATOS\\KQ-LABOR.DAT";
  {
    files::RecordFile file(rec::ARCHIVO_FORMULA_LAB.spec());
    ASSERT_TRUE(file.open(name, files::OpenMode::Output).ok());
    for (auto [code, item] : {std::pair{"902213", "HEMOGRAMA"}, std::pair{"9022130", "HEMOGRAMA"},
                              std::pair{"903841", "GLICEMIA"}}) {
      Record r(rec::ARCHIVO_FORMULA_LAB);
      r.initialize();
      r.put(rec::formula::CODIGO, code);
      r.put(rec::formula::NOMBRE, item);
      ASSERT_TRUE(file.write(r.data()).successful());  // a shared name: "02"
    }
    ASSERT_TRUE(file.close().ok());
  }
  files::RecordFile file(rec::ARCHIVO_FORMULA_LAB.spec());
  ASSERT_TRUE(file.open(name, files::OpenMode::Input).ok());
  Record r(rec::ARCHIVO_FORMULA_LAB);
  r.clear();
  r.put(rec::formula::CODIGO, "902213");
  ASSERT_TRUE(file.read(r.data()).ok());
  EXPECT_EQ(r.str(rec::formula::NOMBRE), fit("HEMOGRAMA", 80));
  r.put(rec::formula::CODIGO, "906317");
  EXPECT_EQ(file.read(r.data()).str(), "23");
  file.close();
  files::configure(files::RuntimeConfig{});
  std::filesystem::remove_all(tmpl);
}

}  // namespace
}  // namespace ips
