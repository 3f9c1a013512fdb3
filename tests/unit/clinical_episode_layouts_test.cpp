// The clinical episode layouts: lengths, keys, files, the fields their
// readers and writers rely on, and what a new record holds.
#include <gtest/gtest.h>

#include "records/archivo-nacimientos.h"
#include "records/archivo-orden-salida.h"
#include "records/evolucion-detallada.h"
#include "records/evolucion-historia.h"
#include "records/historia-clinica.h"
#include "records/historia-detallada.h"
#include "records/resultados-lab.h"
#include "tests/unit/layout_shape.h"

namespace ips {
namespace {

// Pins the byte layout of seven record types so that a shifted field, changed key or renamed data
// file fails a test. Each whole-record shape runs as its own parameterized case through
// expect_shape, while selected fields are checked against literal offsets and widths. The last two
// tests initialize a birth record and a lab result and compare their raw bytes. Offsets count from
// zero, but repeated entries are numbered from one.
class ClinicalEpisodeShape : public ::testing::TestWithParam<Shape> {};
TEST_P(ClinicalEpisodeShape, LengthKeysAndFile) { expect_shape(GetParam()); }
INSTANTIATE_TEST_SUITE_P(
    Layouts, ClinicalEpisodeShape,
    ::testing::Values(
        Shape{&rec::HISTORIA_CLINICA, "HISTORIA-CLINICA", 22000,
              {{0, 23, false}, {15, 8, true}, {23, 8, true}, {41, 10, true}, {4285, 1, true}},
              "PROG\\DATOS\\KQ-HCAPER.S17"},
        Shape{&rec::EVOLUCION_HISTORIA, "EVOLUCION-HISTORIA", 23696,
              {{0, 39, false}, {15, 8, true}, {23, 8, true}, {40, 10, true}}, "PROG\\DATOS\\KQ-HCEVOX1.S17"},
        Shape{&rec::HISTORIA_DETALLADA, "HISTORIA-DETALLADA", 21027, {{0, 27, false}, {15, 8, true}},
              "PROG\\DATOS\\KQ-HCDETA-X.S17"},
        Shape{&rec::EVOLUCION_DETALLADA, "EVOLUCION-DETALLADA", 32000,
              {{0, 40, false}, {15, 8, true}, {23, 8, true}}, "PROG\\DATOS\\KQ-DETEVOX1.S17"},
        Shape{&rec::RESULTADOS_LAB, "RESULTADOS-LAB", 32500, {{0, 22, false}, {22, 8, true}, {37, 15, true}},
              "\\CONTROL\\KQ-RESLAB.DAT"},
        Shape{&rec::ARCHIVO_NACIMIENTOS, "ARCHIVO-NACIMIENTOS", 2734,
              {{0, 9, false}, {9, 8, true}, {24, 15, true}, {39, 15, true}}, "\\CONTROL\\KQ-NACIM.DAT"},
        Shape{&rec::ARCHIVO_ORDEN_SALIDA, "ARCHIVO-ORDEN-SALIDA", 3068,
              {{0, 10, false}, {10, 22, true}, {32, 8, true}}, "\\CONTROL\\KQ-SALID.DAT"}));

// Expected values are typed in as literals rather than computed from the layout, so a change there
// cannot move both sides of the comparison.
struct Placed {
  Field field;
  uint32_t offset, width;
};

TEST(ClinicalEpisodeFields, WhereTheFieldsLie) {
  namespace h = rec::historia_clinica;
  namespace e = rec::evolucion_historia;
  // Repeated groups are probed at their first or last entry, which also exposes a wrong stride.
  // For delivery_item_386(30), 29 strides of 398 bytes put it at 8094 + 11542 = 19636, and its 4
  // bytes end before DIAGNOSES at 19648.
  const Placed all[] = {
      {h::CONSULTATION_REASON, 664, 380},  // up to the weight
      {h::WEIGHT, 1045, 6},
      {h::CLASS_4284, 4284, 1},
      {h::ACCOUNT, 4297, 7},
      {h::BILLING_MARK, 6301, 10},
      {e::order_kind(30), 7462, 1},
      {e::order_item(1), 329, 13},
      {e::order_quantity(30), 7476, 5},
      {e::result_interpretation(1), 7898, 1},
      {e::delivered_quantity(1), 8018, 5},
      {e::care_setting(1), 8054, 1},
      {e::delivery_voucher(1), 8072, 9},
      {e::delivery_item_373(1), 8081, 6},
      {e::delivery_item_379(1), 8087, 7},
      {e::delivery_item_386(30), 8094 + 398 * 29, 4},
      {e::DIAGNOSES, 19648, 40},
      {e::BILLING_MARK, 19733, 10},
      {e::DISCHARGE_DATE, 23604, 8},
      {e::DISCHARGE_TIME, 23612, 4},
      {e::MACRO_REFERENCE, 118, 7},
      {rec::nacimientos::HORA_NAC(5), 2601 + 29, 4},
      {rec::nacimientos::TABLA_NACI, 2069, 665},
      {rec::resultados_lab::REGISTRO_ESCRITO, 129, 1},
      {rec::resultados_lab::RESULT_BLOCK, 8910, 23590},
      {rec::orden_salida::FECHA_MOD, 1060, 8},
  };
  for (const Placed& p : all) {
    // EXPECT lets the loop carry on after a mismatch, and the streamed name tells which row
    // failed.
    EXPECT_EQ(p.field.offset, p.offset) << p.field.name;
    EXPECT_EQ(p.field.width, p.width) << p.field.name;
  }
  EXPECT_EQ(e::order_quantity(1).kind, Kind::Signed);
  EXPECT_EQ(e::order_quantity(1).decimals, 1);
}

TEST(ClinicalEpisodeFields, ANewBirthRecordIsEmpty) {
  namespace n = rec::nacimientos;
  Record b(rec::ARCHIVO_NACIMIENTOS);
  b.initialize();
  // The 39 bytes end at 93, where the blank run begins; 93 + 1976 = 2069, the start of TABLA_NACI.
  EXPECT_EQ(b.bytes(54, 39), "000    00000000" + std::string("00000000") + "    " + "00000000" + "    ");
  EXPECT_EQ(b.bytes(93, 1976), std::string(1976, ' '));
  // One entry takes 133 bytes, so the fifth starts at 2069 + 4 * 133 = 2601, and five fill the
  // table's 665.
  for (int k = 1; k <= n::kNewborns; ++k)
    EXPECT_EQ(b.get(n::NEWBORN(k)), std::string(" ") + "0000" + "00" + "    " + "00" + "    " + "00000000" + "0000" +
                                         "0000" + std::string(100, ' '))
        << k;
}

TEST(ClinicalEpisodeFields, ANewLabResultHasZerosInItsDigitFieldsAndBlanksElsewhere) {
  Record r(rec::RESULTADOS_LAB);
  r.initialize();
  // These 98 bytes start at the first alternate key, which holds zeros, while the one at 37 holds
  // 15 blanks.
  EXPECT_EQ(r.bytes(22, 98), "00000000" + std::string(" 000000") + std::string(15, ' ') + std::string(21, '0') +
                                 std::string(10, '0') + " 000" + " " + "    000000000000" + "    000000000000");
  // Begins at 22 + 98 = 120 and runs to the record's end, so REGISTRO_ESCRITO and RESULT_BLOCK
  // both start blank.
  EXPECT_EQ(r.bytes(120, 32500 - 120), std::string(32500 - 120, ' '));
}

}  // namespace
}  // namespace ips
