// The capitation contract record: length, keys and the fields at the offsets
// its readers rely on, and what a new record holds.
#include <gtest/gtest.h>

#include "records/archivo-cont-cap.h"

namespace ips {
namespace {
namespace c = rec::cont_cap;

TEST(ContractLayout, LengthKeysFileAndRegistry) {
  // The first key is 4 unique bytes, the second the 10 bytes right after it, which may repeat.
  const Layout& l = rec::ARCHIVO_CONT_CAP;
  EXPECT_EQ(l.length, 3080u);
  EXPECT_EQ(l.default_name, "\\CONTROL\\KQ-CONTR.DAT");
  ASSERT_EQ(l.keys.size(), 2u);
  EXPECT_EQ(l.keys[0].offset, 0u);
  EXPECT_EQ(l.keys[0].length, 4u);
  EXPECT_FALSE(l.keys[0].duplicates);
  EXPECT_EQ(l.keys[1].offset, 4u);
  EXPECT_EQ(l.keys[1].length, 10u);
  EXPECT_TRUE(l.keys[1].duplicates);
  EXPECT_EQ(find_layout("ARCHIVO-CONT-CAP"), &l);
}

TEST(ContractLayout, FieldsInRecordOrderOutsideTheReservedStretches) {
  // Holds where the previous field stopped. A field may leave a gap before it but may not overlap
  // the one before.
  uint32_t end = 0;
  for (const Field& f : rec::ARCHIVO_CONT_CAP.fields) {
    EXPECT_GE(f.offset, end) << f.name;
    end = f.offset + f.width;
    // Bytes 67 to 75 are reserved. A field may end exactly at 67 or start exactly at 76; the next
    // check does the same for 206 to 227.
    EXPECT_FALSE(f.offset < 76 && end > 67) << f.name;
    EXPECT_FALSE(f.offset < 228 && end > 206) << f.name;
  }
  EXPECT_EQ(end, 1080u);
  EXPECT_EQ(c::MONTO_2(25).offset + c::MONTO_2(25).width, 1080u);
  EXPECT_EQ(c::FECHA_ADICION(4).offset + 8, 206u);
}

TEST(ContractLayout, ANewRecordIsBlankWithZeroDigits) {
  Record r(rec::ARCHIVO_CONT_CAP);
  r.initialize();
  EXPECT_EQ(r.str(c::CUENTA), "0000");
  EXPECT_EQ(r.str(c::NIT), std::string(10, '0'));
  EXPECT_EQ(r.str(c::CONVENIO), "  ");
  EXPECT_EQ(r.str(c::ESTADO), "0");
  EXPECT_TRUE(r.num(c::VALOR).is_zero());
  EXPECT_EQ(r.str(c::NRO_CONTRATO), std::string(20, ' '));
  // A negative amount, so the sign must survive being stored and read back.
  r.set(c::VALOR, Decimal(-12550, 2));
  EXPECT_EQ(r.num(c::VALOR), Decimal(-12550, 2));
  r.set(c::ADICION(2), 300LL);
  EXPECT_EQ(r.whole(c::ADICION(2)), 300);
  // The 2000 bytes after the last field, up to the length of 3080, are blank too.
  EXPECT_EQ(r.bytes(1080, 2000), std::string(2000, ' '));
}

}  // namespace
}  // namespace ips
