// The tariff-table entry and its transfer record: lengths, keys and fields at
// the offsets every billing reader relies on, and what a new entry holds.
#include <gtest/gtest.h>

#include "records/archivo-tablas.h"

namespace ips {
namespace {

// Both layouts have to carry the same three keys: bytes 0 to 14 without duplicates, then 15 to 44
// and 81 to 91 with them. The size is asserted first because the loop indexes keys[i]; a failed
// assertion leaves only this helper, and the calling test goes on.
void expect_keys(const Layout& l) {
  ASSERT_EQ(l.keys.size(), 3u) << l.name;
  const files::KeySpec want[] = {{0, 15, false}, {15, 30, true}, {81, 11, true}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(l.keys[i].offset, want[i].offset) << l.name << " key " << i;
    EXPECT_EQ(l.keys[i].length, want[i].length) << l.name << " key " << i;
    EXPECT_EQ(l.keys[i].duplicates, want[i].duplicates) << l.name << " key " << i;
  }
}

TEST(TariffEntryLayout, LengthKeysFileAndRegistry) {
  EXPECT_EQ(rec::ARCHIVO_TABLAS.length, 2343u);
  EXPECT_EQ(rec::ARCHIVO_TABLAS.default_name, "\\CONTROL\\KQ-TABLA.DAT");
  expect_keys(rec::ARCHIVO_TABLAS);
  // The registry is compared by address, so it has to hand back this very layout object and not an
  // equal copy.
  EXPECT_EQ(find_layout("ARCHIVO-TABLAS"), &rec::ARCHIVO_TABLAS);

  EXPECT_EQ(rec::ARCHIVO_SALIDA.length, 341u);
  EXPECT_EQ(rec::ARCHIVO_SALIDA.default_name, "C:\\ZELTRIO\\EXPORTAR\\KQ-TABLA.DAT");
  expect_keys(rec::ARCHIVO_SALIDA);
  EXPECT_EQ(find_layout("ARCHIVO-SALIDA"), &rec::ARCHIVO_SALIDA);
}

TEST(TariffEntryLayout, FieldsInRecordOrderOutsideTheReservedStretches) {
  uint32_t end = 0;
  for (const Field& f : rec::ARCHIVO_TABLAS.fields) {
    EXPECT_GE(f.offset, end) << f.name;
    end = f.offset + f.width;
    // Two half-open ranges overlap when each starts before the other ends. A field may therefore
    // end at 93 or start at 105, but none may touch bytes 93 to 104; the next check does the same
    // for 241 to 330.
    EXPECT_FALSE(f.offset < 105 && end > 93) << f.name;
    EXPECT_FALSE(f.offset < 331 && end > 241) << f.name;
  }
  EXPECT_EQ(end, 343u);
  EXPECT_EQ(rec::tablas::MONTO.decimals, 2);
}

TEST(TariffEntryLayout, ANewEntryIsBlankWithZeroDigits) {
  namespace t = rec::tablas;
  Record r(rec::ARCHIVO_TABLAS);
  r.initialize();
  std::string b(r.bytes());
  EXPECT_EQ(b.substr(45, 15), std::string(15, '0'));
  EXPECT_EQ(b.substr(105, 4), "0000");
  EXPECT_EQ(b.substr(231, 10), std::string(10, '0'));
  EXPECT_EQ(b.substr(335, 8), std::string(8, '0'));
  // These offsets sit mostly at the edges of the zero-filled runs, so a digit field that moved or
  // grew by a byte shows up here: 104 and 109, for example, enclose the four zeros at 105.
  for (uint32_t i : {0u, 2u, 14u, 15u, 60u, 92u, 93u, 104u, 109u, 230u, 241u, 330u, 331u, 343u, 2342u})
    EXPECT_EQ(b[i], ' ') << "offset " << i;
  // One write of the 15-byte key is read back through its parts: AB, then 1, then the twelve
  // characters 890201000000, whose first two are also read alone as 89.
  r.put(t::LLAVE, "AB1890201000000");
  EXPECT_EQ(r.str(t::CODTAB), "AB");
  EXPECT_EQ(r.whole(t::TIPO), 1);
  EXPECT_EQ(r.str(t::GRSERTAB), "89");
  EXPECT_EQ(r.str(t::CODSERTAB), "890201000000");
  // A group number lives in the whole digits: 00000000001500 is group 15.
  r.put(t::MONTO, "00000000001500");
  EXPECT_EQ(r.num(t::MONTO).str(), "15.00");
}

}  // namespace
}  // namespace ips
