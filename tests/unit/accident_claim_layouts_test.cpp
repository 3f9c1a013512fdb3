// The accident claim and vehicle layouts: length, keys, file, and the places
// the claim endpoints and the claim readers of other subsystems rely on.
#include <gtest/gtest.h>

#include "records/archivo-carros.h"
#include "records/archivo-furips.h"
#include "tests/unit/layout_shape.h"

namespace ips {
namespace {

class AccidentClaimLayoutShape : public ::testing::TestWithParam<Shape> {};
TEST_P(AccidentClaimLayoutShape, LengthKeysAndFile) { expect_shape(GetParam()); }
INSTANTIATE_TEST_SUITE_P(
    AccidentClaims, AccidentClaimLayoutShape,
    ::testing::Values(Shape{&rec::ARCHIVO_FURIPS, "ARCHIVO-FURIPS", 3345,
                            {{0, 7, false}, {7, 15, true}, {90, 8, true}, {689, 6, true}},
                            "\\CONTROL\\KQ-FURIP.DAT"},
                      Shape{&rec::ARCHIVO_CARROS, "ARCHIVO-CARROS", 4049,
                            {{0, 6, false},
                             {40, 10, true},
                             {50, 10, true},
                             {89, 10, true},
                             {107, 10, true},
                             {125, 30, true},
                             {207, 15, true},
                             {240, 4, true}},
                            "PROG\\DATOS\\KQ-CARROS.DAT"}));

TEST(AccidentClaimLayouts, TheClaimsAmountsAndStampsStandWhereTheReadersLookForThem) {
  namespace fu = rec::furips;
  for (const Field& f : {fu::VLR_MQ_FACT, fu::VLR_MQ_RECL, fu::VLR_TR_FACT, fu::VLR_TR_RECL}) {
    EXPECT_EQ(f.kind, Kind::Signed) << f.name;
    EXPECT_EQ(f.width, 14u);
    EXPECT_EQ(f.decimals, 2);
  }
  EXPECT_EQ(fu::VLR_MQ_FACT.offset, 805u);
  EXPECT_EQ(fu::VLR_TR_RECL.offset, 847u);
  EXPECT_EQ(fu::POLIZA2_VEH.offset, 861u);
  EXPECT_EQ(fu::HASTA_AMB2.offset + fu::HASTA_AMB2.width, 943u);
  EXPECT_EQ(fu::FECHA_MOD_FUR.offset + fu::FECHA_MOD_FUR.width, 1345u);
  // The empty claim: text blank, digits "0", amounts plus zero.
  Record c(rec::ARCHIVO_FURIPS);
  c.initialize();
  EXPECT_EQ(c.str(fu::FECHA_OCUR_FUR), "00000000");
  EXPECT_EQ(c.str(fu::DESCRIP_OCUR_FUR), std::string(270, ' '));
  EXPECT_EQ(c.num(fu::VLR_MQ_FACT), Decimal(0, 2));
  // Bytes of no field stay blank.
  EXPECT_EQ(c.bytes(562, 2), "  ");
  EXPECT_EQ(c.bytes(943, 378), std::string(378, ' '));
}

TEST(AccidentClaimLayouts, TheVehiclesTablesFillTheirStretches) {
  const Layout& l = rec::ARCHIVO_CARROS;
  uint32_t covered = 0;
  for (const Field& f : l.fields) covered += f.width;
  // Everything but the reserved 185, 239, 670 to 689 and 2676 to 4016.
  EXPECT_EQ(covered, 4049u - 1 - 1 - 20 - 1341);
}

}  // namespace
}  // namespace ips
