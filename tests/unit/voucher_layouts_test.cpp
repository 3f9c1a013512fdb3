// The layouts of the service voucher capture: the voucher with its 140 lines,
// its ten diagnoses and payments, the catalogues it reads, the health
// authorizations and the care packages; the voucher class file's name and
// the diagnosis key.
#include <gtest/gtest.h>

#include "tests/unit/layout_shape.h"

#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-grupos.h"
#include "records/archivo-localizacion.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-paquete-integ.h"
#include "records/autorizaciones-salud.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace ips {
namespace {
namespace fs = rec::factura_servicios;

// How many fields cover each byte of the layout.
std::vector<int> coverage(const Layout& l) {
  // One counter for each byte: 0 afterwards means that no field covers it, and 2 or more that
  // fields overlap.
  std::vector<int> used(l.length, 0);
  for (const Field& f : l.fields) {
    // A field that runs past the end of the record is reported here by its name, which the counts
    // alone could not tell.
    EXPECT_LE(f.offset + f.width, l.length) << f.name;
    // The expectation above does not stop the function, so the loop needs its own limit to keep a
    // field that is too long from writing past the counters.
    for (uint32_t i = f.offset; i < f.offset + f.width && i < l.length; ++i) used[i]++;
  }
  return used;
}

// Each shape is a test of its own, so a layout that differs does not hide the result of the
// others.
class VoucherLayoutShape : public ::testing::TestWithParam<Shape> {};

TEST_P(VoucherLayoutShape, LengthKeysFileAndFieldsOnceInRecordOrder) { expect_shape(GetParam()); }

// The first two numbers of a key are its offset and width, and its place in the list is the number
// by which it is read. Keys may overlap: the second key of the voucher, bytes 3 to 8, lies inside
// the first, bytes 0 to 8.
INSTANTIATE_TEST_SUITE_P(
    Vouchers, VoucherLayoutShape,
    ::testing::Values(
        Shape{&rec::FACTURA_SERVICIOS,
              "FACTURA-SERVICIOS",
              32760,
              {{0, 9, false},
               {3, 6, true},
               {9, 8, true},
               {17, 7, true},
               {24, 10, true},
               {34, 15, true},
               {49, 8, true},
               {14523, 8, true},
               {14583, 8, true}},
              "\\CONTROL\\KQ-FACSA.DAT"},
        Shape{&rec::ARCHIVO_ENFERMEDAD,
              "ARCHIVO-ENFERMEDAD",
              2103,
              {{0, 5, false}, {5, 78, true}},
              "PROG\\DATOS\\KQ-ARCHENF.DAT"},
        Shape{
            &rec::ARCHIVO_GRUPOS, "ARCHIVO-GRUPOS", 2084, {{0, 3, false}, {3, 30, true}}, "\\CONTROL\\KQ-GRUPOINV.DAT"},
        Shape{&rec::ARCHIVO_LOCALIZACION,
              "ARCHIVO-LOCALIZACION",
              2117,
              {{0, 5, false}, {44, 5, true}, {113, 4, true}},
              "\\CONTROL\\KQ-ALMAC.DAT"},
        Shape{&rec::ARCHIVO_LOTE_FARM,
              "ARCHIVO-LOTE-FARM",
              2220,
              {{0, 9, false}, {9, 18, true}, {27, 30, true}, {87, 12, true}, {99, 6, true}, {105, 15, true}},
              "\\CONTROL\\KQ-LOTEF.DAT"},
        Shape{&rec::AUTORIZACIONES_SALUD,
              "AUTORIZACIONES-SALUD",
              18689,
              {{0, 9, false},
               {9, 8, true},
               {17, 7, true},
               {24, 10, true},
               {34, 15, true},
               {49, 8, true},
               {10678, 8, true}},
              "\\CONTROL\\KQ-FACEX.DAT"},
        Shape{&rec::ARCHIVO_PAQUETE_INTEG,
              "ARCHIVO-PAQUETE-INTEG",
              12306,
              {{0, 15, false}, {3, 12, true}},
              "\\CONTROL\\KQ-PAQUE.DAT"},
        Shape{&rec::MAESTRO_ARTICULOS,
              "MAESTRO-ARTICULOS",
              8233,
              {{0, 18, false},
               {16, 2, true},
               {18, 15, true},
               {33, 50, true},
               {158, 2, true},
               {173, 1, true},
               {174, 5, true},
               {241, 8, true}},
              "\\CONTROL\\KQ-MAESART.DAT"}));

// The reserved stretches are declared as fields but left out of the layout's list, so their count
// has to be 0. The other bytes have to be covered exactly once, which finds both gaps and
// overlaps.
TEST(ServiceVoucher, EveryByteIsOneFieldButTheReservedStretches) {
  std::vector<int> used = coverage(rec::FACTURA_SERVICIOS);
  std::vector<int> reserved(32760, 0);
  // The mark is set without a check of the limits, so a reserved stretch has to end within the
  // 32760 bytes of the record.
  auto mark = [&](const Field& f) {
    for (uint32_t i = f.offset; i < f.offset + f.width; ++i) reserved[i] = 1;
  };
  for (int n = 1; n <= fs::kLines; ++n) mark(fs::RESERVADO_LINEA(n));
  for (Field f : {fs::RESERVADO_CIR, fs::RESERVADO_1, fs::RESERVADO_4505, fs::RESERVADO_2, fs::RESERVADO_FINAL})
    mark(f);
  // The check stops at the first byte that differs. One field moved by a byte could otherwise
  // report a failure for many bytes after it.
  for (uint32_t i = 0; i < 32760; ++i) ASSERT_EQ(used[i], reserved[i] ? 0 : 1) << "byte " << i;
  // The sum is 1921, of which 1680 are the twelve fields of each of the 140 lines. The coverage
  // would not notice two neighbouring fields merged into one; this count does.
  EXPECT_EQ(rec::FACTURA_SERVICIOS.fields.size(), 9u + 140u * 12u + 162u + 10u + 10u + 10u * 5u);
}

// Most tables are checked at their last element against the field that follows. An entry size
// wrong by one byte adds up over the table and shows there, while the first element would still be
// right.
TEST(ServiceVoucher, FieldsStandWhereEveryReaderTakesThem) {
  // The lines start directly after the last of the header's keys, which begins at 49 and is 8
  // wide.
  EXPECT_EQ(fs::line_at(1), 57u);
  EXPECT_EQ(fs::VLR(140).offset + 14 + 29, fs::VALOR_DES.offset);  // 20 reserved bytes and 9 more of the line
  EXPECT_EQ(fs::LINEA(140).offset + fs::LINEA(140).width, fs::VALOR_DES.offset);
  EXPECT_EQ(fs::ART(2).offset, 57u + 92 + 5);
  EXPECT_EQ(fs::COD_DIAG_ESTAD(2).offset, 14478u);
  EXPECT_EQ(fs::COD_DIAG_ESTAD(10).offset + 4, fs::HOR_OBSER_ESTAD.offset);
  EXPECT_EQ(fs::NRO_USUAR_CAPIT(10).offset + 8, fs::FECHA_ACCID_RIPS.offset);
  EXPECT_EQ(fs::VLR_ABON_SALUD(10).offset + 14, 17635u);
  EXPECT_EQ(fs::ORIG_RIPS.offset + fs::ORIG_RIPS.width, 16949u);
  EXPECT_EQ(fs::DATOS_4505.offset + fs::DATOS_4505.width, fs::PENDIENTE.offset);
  EXPECT_EQ(fs::PT_TIPICA_AL.offset + 3, fs::FECHA_LIMI_AUTO.offset);
  EXPECT_STREQ(fs::MOTIVO_CONSUL_RIPS.name, "motivo_consul_rips");
}

// Signed fields carry the sign in their last character: the digit is in its low four bits, with
// 0x40 above them for plus and 0x50 for minus. A signed zero therefore ends in @, while the
// unsigned VALOR_DES is digits only.
TEST(ServiceVoucher, ANewVoucherAndTheSignedAmounts) {
  Record r(rec::FACTURA_SERVICIOS);
  r.initialize();
  EXPECT_EQ(r.str(fs::CANT(1)), "0000000000000@");
  EXPECT_EQ(r.str(fs::VLR(140)), "0000000000000@");
  EXPECT_EQ(r.str(fs::VALOR_DES), std::string(14, '0'));
  EXPECT_EQ(r.str(fs::NRO) + r.str(fs::FECHA), std::string(14, '0'));
  EXPECT_TRUE(is_blank(r.get(fs::ALM(3))) && is_blank(r.get(fs::DETALLE)) && is_blank(r.get(fs::RESERVADO_1)));
  // -1,234.50 and +1,234.50
  r.set(fs::VLR(1), text_to_number("-1234.50"));
  // The amount has two decimals, so -1234.50 is stored as the digits 123450. The last digit, 0,
  // with the minus becomes 0x50, the letter P.
  EXPECT_EQ(r.str(fs::VLR(1)), "0000000012345P");
  EXPECT_EQ(static_cast<unsigned char>(r.get(fs::VLR(1)).back()), 0x50);
  r.set(fs::VLR(1), text_to_number("1234.50"));
  EXPECT_EQ(static_cast<unsigned char>(r.get(fs::VLR(1)).back()), 0x40);
  // LLAVE covers the bytes of the first key and so also those of the second: storing it once sets
  // both, and the second reads from the fourth character on.
  r.put(fs::LLAVE, "014000123");
  EXPECT_EQ(r.key(0), "014000123");
  EXPECT_EQ(r.key(1), "000123");
}

// Taking the low four bits accepts characters that are not digits: a blank (0x20) gives 0 and an A
// (0x41) gives 1. A key with fewer than three characters gives 0.
TEST(VoucherFile, TheClassDigitIsTheLowFourBitsOfTheThirdCharacter) {
  EXPECT_EQ(voucher_class_digit("014000123"), '4');
  EXPECT_EQ(voucher_class_digit("01 000123"), '0');
  EXPECT_EQ(voucher_class_digit("01A000123"), '1');
  EXPECT_EQ(voucher_class_digit("01"), '0');
  EXPECT_EQ(voucher_file_relative("014000123"), "\\CONTROL\\KQ-FACSA-4.DAT");
  // The second argument chooses the family of files and the class digit completes the name. A
  // letter without a family, like X below, falls back to the one used when no letter is given.
  EXPECT_EQ(voucher_file_relative("015000001", 'B'), "\\CONTROL\\KQ-FACEX-5.DAT");
  EXPECT_EQ(voucher_file_relative("015000001", 'C'), "\\CONTROL\\KQ-FACCO-5.DAT");
  EXPECT_EQ(voucher_file_relative("013000001", 'X'), "\\CONTROL\\KQ-FACSA-3.DAT");
}

// A code that starts with a digit gets 1 in front and one that starts with a letter gets 2. The
// code is padded to four characters, so the key is five long even for an empty code, which counts
// as 2.
TEST(DiagnosisCatalogue, TheKeyTakesTheCodeSystemDigitOfItsCode) {
  EXPECT_EQ(rec::enfermedad::key_of("J069"), "2J069");
  EXPECT_EQ(rec::enfermedad::key_of("0123"), "10123");
  EXPECT_EQ(rec::enfermedad::key_of(""), "2    ");
  Record r(rec::ARCHIVO_ENFERMEDAD);
  r.initialize();
  // The digit and the code are parts of the key's bytes, so storing the key fills both fields.
  r.put(rec::enfermedad::LLAVE, rec::enfermedad::key_of("A09X"));
  EXPECT_EQ(r.str(rec::enfermedad::SISTEMA), "2");
  EXPECT_EQ(r.str(rec::enfermedad::COD), "A09X");
  EXPECT_EQ(r.str(rec::enfermedad::EDAD_MIN), "000");
}

// In an empty package the type and quantity of an item are zeros, while its code and class are
// blank. A test for an unused item has to know which kind of field it reads.
TEST(CarePackage, TheEmptyPackageRecord) {
  namespace p = rec::paquete;
  Record r(rec::ARCHIVO_PAQUETE_INTEG);
  r.initialize();
  EXPECT_EQ(r.str(p::DIGITO), "0");
  EXPECT_EQ(r.str(p::VALOR), "00000000000");
  EXPECT_EQ(r.str(p::TIPO(200)) + r.str(p::CANTIDAD(200)), "0000");
  // The 41 bytes of the last item end at 8286, where two texts of 2000 bytes begin. They end at
  // 12306, the length of the record.
  EXPECT_EQ(p::item_at(200) + 41, 8286u);
  EXPECT_TRUE(is_blank(r.get(p::ITEM_COD(1))) && is_blank(r.get(p::CLASE(1))));
  EXPECT_TRUE(is_blank(r.bytes(8286, 2000)) && is_blank(r.bytes(10306, 2000)));
}

// The 30 lines of 66 bytes start at 57 and end at 2037; the five payments of 27 bytes start at
// 13554 and end at 13689.
TEST(Authorization, TablesAtTheirPlaces) {
  namespace a = rec::autorizaciones;
  EXPECT_EQ(a::ALMACEN(30).offset + 66, 57u + 30 * 66);
  EXPECT_EQ(a::VALOR(1).offset, 57u + 34);
  EXPECT_EQ(a::VALOR_ABONO(5).offset + 12, 13554u + 5 * 27);
  Record r(rec::AUTORIZACIONES_SALUD);
  r.initialize();
  EXPECT_EQ(r.str(a::CANTIDAD(1)), "0000000@");
  r.set(a::VALOR(2), Decimal::whole(-2500));
  // This amount has no decimals: -2500 is stored as the digits 2500, the last one joined with the
  // minus as P. The amount of a voucher line would store 250000 for the same value.
  EXPECT_EQ(r.str(a::VALOR(2)), "00000000250P");
}

TEST(ArticleAndInvoiceHeader, TheFieldsTheVoucherEntryReads) {
  std::vector<int> used = coverage(rec::MAESTRO_ARTICULOS);
  // Bytes without a field are allowed in this layout, but two fields on one byte are not. The same
  // holds for the numbering layout below.
  for (int u : used) ASSERT_LE(u, 1);
  namespace m = rec::maesart;
  EXPECT_EQ(m::ART_OTROS4.offset + m::ART_OTROS4.width, 464u);
  namespace n = rec::numeracion;
  EXPECT_EQ(n::VLR_FACT(1).offset, 1914u);
  // The ten amounts stand 20 bytes apart: the last starts at 1914 + 9 * 20 = 2094 and ends 14
  // bytes later, at 2108.
  EXPECT_EQ(n::VLR_FACT(10).offset + 14, 2108u);
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  EXPECT_EQ(h.str(n::FECHA_FACT(3)) + h.str(n::VLR_FACT(3)), "0000000000000000000@");
  EXPECT_TRUE(is_blank(h.get(n::NIVELCUPS_NUM)) && is_blank(h.get(n::CIS_NUM)));
  std::vector<int> hu = coverage(rec::ARCHIVO_NUMERACION);
  for (int u : hu) ASSERT_LE(u, 1);
}

}  // namespace
}  // namespace ips
