// The electronic-invoice dispatch record and the two work files of the
// electronic-invoice items and status list: lengths, keys, files, and the
// fields the endpoints and the document build read at their places.
#include <gtest/gtest.h>

#include "records/archivo-elecenvios.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-estado-fe.h"
#include "records/archivo-temporal-fe-items.h"
#include "tests/unit/layout_shape.h"

namespace ips {
namespace {

// Pins the electronic-invoice records to fixed byte positions, so a field that moves or changes
// width fails here. Each Shape gives expect_shape a record with its name, length, keys and file.
// The plain tests then compare field offsets with literal numbers, and fill one dispatch record to
// see its blanks and its joined key.
class EInvoiceShape : public ::testing::TestWithParam<Shape> {};
TEST_P(EInvoiceShape, LengthKeysAndFile) { expect_shape(GetParam()); }
INSTANTIATE_TEST_SUITE_P(
    Layouts, EInvoiceShape,
    ::testing::Values(Shape{&rec::ARCHIVO_ELECENVIOS, "ARCHIVO-ELECENVIOS", 29998,
                            {{0, 6, false}, {6, 16, true}, {16, 6, true}}, "\\CONTROL\\ARCH-ELENV.DAT"},
                      Shape{&rec::ARCHIVO_TEMPORAL_FE_ITEMS, "ARCHIVO-TEMPORAL-FE-ITEMS", 387, {{0, 136, false}},
                            "C:\\ZELTRIO\\TEMP\\"},
                      Shape{&rec::ARCHIVO_TEMPORAL_ESTADO_FE, "ARCHIVO-TEMPORAL-ESTADO-FE", 265, {{0, 7, false}},
                            "C:\\ZELTRIO\\TEMP\\"}));

TEST(EInvoiceLayouts, TheDispatchTableAndTheFieldsAfterIt) {
  namespace el = rec::elecenvios;
  // Slots count from 1 and take 7 bytes: slot 3000 starts at 30 + 2999 * 7 = 21023, so TEXTO
  // follows at 21030. Slot 2 starts at 37 and its number one byte later.
  EXPECT_EQ(el::factura(1).offset, 30u);
  EXPECT_EQ(el::factura(3000).offset + 7, el::TEXTO.offset);
  EXPECT_EQ(el::numero(2).offset, 38u);
  Record r(rec::ARCHIVO_ELECENVIOS);
  r.initialize();
  EXPECT_EQ(r.bytes(30, 21000), std::string(21000, ' ')) << "empty slots are blank";
  // 21212 + 8786 = 29998, so this reaches the record's last byte.
  EXPECT_EQ(r.bytes(21212, 8786), std::string(8786, ' '));
  // The slot holds blanks, not zeros, so a blank number must read as zero.
  EXPECT_TRUE(r.num(el::numero(1)).is_zero());
  r.set(el::NIT, 123LL);
  r.put(el::PERIODO, "202103");
  EXPECT_EQ(r.str(el::NIT_PERIODO), "0000000123202103");
}

TEST(EInvoiceLayouts, TheWorkFilesFieldsAtTheirPlaces) {
  namespace w = rec::temporal_fe_items;
  // Offsets count from 0. ID_IMPRESO lies inside PACIENTE_Y_ID, and both end at 66. FACTURA ends
  // at 380 + 7 = 387, the record's length.
  struct Place {
    Field f;
    uint32_t offset, width;
  } places[] = {{w::CL, 2, 1},         {w::FECHA, 9, 8},     {w::HORA_MINUTO, 17, 4}, {w::PACIENTE_Y_ID, 23, 43},
                {w::ID_IMPRESO, 48, 18}, {w::DESCRIPCION, 67, 52}, {w::CODIGO, 119, 17}, {w::UNID_SERV, 146, 2},
                {w::CANTIDAD, 149, 7},  {w::VALOR, 156, 14},   {w::MEDICO, 225, 10},    {w::COPAGO, 235, 10},
                {w::TIPO_COPAGO, 245, 1}, {w::EDAD, 258, 4},   {w::SEXO, 262, 2},       {w::ESPEC, 264, 3},
                {w::IVA, 279, 10},      {w::LOTE, 292, 15},    {w::NRO_AUTOR, 313, 20}, {w::PORC_IVA, 333, 2},
                {w::ATC, 337, 15},      {w::FACTURA, 380, 7}};
  for (const Place& p : places) {
    EXPECT_EQ(p.f.offset, p.offset) << p.f.name;
    EXPECT_EQ(p.f.width, p.width) << p.f.name;
  }
  namespace s = rec::temporal_estado_fe;
  EXPECT_EQ(s::VLR_NETO.offset, 115u);
  EXPECT_EQ(s::CUFE.offset + s::CUFE.width, 265u);
  namespace n = rec::numeracion;
  EXPECT_EQ(n::ELENV_NUM.offset, 1398u);
  EXPECT_EQ(n::FECHA_ELENV_NUM.offset, 1404u);
  EXPECT_EQ(n::SEG_ELENV_NUM.offset, 1412u);
}

}  // namespace
}  // namespace ips
