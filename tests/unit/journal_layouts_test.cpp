// The journal, the voucher lots and the accounting control record: their
// shape, the fields the postings and the numbering use where the journal
// keeps them, and a cleared journal record as the numbering makes a new
// last-number entry of it.
#include <gtest/gtest.h>

#include "records/archivo-lotes.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"
#include "tests/unit/layout_shape.h"

namespace ips {
namespace {

namespace m = rec::movimiento_diario;

class JournalLayoutShape : public ::testing::TestWithParam<Shape> {};
TEST_P(JournalLayoutShape, LengthKeysAndFile) { expect_shape(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    JournalAndLots, JournalLayoutShape,
    ::testing::Values(Shape{&rec::MOVIMIENTO_DIARIO,
                            "MOVIMIENTO-DIARIO",
                            2225,
                            {{0, 45, false},
                             {34, 11, false},
                             {28, 17, false},
                             {11, 17, true},
                             {45, 4, true},
                             {242, 6, true},
                             {248, 20, true}},
                            "\\CONTROL\\KQ-ARCHMOV.DAT"},
                      Shape{&rec::ARCHIVO_LOTES, "ARCHIVO-LOTES", 1038, {{0, 2, false}, {2, 30, true}},
                            "\\CONTROL\\KQ-ARCHLOTE.DAT"}));

TEST(JournalRecord, FieldsStandWhereTheJournalKeepsThem) {
  struct At {
    Field field;
    uint32_t offset, width;
  };
  const At fields[] = {{m::CUENTA, 0, 11},     {m::NIT, 11, 10},         {m::PREFIJO_DOC, 21, 1},
                       {m::NRO_DOC, 22, 6},    {m::FECHA, 28, 6},        {m::COMPROBANTE, 34, 11},
                       {m::LOTE, 34, 2},       {m::NRO_COMP, 36, 6},     {m::SECUENCIA, 42, 3},
                       {m::COSTO, 45, 4},      {m::TIPO_DOC, 49, 6},     {m::VALOR, 55, 14},
                       {m::BASE, 69, 14},      {m::FECHA_ULT, 83, 6},    {m::DETALLE, 89, 50},
                       {m::PREFIJO_FACT, 176, 1}, {m::CONSECUTIVO, 177, 6}, {m::CONSECUTIVO_Q, 222, 9},
                       {m::CONSECUTIVO_LT, 454, 9}, {m::OPERADOR, 2197, 4}, {m::FECHA_2201, 2201, 6},
                       {m::MARCA, 2211, 4},    {m::FECHA_ASIENTO, 2215, 6}};
  for (const At& a : fields) {
    EXPECT_EQ(a.field.offset, a.offset) << a.field.name;
    EXPECT_EQ(a.field.width, a.width) << a.field.name;
  }
  EXPECT_EQ(m::VALOR.kind, Kind::Signed);
  EXPECT_EQ(m::VALOR.decimals, 2);
  EXPECT_EQ(rec::regcont::FECHA_CONTROL.offset, 20u);
  EXPECT_EQ(rec::regcont::ANO_CONTROL.offset, 16u);
}

TEST(JournalRecord, AClearedRecordHasBlankTextZeroDigitsAndSignedZeroAmounts) {
  Record r(rec::MOVIMIENTO_DIARIO);
  r.initialize();
  EXPECT_EQ(r.bytes(0, 1), "0");
  EXPECT_EQ(r.bytes(1, 10), std::string(10, ' '));
  EXPECT_EQ(r.bytes(11, 10), std::string(10, '0'));
  EXPECT_EQ(r.bytes(34, 3), "   ");
  EXPECT_EQ(r.bytes(37, 5), "00000");
  EXPECT_EQ(r.bytes(55, 14), "0000000000000@");
  EXPECT_EQ(r.bytes(69, 14), "0000000000000@");
  EXPECT_EQ(r.bytes(172, 4), "    ");  // no field there
  EXPECT_EQ(r.bytes(454, 20), std::string(20, '0'));
  EXPECT_EQ(r.bytes(548, 2196 - 548 + 1), std::string(2196 - 548 + 1, ' '));
  EXPECT_EQ(r.bytes(2207, 4), "0000");
  EXPECT_EQ(r.bytes(2211, 14), std::string(14, ' '));
}

// The invoice of a line as each posting stores it: the document (offset 21)
// and the prefix at 176.
TEST(JournalRecord, TheInvoiceKeyOfALineIsReadAsThePostingsStoreIt) {
  struct Case {
    const char *document, *prefix, *key;
  } cases[] = {
      {"P000501", " ", "P000501"},  // a receipt: the whole key, 176 blank
      {"A000100", "A", "A000100"},  // a glosa line by invoice, a filing entry, a credit note
      {"000001 ", "A", "A000001"},  // a six-digit number and its prefix at 176
      {"50123 ", "C", "C50123 "},   // a service voucher's older posting: class digit and number
      {"7012345", " ", " 701234"},  // a co-payment receipt's voucher class and number
      {"       ", " ", "       "},
  };
  for (const Case& c : cases) {
    Record r(rec::MOVIMIENTO_DIARIO);
    r.initialize();
    r.put(m::DOCUMENTO, c.document);
    r.put(m::PREFIJO_FACT, c.prefix);
    EXPECT_EQ(m::invoice_key(r), c.key) << c.document << " " << c.prefix;
  }
}

}  // namespace
}  // namespace ips
