// The remittance record: its length, keys and file, every field at the offset
// its readers take it from, the invoice table and the RIPS counters, and what
// a new record holds (zeros in the numbers, blanks elsewhere).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-envios.h"
#include "tests/unit/layout_shape.h"

namespace ips {
namespace {
namespace e = rec::envios;

// Pins the remittance record to fixed byte positions: first the length, keys and file of its
// layout, then its fields one by one, then the bytes and keys of records filled at run time. The
// invoice table is seen in two ways over the same bytes, as whole entries and as prefix and
// number, so a value put through one view is read back through the other.
TEST(RemittanceRecord, LengthKeysAndFile) {
  expect_shape({&rec::ARCHIVO_ENVIOS,
                "ARCHIVO-ENVIOS",
                32760,
                {{0, 6, false}, {6, 16, true}, {16, 6, true}},
                "\\CONTROL\\KQ-ARCH-ENV.DAT"});
}

// Entry n of the invoice table starts at 30 + 7 * (n - 1): entry 4500 at 31523, and its number,
// one byte further, at 31524.
TEST(RemittanceRecord, EveryFieldAtItsPlace) {
  struct Row {
    Field f;
    uint32_t offset, width;
    Kind kind;
  };
  const std::vector<Row> rows = {
      {e::NRO, 0, 6, Kind::Unsigned},
      {e::NIT, 6, 10, Kind::Unsigned},
      {e::PER_ENV, 16, 6, Kind::Unsigned},
      {e::FECHA_ENV, 22, 8, Kind::Unsigned},
      {e::TAB_REG_ENV, 30, 31500, Kind::Text},
      {e::contador_rips(1), 31530, 10, Kind::Unsigned},
      {e::contador_rips(10), 31620, 10, Kind::Unsigned},
      {e::OBSERV, 31630, 50, Kind::Text},
      {e::OPER, 31680, 4, Kind::Text},
      {e::FECHA_CRE, 31684, 6, Kind::Text},
      {e::OPER_MOD, 31690, 4, Kind::Text},
      {e::FECHA_MOD, 31694, 6, Kind::Unsigned},
      {e::CANT_CARP, 31700, 4, Kind::Unsigned},
      {e::CANT_FOLIO, 31704, 6, Kind::Unsigned},
      {e::MINI, 31728, 1, Kind::Text},
      {e::SOAT, 31729, 1, Kind::Text},
      {e::factura(1), 30, 7, Kind::Text},
      {e::factura(4500), 30 + 7 * 4499, 7, Kind::Text},
      {e::prefijo(2), 37, 1, Kind::Text},
      {e::numero(2), 38, 6, Kind::Unsigned},
      {e::numero(4500), 31524, 6, Kind::Unsigned},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.f.name);
    EXPECT_EQ(r.f.offset, r.offset);
    EXPECT_EQ(r.f.width, r.width);
    EXPECT_EQ(r.f.kind, r.kind);
  }
  // Neighbours have to meet without gap or overlap: 31523 + 7 is 31530, where the counters start,
  // and ten counters of 10 bytes end at 31630, where OBSERV starts.
  EXPECT_EQ(e::factura(4500).offset + 7, e::CONTADORES_RIPS.offset);
  EXPECT_EQ(e::CONTADORES_RIPS.offset + e::CONTADORES_RIPS.width, e::OBSERV.offset);
  // The addresses are compared, so both names must be one object, not two equal fields.
  EXPECT_EQ(&e::NUMERO, &e::NRO);
  EXPECT_EQ(&e::FECHA, &e::FECHA_ENV);
}

TEST(RemittanceRecord, ANewRecordHasZeroNumbersAndBlankFillers) {
  Record r(rec::ARCHIVO_ENVIOS);
  r.initialize();
  EXPECT_EQ(r.str(e::NRO) + r.str(e::NIT) + r.str(e::PER_ENV) + r.str(e::FECHA_ENV), std::string(30, '0'));
  EXPECT_EQ(r.str(e::CONTADORES_RIPS), std::string(100, '0'));
  EXPECT_EQ(r.str(e::FECHA_MOD) + r.str(e::CANT_CARP) + r.str(e::CANT_FOLIO), std::string(16, '0'));
  // The table is one text field to initialize, so the numbers inside it start blank, not zero.
  EXPECT_TRUE(is_blank(r.get(e::TAB_REG_ENV)));
  EXPECT_TRUE(is_blank(r.get(e::OBSERV)) && is_blank(r.get(e::OPER)) && is_blank(r.get(e::FECHA_CRE)));
  EXPECT_TRUE(is_blank(r.bytes(31710, 18)));
  EXPECT_TRUE(is_blank(r.bytes(31728, 32760 - 31728)));
}

TEST(RemittanceRecord, TheKeysAreMadeOfPayerAndPeriod) {
  Record r(rec::ARCHIVO_ENVIOS);
  r.initialize();
  r.set(e::NRO, "120");
  r.set(e::NIT, "860002183");
  r.set(e::PER_ENV, "202403");
  r.put(e::factura(3), "A000123");
  EXPECT_EQ(r.key(0), "000120");
  // Key 1 runs over NIT and PER_ENV, bytes 6 to 21; the nine digits set in NIT get a leading zero
  // to fill its ten.
  EXPECT_EQ(r.key(1), "0860002183202403");
  EXPECT_EQ(r.key(2), "202403");
  EXPECT_EQ(r.str(e::prefijo(3)), "A");
  EXPECT_EQ(r.whole(e::numero(3)), 123);
  EXPECT_TRUE(r.num(e::numero(2)).is_zero()) << "a blank entry is empty";
}

}  // namespace
}  // namespace ips
