// The layouts of the appointment book and the professional schedules:
// lengths, keys, the fields every reader relies on, and what a new record
// holds.
#include <gtest/gtest.h>

#include "records/archivo-citas.h"
#include "records/archivo-citaut.h"
#include "records/archivo-horario-prof.h"
#include "records/archivo-horarios-esp-profe.h"
#include "records/archivo-macro-inv.h"
#include "records/archivo-recomendacion.h"
#include "records/extension-profesionales.h"

namespace ips {
namespace {

// One row per layout. The keys are compared by position, so their order is part of what is
// checked; each KeySpec gives offset, length and whether duplicates are allowed, and the first key
// of every row allows none.
struct Expect {
  const Layout* layout;
  const char* name;
  uint32_t length;
  std::vector<files::KeySpec> keys;
  const char* file;
};

TEST(AppointmentLayouts, LengthsKeysFilesAndRegistry) {
  const Expect all[] = {
      {&rec::ARCHIVO_CITAS, "ARCHIVO-CITAS", 10402,
       {{0, 48, false}, {8, 10, true}, {18, 15, true}, {46, 2, true}, {48, 22, true}, {70, 1, true},
        {262, 8, true}, {297, 8, true}},
       "PROG\\DATOS\\KQ-AGEND00.S19"},
      {&rec::ARCHIVO_CITAUT, "ARCHIVO-CITAUT", 394, {{0, 6, false}}, "PROG\\DATOS\\KQ-CITAUT.DAT"},
      {&rec::ARCHIVO_HORARIO_PROF, "ARCHIVO-HORARIO-PROF", 2149, {{0, 18, false}, {10, 8, true}},
       "PROG\\DATOS\\KQ-HORAR.DAT"},
      {&rec::ARCHIVO_HORARIOS_ESP_PROFE, "ARCHIVO-HORARIOS-ESP-PROFE", 2061,
       {{0, 19, false}, {11, 8, true}, {1, 10, true}}, "\\CONTROL\\KQ-HORARESP.DAT"},
      {&rec::ARCHIVO_MACRO_INV, "ARCHIVO-MACRO-INV", 2983, {{0, 18, false}, {18, 30, true}},
       "\\CONTROL\\KQ-MACROINV.DAT"},
      {&rec::ARCHIVO_RECOMENDACION, "ARCHIVO-RECOMENDACION", 2087, {{0, 46, false}, {18, 15, true}, {46, 22, true}},
       "PROG\\DATOS\\KQ-RECOM.DAT"},
      {&rec::EXTENSION_PROFESIONALES, "EXTENSION-PROFESIONALES", 2088, {{0, 18, false}, {10, 8, true}},
       "\\CONTROL\\KQ-ARCHPROF2.DAT"},
  };
  for (const Expect& e : all) {
    EXPECT_EQ(e.layout->name, e.name);
    EXPECT_EQ(e.layout->length, e.length) << e.name;
    EXPECT_EQ(e.layout->default_name, e.file) << e.name;
    // An assertion, not an expectation: with a different number of keys, the loop below could
    // index past the end of the layout's list.
    ASSERT_EQ(e.layout->keys.size(), e.keys.size()) << e.name;
    for (size_t k = 0; k < e.keys.size(); ++k) {
      EXPECT_EQ(e.layout->keys[k].offset, e.keys[k].offset) << e.name << " key " << k;
      EXPECT_EQ(e.layout->keys[k].length, e.keys[k].length) << e.name << " key " << k;
      EXPECT_EQ(e.layout->keys[k].duplicates, e.keys[k].duplicates) << e.name << " key " << k;
    }
    // Compares addresses, so the lookup by name must hand back the very layout object of the table
    // and not an equal copy.
    EXPECT_EQ(find_layout(e.name), e.layout) << e.name;
  }
}

// The fields of a layout follow each other without overlap and end at `end`.
void expect_in_order(const Layout& l, uint32_t end) {
  uint32_t at = 0;
  for (const Field& f : l.fields) {
    // Only overlap fails here; a gap passes. After a field at offset 10 of width 5, the next may
    // start at 15 or later. The last field must then end exactly at `end`.
    EXPECT_GE(f.offset, at) << l.name << " " << f.name;
    at = f.offset + f.width;
  }
  EXPECT_EQ(at, end) << l.name;
}

TEST(AppointmentLayouts, FieldsInRecordOrder) {
  // The appointment fields stop at the image length, well short of the 10402 bytes of the record,
  // while the two schedules are described up to their full lengths.
  expect_in_order(rec::ARCHIVO_CITAS, rec::citas::kImageLength);
  expect_in_order(rec::ARCHIVO_HORARIO_PROF, 2149);
  expect_in_order(rec::ARCHIVO_HORARIOS_ESP_PROFE, 2061);
  // The appointment image has no gap: every byte of 0-419 is a field.
  uint32_t covered = 0;
  for (const Field& f : rec::ARCHIVO_CITAS.fields) {
    EXPECT_EQ(f.offset, covered) << f.name;
    covered = f.offset + f.width;
  }
}

TEST(AppointmentLayouts, ANewAppointmentIsBlankWithZeroDigits) {
  Record r(rec::ARCHIVO_CITAS);
  r.initialize();
  std::string b(r.bytes());
  // These 18 zeros and the 30 blanks after them make up the 48 bytes of the primary key.
  EXPECT_EQ(b.substr(0, 18), std::string(18, '0'));
  EXPECT_EQ(b.substr(18, 30), std::string(30, ' '));
  EXPECT_EQ(b.substr(202, 72), std::string(72, '0'));
  EXPECT_EQ(b.substr(278, 6), std::string(6, '0'));
  EXPECT_EQ(b.substr(289, 8), std::string(8, '0'));
  EXPECT_EQ(b.substr(404, 10), std::string(10, '0'));
  for (uint32_t i : {276u, 277u, 285u, 317u, 323u, 348u, 383u, 388u, 414u, 419u}) EXPECT_EQ(b[i], ' ') << i;
  // 420 + 9982 = 10402, so everything behind the last field is blank to the end of the record.
  EXPECT_EQ(b.substr(420), std::string(9982, ' '));
  // Two decimals are stored without a point: 150000 becomes 150000.00, the digits 15000000, filled
  // with zeros on the left to 14 places.
  r.set(rec::citas::VALOR, Decimal::whole(150000));
  EXPECT_EQ(r.str(rec::citas::VALOR), "00000015000000");
}

TEST(AppointmentLayouts, SuppliesMacroKeyAndItems) {
  namespace m = rec::macro_inv;
  // A "3", the six-character code and 11 blanks give 18 characters, the full length of the primary
  // key at offset 0.
  EXPECT_EQ(m::supplies_key("890201"), "3890201" + std::string(11, ' '));
  EXPECT_EQ(m::supplies_key("890201").size(), 18u);
  // Items count from 1 and take 30 bytes each from offset 49: item 29 starts at 889 and ends at
  // 919, which is 49 + 29 * 30. The first quantity, at 71, stands 22 bytes into item 1.
  EXPECT_EQ(m::item_offset(29) + 30, 49u + 870u);
  EXPECT_EQ(m::CANTIDAD(1).offset, 71u);
}

}  // namespace
}  // namespace ips
