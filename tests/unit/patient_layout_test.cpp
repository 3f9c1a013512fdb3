// The patient master layouts: the current 12072-byte record and the 6103-byte
// record of the builds of 2019 and 2020.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "records/archivo-pacientes-6103.h"
#include "records/archivo-pacientes.h"

namespace ips {
namespace {
namespace pa = rec::pacientes;
namespace old = rec::pacientes_6103;

// The walk keeps in at the next byte not yet covered. The reserved areas are not among the listed
// fields, so they are stepped over when reached, and a gap or an overlap shows as a field whose
// offset differs from at.
TEST(PatientLayout, FieldsAndReservedAreasCoverTheRecordWithoutGaps) {
  const auto& all = pa::all();
  ASSERT_EQ(all.size(), 118u);
  const Field reserved[] = {pa::RESERVADO_1, pa::RESERVADO_2, pa::RESERVADO_3};
  uint32_t at = 0;
  size_t r = 0;
  for (const Field& f : all) {
    // The test of r comes first to keep the index inside the array. The areas must be listed in
    // ascending offset, and one at most is skipped before each field.
    if (r < 3 && reserved[r].offset == at) at += reserved[r++].width;
    EXPECT_EQ(f.offset, at) << f.name;
    // Continues from the field's own offset, so one misplaced field does not make all the later
    // ones fail.
    at = f.offset + f.width;
  }
  // Fewer than three means a reserved area did not begin where the walk stood.
  EXPECT_EQ(r, 3u);
  EXPECT_EQ(at, 12072u);
  EXPECT_EQ(rec::ARCHIVO_PACIENTES.length, 12072u);
}

TEST(PatientLayout, EveryFieldHasItsOwnNameAndIsFoundByIt) {
  std::set<std::string> names;
  for (const Field& f : pa::all()) {
    EXPECT_TRUE(names.insert(f.name).second) << f.name;
    const Field* g = pa::by_name(f.name);
    // Stops before g is dereferenced; by_name gives null for a name it does not know, as the last
    // check shows.
    ASSERT_NE(g, nullptr) << f.name;
    EXPECT_EQ(g->offset, f.offset);
  }
  EXPECT_EQ(pa::by_name("_1er_apel")->offset, 18u);
  EXPECT_EQ(pa::by_name("valor_parage")->kind, Kind::Signed);
  EXPECT_EQ(pa::by_name("nada"), nullptr);
}

TEST(PatientLayout, KeysAreTheIdentificationNameInsurerAndContributor) {
  const auto& k = rec::ARCHIVO_PACIENTES.keys;
  ASSERT_EQ(k.size(), 4u);
  EXPECT_EQ(k[0].offset, pa::COD.offset);
  EXPECT_EQ(k[0].length, 15u);
  EXPECT_FALSE(k[0].duplicates);
  EXPECT_EQ(k[1].offset, pa::NOMBRE.offset);
  // One key spans the four name fields, so changing the width of any of them changes the key too.
  EXPECT_EQ(k[1].length, pa::_1ER_APEL.width + pa::_2DO_APEL.width + pa::_1ER_NOM.width + pa::_2DO_NOM.width);
  EXPECT_EQ(k[2].offset, pa::EPS.offset);
  EXPECT_EQ(k[3].offset, pa::ID_COTIZ.offset);
  for (size_t i = 1; i < 4; ++i) EXPECT_TRUE(k[i].duplicates);
}

// A new patient: text blank, digits zero, the signed amount in its zero form,
// the reserved areas blank.
TEST(PatientLayout, NewRecordIsBlanksAndZerosWithTheSignedZeroForm) {
  Record r(rec::ARCHIVO_PACIENTES);
  r.initialize();
  EXPECT_EQ(r.size(), 12072u);
  // Signed fields match neither branch, since their zero ends in @ and not in 0; the signed amount
  // is checked after the loop.
  for (const Field& f : pa::all()) {
    std::string v = r.str(f);
    if (f.kind == Kind::Text) {
      EXPECT_EQ(v, std::string(f.width, ' ')) << f.name;
    } else if (f.kind == Kind::Unsigned) {
      EXPECT_EQ(v, std::string(f.width, '0')) << f.name;
    }
  }
  EXPECT_EQ(r.str(pa::VALOR_PARAGE), "000000000@");
  EXPECT_TRUE(is_blank(r.get(pa::RESERVADO_1)));
  EXPECT_TRUE(is_blank(r.get(pa::RESERVADO_2)));
  EXPECT_TRUE(is_blank(r.get(pa::RESERVADO_3)));
}

// The field holds ten digits and drops the high ones of a longer value: 12345678901 keeps
// 2345678901, whose last 1 is written as A. For 5 the last byte is E when positive and U when
// negative.
TEST(PatientLayout, SignedAmountCarriesItsSignInTheLastByte) {
  Record r(rec::ARCHIVO_PACIENTES);
  struct Case {
    long long value;
    const char* stored;
  };
  for (Case c : {Case{0, "000000000@"}, Case{125, "000000012E"}, Case{-125, "000000012U"}, Case{-7, "000000000W"},
                 Case{12345678901LL, "234567890A"}}) {
    r.set(pa::VALOR_PARAGE, c.value);
    EXPECT_EQ(r.str(pa::VALOR_PARAGE), c.stored) << c.value;
  }
  // The way back: P reads as a final 0 with a minus sign, so 000000150P is -1500.
  r.put(pa::VALOR_PARAGE, "000000150P");
  EXPECT_EQ(r.whole(pa::VALOR_PARAGE), -1500);
}

// The older record: the keys as today, the fields the older builds read at
// their places, nothing overlapping and everything inside 6103 bytes.
TEST(PatientLayout6103, FieldsSitWhereTheOlderBuildsReadThem) {
  const Layout& l = rec::ARCHIVO_PACIENTES_6103;
  EXPECT_EQ(l.length, 6103u);
  EXPECT_EQ(l.keys.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(l.keys[i].offset, rec::ARCHIVO_PACIENTES.keys[i].offset);
    EXPECT_EQ(l.keys[i].length, rec::ARCHIVO_PACIENTES.keys[i].length);
  }
  EXPECT_EQ(old::NIT_FACT.offset, 356u);
  EXPECT_EQ(old::ETNIA.offset, 375u);
  EXPECT_EQ(old::TELEFONO.offset, 180u);
  EXPECT_EQ(old::TELEFONO.width, 12u);
  EXPECT_EQ(old::PARENT.offset, 229u);
  EXPECT_EQ(old::OPER_CREA.offset, 6071u);
  EXPECT_EQ(old::HORA_CORR.offset + old::HORA_CORR.width, 6103u);
  // Both start at the same byte, so the field list walked below could not hold the two together
  // without reporting an overlap.
  EXPECT_EQ(old::AUDITORIA.offset, old::OPER_CREA.offset);

  // One character per byte of the record, marked as fields claim it. Unlike the walk over the
  // current record, this allows gaps and reports only bytes claimed twice.
  std::string used(l.length, '.');
  for (const Field& f : l.fields) {
    // Must stop the test, because the inner loop would otherwise index past the end of used.
    ASSERT_LE(f.offset + f.width, l.length) << f.name;
    for (uint32_t i = f.offset; i < f.offset + f.width; ++i) {
      EXPECT_EQ(used[i], '.') << f.name << " overlaps at " << i;
      used[i] = 'x';
    }
  }
  Record r(l);
  r.initialize();
  EXPECT_EQ(r.str(old::VALOR_PARAGE), "000000000@");
}

}  // namespace
}  // namespace ips
