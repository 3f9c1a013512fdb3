// The work files of a RIPS export: length, keys and name template of each,
// and the places the later steps rely on in the transaction record.
#include <gtest/gtest.h>

#include "records/archivo-copagos.h"
#include "records/archivo-droga-rips.h"
#include "records/archivo-hospitaliz.h"
#include "records/archivo-incons.h"
#include "records/archivo-trans-temp.h"
#include "records/negativo-temporal.h"
#include "records/paciente-temporal.h"
#include "tests/unit/layout_shape.h"

namespace ips {
namespace {

// Checks the layouts of the export's work files, one shape comparison per file through a
// parameterised suite, and then looks closer at the transaction record. There the fields are
// compared by place and kind first, and then by the bytes they hold when empty and after a value
// is set.
class RipsWorkFileShape : public ::testing::TestWithParam<Shape> {};
TEST_P(RipsWorkFileShape, LengthKeysAndFile) { expect_shape(GetParam()); }
// AAAA, two fixed letters and a run of n stand where work_file_name puts operator, kind and
// number. NEGATIVO-TEMPORAL has seven n's where the others have six, room for a number with its
// letter such as A000123.
INSTANTIATE_TEST_SUITE_P(
    RipsWorkFiles, RipsWorkFileShape,
    ::testing::Values(
        Shape{&rec::ARCHIVO_TRANS_TEMP, "ARCHIVO-TRANS-TEMP", 484, {{0, 7, false}, {37, 7, true}},
              "C:\\ZELTRIO\\TEMP\\AAAAAFnnnnnn.TMP"},
        Shape{&rec::PACIENTE_TEMPORAL, "PACIENTE-TEMPORAL", 35, {{0, 15, false}}, "C:\\ZELTRIO\\TEMP\\AAAAUSnnnnnn.TMP"},
        Shape{&rec::ARCHIVO_HOSPITALIZ, "ARCHIVO-HOSPITALIZ", 126, {{0, 22, false}},
              "C:\\ZELTRIO\\TEMP\\AAAAAHnnnnnn.TMP"},
        Shape{&rec::ARCHIVO_DROGA_RIPS, "ARCHIVO-DROGA-RIPS", 208, {{0, 59, false}},
              "C:\\ZELTRIO\\TEMP\\AAAAAMnnnnnn.TMP"},
        Shape{&rec::ARCHIVO_INCONS, "ARCHIVO-INCONS", 95, {{0, 16, false}, {9, 7, true}},
              "C:\\ZELTRIO\\TEMP\\AAAAINnnnnnn.TMP"},
        Shape{&rec::ARCHIVO_COPAGOS, "ARCHIVO-COPAGOS", 45, {{0, 22, false}}, "C:\\ZELTRIO\\TEMP\\AAAAPUnnnnnn.TMP"},
        Shape{&rec::NEGATIVO_TEMPORAL, "NEGATIVO-TEMPORAL", 56, {{0, 44, false}},
              "C:\\ZELTRIO\\TEMP\\AAAANGnnnnnnn.TMP"}));

TEST(RipsWorkFiles, TheTransactionFieldsStandWhereTheStepsReadThem) {
  namespace t = rec::trans_temp;
  struct Place {
    Field f;
    uint32_t offset, width;
    Kind kind;
  };
  // Quantity and value of a concept take 8 + 12 = 20 bytes, so pair 14 starts at 175 + 20 * 13 =
  // 435 and ends at 455, where CIUDAD starts. VALOR_COMPARA ends at 472 + 12 = 484, the length of
  // the record.
  for (Place p : {Place{t::COPAGO, 139, 12, Kind::MinusSigned}, Place{t::DESCUENTO, 151, 12, Kind::Unsigned},
                  Place{t::VALOR_FACT, 163, 12, Kind::MinusSigned}, Place{t::CANT_CONCEPTO(1), 175, 8, Kind::Signed},
                  Place{t::VLR_CONCEPTO(1), 183, 12, Kind::Signed}, Place{t::CANT_CONCEPTO(14), 435, 8, Kind::Signed},
                  Place{t::VLR_CONCEPTO(14), 443, 12, Kind::Signed}, Place{t::CIUDAD, 455, 5, Kind::Text},
                  Place{t::VALOR_BRUTO, 460, 12, Kind::Signed}, Place{t::VALOR_COMPARA, 472, 12, Kind::Unsigned}}) {
    EXPECT_EQ(p.f.offset, p.offset) << p.f.name;
    EXPECT_EQ(p.f.width, p.width) << p.f.name;
    EXPECT_EQ(p.f.kind, p.kind) << p.f.name;
  }
  EXPECT_EQ(t::CANT_CONCEPTO(1).decimals, 2);
  // An empty transaction: blanks, zeros, and the signed fields' positive zero.
  Record r(rec::ARCHIVO_TRANS_TEMP);
  r.initialize();
  // The last byte of a signed field carries digit and sign together: '@' is a 0 with a plus.
  EXPECT_EQ(r.get(t::VLR_CONCEPTO(3)), "00000000000@");
  EXPECT_EQ(r.get(t::VALOR_COMPARA), "000000000000");
  // The copayment and the invoice total: plain digits unless negative.
  EXPECT_EQ(r.get(t::VALOR_FACT), "000000000000");
  r.set(t::VALOR_FACT, Decimal::whole(600150));
  EXPECT_EQ(r.get(t::VALOR_FACT), "000000600150");
  r.set(t::VALOR_FACT, Decimal::whole(-1));
  // The minus shares the last byte with its digit, 'Q' for a 1, so the field stays 12 bytes wide.
  EXPECT_EQ(r.get(t::VALOR_FACT), "00000000000Q");
  EXPECT_EQ(r.get(t::CIUDAD), "     ");
}

}  // namespace
}  // namespace ips
