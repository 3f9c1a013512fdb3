// The objection layouts: the places other subsystems read them at, the amount
// form of the objection record, and what a new record holds.
#include <gtest/gtest.h>

#include "vocabulary/record.h"
#include "records/archivo-glosas.h"
#include "records/archivo-macro-glosa.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-motivos-glosa.h"
#include "records/detalle-glosas.h"
#include "records/regcont.h"

namespace ips {
namespace {
namespace g = rec::glosas;

TEST(ObjectionLayouts, LengthsKeysAndFiles) {
  EXPECT_EQ(rec::ARCHIVO_GLOSAS.length, 26140u);
  // This one has to stop the test on failure, because the next lines index keys[2] and would read
  // past the end of a shorter list.
  ASSERT_EQ(rec::ARCHIVO_GLOSAS.keys.size(), 6u);
  EXPECT_EQ(rec::ARCHIVO_GLOSAS.keys[2].offset, 20u);
  EXPECT_EQ(rec::ARCHIVO_GLOSAS.keys[2].length, 22u);
  EXPECT_FALSE(rec::ARCHIVO_GLOSAS.keys[2].duplicates);
  EXPECT_EQ(rec::ARCHIVO_GLOSAS.default_name, "\\CONTROL\\KQ-AR-GLOSA.DAT");
  EXPECT_EQ(rec::DETALLE_GLOSAS.length, 6813u);
  EXPECT_EQ(rec::DETALLE_GLOSAS.keys[0].length, 13u);
  EXPECT_EQ(rec::ARCHIVO_MOTIVOS_GLOSA.length, 2043u);
  EXPECT_EQ(rec::ARCHIVO_MACRO_GLOSA.length, 2955u);
  // Layouts are looked up by their hyphenated file names, not by the C++ identifiers; an unknown
  // name would give null.
  for (const char* name : {"ARCHIVO-GLOSAS", "DETALLE-GLOSAS", "ARCHIVO-MOTIVOS-GLOSA", "ARCHIVO-MACRO-GLOSA"})
    EXPECT_NE(find_layout(name), nullptr) << name;
}

// Offsets count from zero. Adding 14, the width of one amount, gives the byte behind an element,
// so the high-index checks prove base and stride together: VLRRESPU(30, 8) must start at 12561 to
// end at 12575.
TEST(ObjectionLayouts, TablesAtTheirPlaces) {
  EXPECT_EQ(g::MOTIVO(1).offset, 105u);
  EXPECT_EQ(g::FECHARESP(1, 1).offset, 111u);
  EXPECT_EQ(g::VLRRESPU(30, 8).offset + 14, 12575u);
  EXPECT_EQ(g::TOTRESPU(5).offset + 14, 12785u);
  EXPECT_EQ(g::VLRCONTAB(15).offset + 14, 13109u);
  EXPECT_EQ(g::VLRCONTAB2(15).offset + 14, 13319u);
}

// The last byte holds both the last digit and the sign: @ is 0 in a positive amount, P is 0 in a
// negative one and Y is a negative 9. So -1234.59 is stored as 123459 in cents with its final 9
// written as Y.
TEST(ObjectionLayouts, AmountsCarryTheSignInTheLastByteAndANewRecordIsZeros) {
  Record r(rec::ARCHIVO_GLOSAS);
  r.initialize();
  EXPECT_EQ(r.get(g::VLRGLOSA(30, 8)), "0000000000000@");
  EXPECT_EQ(r.get(g::FECHARESP(21, 1)), "00000000");
  EXPECT_EQ(r.get(g::TOTACEPT(5)), "0000000000000@");
  EXPECT_EQ(r.get(g::REFER(30)), std::string(10, ' '));
  EXPECT_EQ(r.get(g::RESERVADO2), std::string(10758, ' '));
  r.set(g::VLRGLOSA(1, 1), Decimal(123450, 2));
  EXPECT_EQ(r.get(g::VLRGLOSA(1, 1)), "0000000012345@");
  r.set(g::VLRGLOSA(1, 1), Decimal(-123450, 2));
  EXPECT_EQ(r.get(g::VLRGLOSA(1, 1)), "0000000012345P");
  r.set(g::VLRACEPT(1, 1), Decimal(-123459, 2));
  EXPECT_EQ(r.get(g::VLRACEPT(1, 1)), "0000000012345Y");
}

// What the objection state update reads and writes of other records.
TEST(ObjectionLayouts, TheInvoiceHeaderSummaryAndTheControlYear) {
  namespace n = rec::numeracion;
  // Kind is checked along with the place because it decides how the last byte is read:
  // GLOSADISC_NUM is signed while the nine-byte fields on both sides of it are unsigned.
  struct At {
    Field field;
    uint32_t offset, width;
    Kind kind;
  } fields[] = {{n::RADIC_NUM, 591, 5, Kind::Unsigned},      {n::GLOSA_NUM, 739, 9, Kind::Unsigned},
                {n::RESPGLOSA_NUM, 748, 9, Kind::Unsigned},  {n::GLOSADISC_NUM, 757, 9, Kind::Signed},
                {n::TRASLGLOSA_NUM, 766, 9, Kind::Unsigned}, {n::FECHAGLOSA_NUM, 931, 8, Kind::Unsigned},
                {n::VLRLEV_NUM, 1274, 14, Kind::Signed},     {n::FECHALEV_NUM, 1288, 6, Kind::Unsigned},
                {n::FECHALEV_FIN, 1294, 2, Kind::Text},      {rec::regcont::ANO, 20, 2, Kind::Unsigned}};
  for (const At& a : fields) {
    SCOPED_TRACE(a.field.name);
    EXPECT_EQ(a.field.offset, a.offset);
    EXPECT_EQ(a.field.width, a.width);
    EXPECT_EQ(a.field.kind, a.kind);
  }
  // Checked apart because the table has no column for decimals; with another scale the same digits
  // would mean another amount.
  EXPECT_EQ(n::VLRLEV_NUM.decimals, 2);
}

}  // namespace
}  // namespace ips
