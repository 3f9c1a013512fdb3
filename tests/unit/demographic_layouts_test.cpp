// The record layouts the demographic and staff catalogues answer from: the
// ethnic groups a company keeps, and the shared catalogues of occupations,
// RIPS countries, patient classes and specialties.
#include <gtest/gtest.h>

#include "tests/unit/layout_shape.h"

#include "records/archivo-clasipaci.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-etnias.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-paises-rips.h"

namespace ips {
namespace {

class DemographicLayoutShape : public ::testing::TestWithParam<Shape> {};

TEST_P(DemographicLayoutShape, LengthKeysAndFile) { expect_shape(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Catalogues, DemographicLayoutShape,
    ::testing::Values(
        Shape{&rec::ARCHIVO_ETNIAS, "ARCHIVO-ETNIAS", 2022, {{0, 2, false}}, "\\CONTROL\\KQ-ETNIAS.DAT"},
        Shape{&rec::ARCHIVO_OCUPACIONES, "ARCHIVO-OCUPACIONES", 2124, {{0, 4, false}, {4, 120, true}},
              "PROG\\DATOS\\KQ-ARCHOCU.DAT"},
        Shape{&rec::ARCHIVO_PAISES_RIPS, "ARCHIVO-PAISES-RIPS", 2033, {{0, 3, false}}, "PROG\\DATOS\\KQ-PAIRIP.DAT"},
        Shape{&rec::ARCHIVO_CLASIPACI, "ARCHIVO-CLASIPACI", 2042, {{0, 2, false}}, "\\CONTROL\\KQ-CLASPACI.DAT"},
        Shape{&rec::ARCHIVO_ESPECIALIDAD, "ARCHIVO-ESPECIALIDAD", 2077, {{0, 3, false}, {3, 70, true}},
              "PROG\\DATOS\\KQ-ARCHESP.DAT"}));

TEST(EthnicGroupRecord, ANewRecordIsBlankToTheEnd) {
  Record r(rec::ARCHIVO_ETNIAS);
  r.initialize();
  EXPECT_EQ(r.bytes(), std::string(2022, ' '));
  r.put(rec::etnias::CODIGO, "7");
  r.put(rec::etnias::DESCRIP, "INDIGENA DEL NORTE DEL CAUCA");
  EXPECT_EQ(r.bytes().substr(0, 22), "7 INDIGENA DEL NORTE D");
  EXPECT_EQ(r.key(), "7 ");
}

}  // namespace
}  // namespace ips
