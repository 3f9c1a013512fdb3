// The record layouts of the service groups and the procedure catalogue: their
// lengths, keys and fields at the offsets every reader of the data store
// relies on, and what a new (initialised) record holds.
#include <gtest/gtest.h>

#include "tests/unit/layout_shape.h"

#include <algorithm>

#include "records/archivo-costo.h"
#include "records/archivo-cups.h"
#include "records/archivo-division.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-limi-cup.h"
#include "records/archivo-maestros.h"
#include "records/regcont.h"

namespace ips {
namespace {

// Pins the record layouts to fixed byte positions. The parameterized test passes each Shape of the
// table to expect_shape; the tests after it go deeper into single records, comparing field offsets
// and widths, then initializing a record and reading its raw bytes, keys and numbers. Expected
// values are written out as literals, so a change to a layout has to be repeated here on purpose.
class LayoutShape : public ::testing::TestWithParam<Shape> {};

TEST_P(LayoutShape, LengthKeysAndFile) { expect_shape(GetParam()); }

// The second key of ARCHIVO-LIMI-CUP lies inside the first, covering its last 12 bytes from offset
// 10. REGCONT has no keys at all.
INSTANTIATE_TEST_SUITE_P(
    ServiceGroupsAndCatalogue, LayoutShape,
    ::testing::Values(
        Shape{&rec::ARCHIVO_CUPS, "ARCHIVO-CUPS", 3216, {{0, 12, false}, {12, 80, true}, {92, 6, true}},
              "PROG\\DATOS\\KQ-ARCHCUPS.DAT"},
        Shape{&rec::ARCHIVO_GR_SER, "ARCHIVO-GR-SER", 2052, {{0, 2, false}}, "\\CONTROL\\KQ-GRUPOSER.DAT"},
        Shape{&rec::ARCHIVO_LIMI_CUP, "ARCHIVO-LIMI-CUP", 2034, {{0, 22, false}, {10, 12, true}},
              "\\CONTROL\\KQ-LIMICUP.DAT"},
        Shape{&rec::ARCHIVO_COSTO, "ARCHIVO-COSTO", 167, {{0, 4, false}}, "\\CONTROL\\KQ-ARCHCOS.DAT"},
        Shape{&rec::ARCHIVO_DIVISION, "ARCHIVO-DIVISION", 522, {{0, 2, false}, {2, 20, true}},
              "\\CONTROL\\KQ-DIVIS.DAT"},
        Shape{&rec::ARCHIVO_MAESTROS, "ARCHIVO-MAESTROS", 1152, {{0, 12, false}, {12, 30, true}, {104, 20, true}},
              "\\CONTROL\\KQ-ARCHMAE.DAT"},
        Shape{&rec::REGCONT, "REGCONT", 26, {}, "\\CONTROL\\KQ-REGCONT.DAT"}));

struct At {
  Field field;
  uint32_t offset, width;
};

TEST(ProcedureRecord, FieldsStandWhereTheCatalogueKeepsThem) {
  namespace c = rec::cups;
  // Up to byte 184 each field starts where the one before it ends. Then come 2000 reserved bytes,
  // the six fields from 2184 to 2216, and 1000 more reserved bytes up to the record length of
  // 3216.
  const At fields[] = {
      {c::LLAVE, 0, 12},        {c::DESCRIP, 12, 80},      {c::TIPO_CUPS, 92, 1},    {c::ABREVE, 93, 5},
      {c::CTA_CONTAB_1, 98, 11}, {c::CTA_CONTAB_2, 109, 11}, {c::CTA_CONTAB_3, 120, 11}, {c::DIV2, 131, 2},
      {c::COPAGO, 133, 1},      {c::NOPOS, 134, 1},        {c::DURACION, 135, 3},    {c::NIVEL, 138, 1},
      {c::DIV1, 139, 2},        {c::NIT_OTR, 141, 10},     {c::MED_100, 151, 1},     {c::CTA_OTR, 152, 11},
      {c::DIAGN, 163, 1},       {c::SEXO, 164, 1},         {c::EDAD_MIN, 165, 3},    {c::EDAD_MAX, 168, 3},
      {c::UND_EDAD, 171, 1},    {c::PORC_CL, 172, 3},      {c::COSTO, 175, 4},       {c::CIS, 179, 1},
      {c::PORC_OTR, 180, 4},    {c::OPER_ELAB, 2184, 4},   {c::FECHA_ELAB, 2188, 8}, {c::HORA_ELAB, 2196, 4},
      {c::OPER_MOD, 2200, 4},   {c::FECHA_MOD, 2204, 8},   {c::HORA_MOD, 2212, 4},
  };
  for (const At& a : fields) {
    EXPECT_EQ(a.field.offset, a.offset) << a.field.name;
    EXPECT_EQ(a.field.width, a.width) << a.field.name;
  }
  // The layout lists every field and nothing inside the reserved stretches.
  EXPECT_EQ(rec::ARCHIVO_CUPS.fields.size(), std::size(fields));
  for (const Field& f : rec::ARCHIVO_CUPS.fields) {
    // A field touches the first reserved stretch if it starts before 2184 and ends after 184.
    // PORC_OTR ends exactly at 184 and OPER_ELAB starts exactly at 2184, so both pass.
    EXPECT_FALSE(f.offset < 2184 && f.offset + f.width > 184) << f.name;
    EXPECT_FALSE(f.offset + f.width > 2216) << f.name;
  }
  EXPECT_EQ(c::PORC_OTR.decimals, 2);
}

TEST(ProcedureRecord, ANewRecordIsBlankWithZeroDigits) {
  Record r(rec::ARCHIVO_CUPS);
  r.initialize();
  std::string b(r.bytes());
  EXPECT_EQ(b.substr(92, 1), "0");
  EXPECT_EQ(b.substr(135, 3), "000");
  EXPECT_EQ(b.substr(141, 10), "0000000000");
  // These six bytes span two fields, EDAD_MIN at 165 and EDAD_MAX at 168.
  EXPECT_EQ(b.substr(165, 6), "000000");
  EXPECT_EQ(b.substr(172, 3), "000");
  EXPECT_EQ(b.substr(180, 4), "0000");
  EXPECT_EQ(b.substr(2188, 8), "00000000");
  EXPECT_EQ(b.substr(2204, 8), "00000000");
  // The offsets sit mostly at the edges of text fields and reserved stretches: 184 and 2183 are
  // the first and last bytes of the large one, 2216 and 3215 those of the tail.
  for (uint32_t i : {0u, 12u, 91u, 93u, 98u, 130u, 131u, 151u, 175u, 184u, 2183u, 2184u, 2196u, 2216u, 3215u})
    EXPECT_EQ(b[i], ' ') << "offset " << i;
  // 12.50 is stored as the digits 1250, 7.50 as 0750.
  r.set(rec::cups::PORC_OTR, text_to_number("7.5"));
  // The decimal point is not stored. The field's two decimals turn 7.5 into 750, zero-filled to
  // four digits, and reading puts the point back.
  EXPECT_EQ(r.str(rec::cups::PORC_OTR), "0750");
  EXPECT_EQ(r.num(rec::cups::PORC_OTR).str(), "7.50");
}

TEST(ServiceGroupRecord, PercentagesAndFillers) {
  namespace g = rec::gr_ser;
  EXPECT_EQ(g::PORCENTAJE.offset, 32u);
  EXPECT_EQ(g::PORCENTAJE_OTR.offset, 38u);
  EXPECT_EQ(g::PORCENTAJE_OTR.decimals, 1);
  EXPECT_EQ(g::CUENTA_OTR.offset, 41u);
  Record r(rec::ARCHIVO_GR_SER);
  r.initialize();
  // The 52 bytes are the 2-byte key, 30 blanks, PORCENTAJE at 32, three blanks, PORCENTAJE_OTR at
  // 38 and 11 blanks from 41.
  EXPECT_EQ(std::string(r.bytes(0, 52)), "  " + std::string(30, ' ') + "000   000" + std::string(11, ' '));
  // put stores the characters as given, and num then applies the field's one decimal, so "125"
  // reads as 12.5.
  r.put(g::PORCENTAJE_OTR, "125");
  EXPECT_EQ(r.num(g::PORCENTAJE_OTR).str(), "12.5");
}

TEST(ProcedureLimitRecord, KeyOperatorAndDate) {
  namespace l = rec::limi_cup;
  Record r(rec::ARCHIVO_LIMI_CUP);
  r.initialize();
  // The key is a ten-digit NIT followed by the procedure code, blank-filled to 22 bytes. Key 1
  // reads from byte 10, so it gives the code without the NIT.
  r.put(l::LLAVE, "0800130907890201");
  r.put(l::OPERADOR, "ADMI");
  r.put(l::FECHA, "20240201");
  EXPECT_EQ(r.key(0), "0800130907890201      ");
  EXPECT_EQ(r.key(1), "890201      ");
  // The operator and the date fill the last 12 bytes of the 2034-byte record.
  EXPECT_EQ(std::string(r.bytes(2022, 12)), "ADMI20240201");
  EXPECT_EQ(r.whole(l::NIT), 800130907);
}

TEST(AccountMaster, AuxiliaryKey) {
  // The key is the first 11 characters of the account with a "4" after them; the longer input in
  // the next check is cut to 11 before the "4" is added.
  EXPECT_EQ(rec::maestros::auxiliary_key("41250400050"), "412504000504");
  EXPECT_EQ(rec::maestros::auxiliary_key("41250400050XYZ"), "412504000504");
}

}  // namespace
}  // namespace ips
