// The record layouts of the tariff names, the tariff agreements, the drug
// tariffs and the article master: lengths, keys and the fields at the
// offsets the other subsystems read them at.
#include <gtest/gtest.h>

#include "tests/unit/layout_shape.h"

#include "records/archivo-nombre-tar.h"
#include "records/archivo-tarifas.h"
#include "records/maestro-articulos.h"
#include "records/tabla-medicamentos.h"

namespace ips {
namespace {

class TariffLayoutShape : public ::testing::TestWithParam<Shape> {};

TEST_P(TariffLayoutShape, LengthKeysAndFile) { expect_shape(GetParam()); }

// Each key is given as offset, length and whether duplicates are allowed. Keys may share bytes:
// the second key of TABLA-MEDICAMENTOS (2, 15) is the first one (0, 17) without its leading two
// bytes, and the second of MAESTRO-ARTICULOS (16, 2) is the tail of its first.
INSTANTIATE_TEST_SUITE_P(
    Tariffs, TariffLayoutShape,
    ::testing::Values(
        Shape{&rec::ARCHIVO_NOMBRE_TAR, "ARCHIVO-NOMBRE-TAR", 2027, {{0, 2, false}}, "\\CONTROL\\KQ-GRUPOTAR.DAT"},
        Shape{&rec::ARCHIVO_TARIFAS, "ARCHIVO-TARIFAS", 2429, {{0, 2, false}}, "\\CONTROL\\KQ-ARCHTAR.DAT"},
        Shape{&rec::TABLA_MEDICAMENTOS, "TABLA-MEDICAMENTOS", 2544, {{0, 17, false}, {2, 15, true}},
              "\\CONTROL\\KQ-TABMED.DAT"},
        Shape{&rec::MAESTRO_ARTICULOS, "MAESTRO-ARTICULOS", 8233,
              {{0, 18, false}, {16, 2, true}, {18, 15, true}, {33, 50, true}, {158, 2, true}, {173, 1, true},
               {174, 5, true}, {241, 8, true}},
              "\\CONTROL\\KQ-MAESART.DAT"}));

TEST(TariffAgreementRecord, EntriesAndRowsByTheirPlace) {
  namespace t = rec::tarifas;
  // The six code and percentage pairs take 7 bytes each, so the sixth starts at 27 + 5 * 7 = 62
  // and the fees follow at 69. A fee is 11 bytes and a row holds seven, 77 bytes in all: row 30
  // starts at 69 + 29 * 77 = 2302. Rows count from 1, the columns within them from 0.
  EXPECT_EQ(t::CODTABTAR(1).offset, 27u);
  EXPECT_EQ(t::PORCTABTAR(1).offset, 29u);
  EXPECT_EQ(t::CODTABTAR(6).offset, 62u);
  EXPECT_EQ(t::FEE(1, 0).offset, 69u);
  EXPECT_EQ(t::FEE(1, 6).offset, 135u);
  EXPECT_EQ(t::FEE(30, 0).offset, 2302u);  // read alone by the tariff list and the re-pricing
  EXPECT_EQ(t::FEE(30, 6).offset + t::FEE(30, 6).width, t::SAL_MIN.offset);
  EXPECT_EQ(t::ACUERDO.offset, 2408u);
  // The 12 are six pairs of two fields and the 210 are thirty rows of seven fees. A change to
  // either table has to change this sum as well as the offsets above.
  EXPECT_EQ(rec::ARCHIVO_TARIFAS.fields.size(), 2u + 12u + 210u + 7u);

  Record r(rec::ARCHIVO_TARIFAS);
  r.initialize();
  std::string b(r.bytes());
  EXPECT_EQ(b.substr(27, 7), "  00000");
  EXPECT_EQ(b.substr(69, 77), std::string(77, '0'));
  EXPECT_EQ(b.substr(2379, 29), std::string(29, '0'));
  EXPECT_EQ(b.substr(2408), std::string(21, ' '));
  // 12.34 is stored as 01234.
  r.set(t::PORC_PO, text_to_number("12.34"));
  EXPECT_EQ(r.str(t::PORC_PO), "01234");
}

TEST(DrugTariffRecord, FieldsAndSignedViews) {
  namespace m = rec::tabmed;
  Record r(rec::TABLA_MEDICAMENTOS);
  r.initialize();
  r.put(m::TARIF, "01");
  r.put(m::ARTICULO, "0101ACETAMINOF");
  r.set(m::MONTO, 250);
  r.set(m::PORCE_MIN, 15);
  // The first key is the tariff 01 followed by the article padded to 15 bytes, and the second is
  // that article alone, so the two puts above fill both keys.
  EXPECT_EQ(r.key(0), "010101ACETAMINOF ");
  EXPECT_EQ(r.key(1), "0101ACETAMINOF ");
  EXPECT_EQ(r.str(m::MONTO), "00000000025000");
  EXPECT_EQ(r.str(m::PORCE_MIN), "001500");
  EXPECT_EQ(std::string(r.bytes(31, 3)), "   ");
  EXPECT_EQ(std::string(r.bytes(60, 2484)), std::string(2484, ' '));
  // A last digit with the negative sign reads negative through the signed view.
  r.put(m::MONTO, "0000000000800P");
  // Both views read the same bytes: the final P counts as digit 0 with a minus, making 8000
  // hundredths. The plain view keeps the digits and drops the sign.
  EXPECT_EQ(r.num(m::MONTO_SIGNO).str(), "-80.00");
  EXPECT_EQ(r.num(m::MONTO).str(), "80.00");
}

TEST(ArticleRecord, TheDrugCodeInsideTheKey) {
  namespace a = rec::maesart;
  Record r(rec::MAESTRO_ARTICULOS);
  r.initialize();
  r.put(a::ARTICULO, "0101ACETAMINOF");
  r.put(a::ART_CLASE, "01");
  r.put(a::ART_DESCRIPCION, "ACETAMINOFEN 500 MG");
  // The article lands one byte into the key. Byte 0 keeps the zero that initialize left there, the
  // 14 characters are padded to 15, and the class fills the last two bytes, which the next line
  // reads alone as a key.
  EXPECT_EQ(r.key(0), "00101ACETAMINOF 01");
  EXPECT_EQ(r.key(1), "01");
  EXPECT_EQ(r.key(3), fit("ACETAMINOFEN 500 MG", 50));
}

}  // namespace
}  // namespace ips
