// The layouts of the stock movements: the movement, the balance with its day
// table, the transaction types, the workstation settings and the whole
// article master.
#include <gtest/gtest.h>

#include "tests/unit/layout_shape.h"

#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-printer.h"
#include "records/archivo-saldos.h"
#include "records/archivo-transacc.h"
#include "records/archivo-usuarios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-invent.h"

namespace ips {
namespace {

class StockLayoutShape : public ::testing::TestWithParam<Shape> {};

TEST_P(StockLayoutShape, LengthKeysFileAndFieldsOnceInRecordOrder) { expect_shape(GetParam()); }

// A shape gives the layout, its name, the record length, the keys as offset, length and flag, and
// the file name. Keys may overlap, as in the movement, whose first key spans bytes 0 to 51 and
// contains the date key at 32 and the document key at 40. The printer record has no key.
INSTANTIATE_TEST_SUITE_P(
    Table, StockLayoutShape,
    ::testing::Values(
        Shape{&rec::MOVIMIENTO_INVENT, "MOVIMIENTO-INVENT", 2304,
              {{0, 52, false}, {5, 18, true}, {40, 12, false}, {100, 10, true}, {32, 8, true}, {256, 20, true}},
              "\\CONTROL\\KQ-MOVINV.DAT"},
        Shape{&rec::ARCHIVO_SALDOS, "ARCHIVO-SALDOS", 5370, {{0, 32, false}, {5, 18, true}, {23, 9, true}},
              "\\CONTROL\\KQ-SALDO.DAT"},
        Shape{&rec::ARCHIVO_TRANSACC, "ARCHIVO-TRANSACC", 2168, {{0, 3, false}}, "\\CONTROL\\KQ-TRANSINV.DAT"},
        Shape{&rec::ARCHIVO_PRINTER, "ARCHIVO-PRINTER", 664, {}, "\\PROG\\DATOS\\PRINTER.ZLT"},
        Shape{&rec::MAESTRO_ARTICULOS, "MAESTRO-ARTICULOS", 8233,
              {{0, 18, false}, {16, 2, true}, {18, 15, true}, {33, 50, true}, {158, 2, true}, {173, 1, true},
               {174, 5, true}, {241, 8, true}},
              "\\CONTROL\\KQ-MAESART.DAT"}));

TEST(StockBalance, DayEntriesAtTheirPlacesAndANewRecordAllZero) {
  namespace s = rec::saldos;
  // A day entry takes 128 bytes, and the table starts right after the 32-byte key. Entry 32
  // therefore starts at 4000, its value follows the 14-byte quantity at 4014, and the table ends
  // at 4128.
  EXPECT_EQ(s::CANT_ENTRADA(1).offset, 32u);
  EXPECT_EQ(s::VLR_ENTRADA(32).offset, 4014u);
  EXPECT_EQ(s::DIA_VLR_6(32).offset + 12, 4128u);
  EXPECT_EQ(s::VLR_09(5).offset, 32u + 4 * 128 + 68);
  Record r(rec::ARCHIVO_SALDOS);
  r.initialize();
  r.put(s::LLAVE, "ALM010MQACETAMINOFEN 01000000123");
  EXPECT_EQ(r.key(0), "ALM010MQACETAMINOFEN 01000000123");
  // The last character of a signed number carries the sign together with the digit: @ is a zero
  // with a plus sign. A new record must hold this form and not plain zeros.
  EXPECT_EQ(r.str(s::CANT_ENTRADA(31)), "0000000000000@");
  EXPECT_EQ(r.str(s::VLR_0D(1)), "00000000000@");
  EXPECT_EQ(r.str(s::COSTO_PROMEDIO), "00000000000@");
  EXPECT_EQ(r.str(s::REFERENCIA), std::string(10, ' '));
  EXPECT_TRUE(is_blank(r.bytes(4140, 24)) && is_blank(r.bytes(4282, 1064)));
  r.set(s::VLR_SALIDA(3), Decimal(-4650, 2));
  // The value -46.50 is stored as 4650 hundredths without a point, and the final zero with its
  // minus sign becomes P.
  EXPECT_EQ(r.str(s::VLR_SALIDA(3)), "0000000000465P");
}

TEST(StockMovement, KeysAndANewMovement) {
  namespace m = rec::movinv;
  Record r(rec::MOVIMIENTO_INVENT);
  r.initialize();
  EXPECT_EQ(r.str(m::LOTE), "000000000");
  EXPECT_EQ(r.str(m::CANTIDAD), "0000000000000@");
  EXPECT_EQ(r.str(m::SECUENCIA), "000");
  EXPECT_TRUE(is_blank(r.get(m::TIPO_DOC)) && is_blank(r.bytes(52, 6)) && is_blank(r.bytes(374, 1902)));
  // The item is a group of warehouse, article and lot, 5, 18 and 9 characters long. Writing it at
  // once fills the first 32 bytes of the main key, and the date and the document complete the 52.
  r.put(m::ITEM, "ALM01" "0MQACETAMINOFEN 01" "000000000");
  r.put(m::FECHA, "20240305");
  r.put(m::DOCUMENTO, "201000123001");
  EXPECT_EQ(r.key(0), "ALM010MQACETAMINOFEN 0100000000020240305201000123001");
  EXPECT_EQ(r.key(2), "201000123001");
  // The day lies inside the date's own bytes, so writing the date has already set it.
  EXPECT_EQ(r.str(m::DIA), "05");
  EXPECT_EQ(r.key(4), "20240305");
}

TEST(ArticleMaster, EveryFieldOnceAndThePriceTable) {
  namespace a = rec::maesart;
  EXPECT_EQ(a::ART_PRECIO_VENTA(1).offset, 6205u);
  EXPECT_EQ(a::ART_PRECIO_VENTA_2(1).offset, 6224u);
  // Adding the field's offset within the record to its 5 characters and the 9 after them gives the
  // end of the price table. From 6205 to 7145 there are 940 bytes, 47 for each of the 20 entries.
  EXPECT_EQ(a::ART_PRECIO_PORC_2(20).offset + 5 + 9, 7145u);
  EXPECT_EQ(a::ART_TEXTOS(60, 3).offset + 30, 6200u);
  Record r(rec::MAESTRO_ARTICULOS);
  r.initialize();
  // The cost is unsigned and starts as plain zeros, while the signed field two lines below ends in
  // @.
  EXPECT_EQ(r.str(a::ART_COSTO_ULTIMO), "00000000000000");
  EXPECT_EQ(r.str(a::ART_FECHA_ULT_COMPRA), "00000000");
  EXPECT_EQ(r.str(a::ART_AUTORET), "00000@");
  EXPECT_EQ(r.str(a::ART_PRECIO_PORC(7)), "00000");
  EXPECT_TRUE(is_blank(r.get(a::CUM_ART)) && is_blank(r.get(a::ART_DESCRIPCION)));
  r.put(a::ART_CODIGO, "0MQACETAMINOFEN 01");
  r.put(a::ART_CODIGO_ALT, "XMACETAMINOFEN");
  EXPECT_EQ(r.key(0), "0MQACETAMINOFEN 01");
  // The alternative code is a key of 15 characters, so its 14 letters come back with a blank at
  // the end. A search has to use the padded form.
  EXPECT_EQ(r.key(a::kKeyCodigoAlt), "XMACETAMINOFEN ");
}

TEST(CompanyRecord, TheStockFlags) {
  namespace u = rec::usuarios;
  Record c(rec::ARCHIVO_USUARIOS);
  c.initialize();
  EXPECT_EQ(c.str(u::SUCURSAL), "00");
  // The three flags are one character each and start blank, so a new company has none of them set
  // to S.
  EXPECT_EQ(c.str(u::MANEJA_LOTES) + c.str(u::COSTO_SOBRE_VENTA) + c.str(u::TIPO0_SIN_COSTO), "   ");
  EXPECT_EQ(u::MANEJA_LOTES.offset, 630u);
  EXPECT_EQ(u::REDONDEO_PRECIO.offset, 279u);
}

}  // namespace
}  // namespace ips
