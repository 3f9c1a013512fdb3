// The record layouts of the service catalogue tables: lengths, keys, the
// fields at the offsets every reader relies on, what a new record holds, and
// the default care units.
#include <gtest/gtest.h>

#include "tests/unit/layout_shape.h"

#include <string>

#include "vocabulary/fixed.h"
#include "records/archivo-especialidad-cup.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-cap.h"
#include "records/archivo-serv-hosp.h"
#include "records/archivo-unid-serv.h"

namespace ips {
namespace {

// Each Shape given below becomes a separate test case of this suite, so a wrong length, key or
// path is reported for its own table and the others still run. The tests after it read single
// fields at fixed offsets and the contents of a freshly initialized Record.
class ServiceTableShape : public ::testing::TestWithParam<Shape> {};

TEST_P(ServiceTableShape, LengthKeysAndFile) { expect_shape(GetParam()); }

// A key is given by its offset and length first: ARCHIVO-ESPECIALIDAD has one over bytes 0 to 2
// and a second of 70 bytes that starts right behind it at 3.
INSTANTIATE_TEST_SUITE_P(
    ServiceCatalogueTables, ServiceTableShape,
    ::testing::Values(
        Shape{&rec::ARCHIVO_ESPEC_CUP, "ARCHIVO-ESPEC-CUP", 2180, {{0, 12, false}}, "PROG\\DATOS\\KQ-ESP-CUP.DAT"},
        Shape{&rec::ARCHIVO_ESPECIALIDAD, "ARCHIVO-ESPECIALIDAD", 2077, {{0, 3, false}, {3, 70, true}},
              "PROG\\DATOS\\KQ-ARCHESP.DAT"},
        Shape{&rec::ARCHIVO_GR_CAP, "ARCHIVO-GR-CAP", 2066, {{0, 2, false}}, "\\CONTROL\\KQ-GRUPOCAP.DAT"},
        Shape{&rec::ARCHIVO_SERV_HOSP, "ARCHIVO-SERV-HOSP", 2027, {{0, 2, false}}, "PROG\\DATOS\\KQ-SERVHOS.DAT"},
        Shape{&rec::ARCHIVO_UNID_SERV, "ARCHIVO-UNID-SERV", 2245, {{0, 2, false}}, "\\CONTROL\\KQ-UNSER.DAT"}));

TEST(SpecialtyProcedureRecord, SlotsAndAttributesStandWhereReadersTakeThem) {
  namespace e = rec::espec_cup;
  EXPECT_EQ(e::slot(1).offset, 12u);
  EXPECT_EQ(e::slot(2).offset, 15u);
  // Slots count from 1 and abut: slot 1 stands right behind the 12-byte key, slot 2 three bytes
  // on, and the end of slot 50 must be where OPER begins.
  EXPECT_EQ(e::slot(50).offset + e::slot(50).width, e::OPER.offset);
  Record r(rec::ARCHIVO_ESPEC_CUP);
  r.initialize();
  // Cleared: blank text, zero date and digits; the reserved stretch blank.
  EXPECT_EQ(std::string(r.bytes(162, 18)), "    00000000   000");
  EXPECT_TRUE(is_blank(r.bytes(0, 162)));
  EXPECT_TRUE(is_blank(r.bytes(180, 2000)));
  r.put(e::slot(2), "MGR");
  // Slot 1 stays blank, which shows that the write to slot 2 starts at its own first byte and not
  // earlier.
  EXPECT_EQ(std::string(r.bytes(12, 6)), "   MGR");
}

TEST(CapitationGroupRecord, MarksFollowTheName) {
  namespace g = rec::gr_cap;
  EXPECT_EQ(g::kKinds[0].offset, 57u);
  // Eight kinds over offsets 57 to 64 leave one byte for each, and MARCA_9 takes the next one, 65.
  EXPECT_EQ(g::kKinds[7].offset, 64u);
  EXPECT_EQ(g::MARCA_9.offset, 65u);
  EXPECT_EQ(g::DESCRIP.offset + g::DESCRIP.width + 30, g::PROCED.offset);
}

TEST(CareUnitRecord, ClearedFieldsAndAgeLimits) {
  namespace u = rec::unid_serv;
  Record r(rec::ARCHIVO_UNID_SERV);
  r.initialize();
  // The 45 bytes are the two-digit code, 30 blanks, two limits of a blank and three zeros each,
  // and five more blanks. The blank check below covers the other 2200 of the 2245.
  EXPECT_EQ(std::string(r.bytes(0, 45)), "00" + std::string(30, ' ') + " 000 000" + std::string(5, ' '));
  EXPECT_TRUE(is_blank(r.bytes(45, 2200)));
  // The limit is written as a whole and read back through its parts, which lie over the same
  // bytes: the unit letter first, then the three digits as the number 18.
  r.put(u::LIMITE_MIN, "A018");
  EXPECT_EQ(r.str(u::UNID_EDAD_MIN), "A");
  EXPECT_EQ(r.whole(u::EDAD_MIN), 18);
  EXPECT_EQ(u::OPER.offset, 233u);
  EXPECT_EQ(u::FECHA.offset + u::FECHA.width, 245u);
}

TEST(CareUnitRecord, SeventeenDefaultUnitsInKeyOrder) {
  namespace u = rec::unid_serv;
  std::string previous;
  for (const u::DefaultUnit& d : u::kDefaultUnits) {
    // Strictly greater than the code before, so a duplicate or misplaced code fails, and so does
    // an empty first one, as the comparison starts from an empty string.
    EXPECT_GT(std::string(d.code), previous);
    EXPECT_LE(std::string(d.description).size(), 30u);
    previous = d.code;
  }
  EXPECT_EQ(std::size(u::kDefaultUnits), 17u);
  EXPECT_STREQ(u::kDefaultUnits[12].code, "21");
  EXPECT_STREQ(u::kDefaultUnits[12].description, "UCI PEDIATRICA CRITICA");
  // Ties the entry at index 8 to the constant, so inserting a unit before it or changing one of
  // the two codes alone shows here.
  EXPECT_STREQ(u::kDefaultUnits[8].code, u::kHalfwayHouseCode);
}

}  // namespace
}  // namespace ips
