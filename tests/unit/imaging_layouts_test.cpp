// The imaging result record in its two layouts and the older professionals
// record that the imaging lists read: lengths, keys, the shared first 468
// bytes, the stamps 1832 bytes apart, and what a new record holds.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "records/archivo-profesionales.h"
#include "records/resultados-rx.h"
#include "tests/unit/layout_shape.h"

namespace ips {
namespace {
namespace rx = rec::resultados_rx;
namespace old = rec::resultados_rx_32015;

class ImagingLayoutShape : public ::testing::TestWithParam<Shape> {};
// The body is shared: expect_shape compares one layout with its row in the table below, so a
// further layout needs a row and no new test.
TEST_P(ImagingLayoutShape, LengthKeysAndFile) { expect_shape(GetParam()); }
INSTANTIATE_TEST_SUITE_P(
    Layouts, ImagingLayoutShape,
    ::testing::Values(
        Shape{&rec::RESULTADOS_RX, "RESULTADOS-RX", 32726,
              {{0, 38, false}, {38, 15, true}, {53, 15, true}, {83, 12, true}, {2300, 8, true}, {2316, 8, true},
               {2352, 8, true}},
              "\\PROG\\DATOS\\KQ-RESRX.DAT"},
        Shape{&rec::RESULTADOS_RX_32015, "RESULTADOS-RX-32015", 32015,
              {{0, 38, false}, {38, 15, true}, {53, 15, true}, {83, 12, true}, {468, 8, true}, {484, 8, true},
               {520, 8, true}},
              "\\PROG\\DATOS\\KQ-RESRX.DAT"},
        Shape{&rec::ARCHIVO_PROFESIONALES_2528, "ARCHIVO-PROFESIONALES-2528", 2528,
              {{0, 10, false}, {10, 30, true}, {458, 1, true}, {509, 7, true}},
              "\\CONTROL\\KQ-ARCHPROF.DAT"}));

TEST(ImagingResultRecord, TheStampsOfTheOlderRecordStand1832BytesEarlier) {
  // The pairs name the same field in both layouts. The key offsets above show the same distance:
  // 2300 - 468, 2316 - 484 and 2352 - 520 are each 1832.
  for (auto [now, before] : {std::pair{rx::FECHA_FACT, old::FECHA_FACT}, std::pair{rx::HORA_FACT, old::HORA_FACT},
                             std::pair{rx::FECHA_TRANS, old::FECHA_TRANS}, std::pair{rx::ADMI_TRANS, old::ADMI_TRANS},
                             std::pair{rx::FECHA_MODIF, old::FECHA_MODIF}, std::pair{rx::ADMI_MODIF, old::ADMI_MODIF},
                             std::pair{rx::FECHA_REVISION, old::FECHA_REVISION},
                             std::pair{rx::MARCA_REVISION, old::MARCA_REVISION},
                             std::pair{rx::RESULTADO_PPAL, old::RESULTADO_PPAL}}) {
    EXPECT_EQ(now.offset - before.offset, 1832u) << now.name;
    EXPECT_EQ(now.width, before.width) << now.name;
  }
  // The distance does not hold for the whole record: this field stands 16232 bytes apart, so its
  // two offsets are checked one by one.
  EXPECT_EQ(old::ARCHIVO_MSG.offset, 11494u);
  EXPECT_EQ(rx::ARCHIVO_MSG.offset, 27726u);
}

// A new record: blanks, and zeros in the digit fields, the same in the first
// 468 bytes of both layouts.
TEST(ImagingResultRecord, ANewRecordHoldsBlanksAndZeros) {
  Record now(rec::RESULTADOS_RX), before(rec::RESULTADOS_RX_32015);
  now.initialize();
  before.initialize();
  // Code that reads just these bytes can take either layout; a field changed in one of them must
  // be changed in the other.
  EXPECT_EQ(now.bytes(0, 468), before.bytes(0, 468));
  EXPECT_EQ(now.str(rx::NIT_USU), "0000000000");
  // The blank in front is a character of its own, and the three zeros are the digits after it.
  EXPECT_EQ(now.str(rx::EDAD), " 000");
  EXPECT_EQ(now.str(rx::CTA_NUM), " 000000");
  // These 28 bytes, 10 + 1 + 17, end exactly at byte 468, where the shared part stops.
  EXPECT_EQ(now.bytes(440, 28), std::string(10, '0') + " " + std::string(17, '0'));
  EXPECT_EQ(now.bytes(2300, 12), "000000000000");
  EXPECT_EQ(now.bytes(2312, 4), "    ");
  EXPECT_EQ(now.bytes(2370, 15), std::string(15, '0'));
  EXPECT_EQ(now.bytes(2525, 1), "0");
  EXPECT_EQ(now.bytes(27796, 14), std::string(14, '0'));
  EXPECT_EQ(before.bytes(11554, 24), std::string(24, '0'));
  EXPECT_EQ(before.str(old::entrada_numero(5)), "0000");
  // The blank stretch from 694 runs 10800 bytes and so ends at 11494, where ARCHIVO_MSG begins in
  // the older layout.
  EXPECT_EQ(before.bytes(694, 10800), std::string(10800, ' '));
}

}  // namespace
}  // namespace ips
