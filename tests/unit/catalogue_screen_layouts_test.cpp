// The layouts of the master catalogue screens: the status-code and consent
// files, and the vehicle register's initial record, which a new vehicle is
// written from.
#include <gtest/gtest.h>

#include "records/archivo-carros.h"
#include "records/archivo-consen-cup.h"
#include "records/archivo-estados.h"
#include "tests/unit/layout_shape.h"

namespace ips {
namespace {

class CatalogueScreenLayoutShape : public ::testing::TestWithParam<Shape> {};
TEST_P(CatalogueScreenLayoutShape, LengthKeysAndFile) { expect_shape(GetParam()); }
INSTANTIATE_TEST_SUITE_P(CatalogueScreens, CatalogueScreenLayoutShape,
                         ::testing::Values(Shape{&rec::ARCHIVO_ESTADOS, "ARCHIVO-ESTADOS", 563,
                                                 {{0, 2, false}, {2, 20, true}},
                                                 "\\CONTROL\\KQ-ESTADOS.DAT"},
                                           Shape{&rec::ARCHIVO_CONSEN_CUP, "ARCHIVO-CONSEN-CUP", 9216,
                                                 {{0, 12, false}},
                                                 "\\PROG\\DATOS\\KQ-CONSENCUP.DAT"}));

TEST(CatalogueScreenLayouts, TheConsentFieldsStandWhereTheFormIsRead) {
  namespace k = rec::consen_cup;
  struct Case {
    Field f;
    uint32_t offset, width;
  };
  for (const Case& c : {Case{k::TITULO, 92, 70}, Case{k::ENCABEZADO, 192, 700}, Case{k::DESCRIPCION, 1792, 900},
                        Case{k::RIESGOS, 3592, 900}, Case{k::BENEFICIOS, 5392, 900}, Case{k::OPER_CREA, 7192, 4},
                        Case{k::ANO_CREA, 7196, 4}, Case{k::DIA_CREA, 7202, 2}, Case{k::OPER_MODIF, 7204, 4},
                        Case{k::ANO_MODIF, 7208, 4}, Case{k::MES_MODIF, 7212, 2}, Case{k::DIA_MODIF, 7214, 2}}) {
    EXPECT_EQ(c.f.offset, c.offset) << c.f.name;
    EXPECT_EQ(c.f.width, c.width) << c.f.name;
  }
  // The empty form: texts and operators blank, date parts zeros.
  Record r(rec::ARCHIVO_CONSEN_CUP);
  r.initialize();
  EXPECT_EQ(r.bytes(7192, 24), "    00000000    00000000");
  EXPECT_EQ(r.bytes(0, 7192), std::string(7192, ' '));
}

// The initial vehicle record, position by position: the digit stretches
// (numbers, dates, times) are zeros, text and the positions no field
// covers are blank.
std::string initial_vehicle() {
  std::string r(4049, ' ');
  auto zeros = [&](size_t at, size_t n) { r.replace(at, n, std::string(n, '0')); };
  for (auto [at, n] : {std::pair<size_t, size_t>{21, 4}, {40, 10}, {50, 10}, {60, 8}, {68, 10}, {89, 10}, {99, 8},
                       {107, 10}, {117, 8}, {237, 1}, {244, 2}, {246, 6}, {252, 1}, {253, 1}, {258, 8}, {266, 8},
                       {274, 12}, {304, 14}, {318, 1}, {2657, 10}, {2667, 9}, {4021, 8}, {4029, 4}, {4037, 8},
                       {4045, 4}})
    zeros(at, n);
  for (size_t g = 0; g < 6; ++g) zeros(319 + 56 * g + 30, 26);
  zeros(697, 1320);
  zeros(2017, 640);
  return r;
}

TEST(CatalogueScreenLayouts, AnInitialisedVehicleIsTheInitialVehicleRecord) {
  Record r(rec::ARCHIVO_CARROS);
  r.assign(std::string(4049, 'Z'));
  r.initialize();
  const std::string expected = initial_vehicle();
  ASSERT_EQ(r.bytes().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    if (r.bytes()[i] != expected[i]) {
      ADD_FAILURE() << "position " << i << ": '" << r.bytes()[i] << "' for '" << expected[i] << "'";
      break;
    }
  // The screens' names stand on the claims' fields.
  EXPECT_EQ(rec::carros::PROPIETARIO.offset, 40u);
  EXPECT_EQ(rec::carros::CONDUCTOR.offset, 89u);
  EXPECT_EQ(rec::carros::SERV.offset, 170u);
  EXPECT_EQ(rec::carros::AMBUL.offset, 184u);
  EXPECT_EQ(rec::carros::OPER_MODIF.offset, 4033u);
  EXPECT_EQ(rec::carros::FECHA_MODIF.offset, 4037u);
}

}  // namespace
}  // namespace ips
