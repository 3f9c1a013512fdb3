// The layouts of the professionals register and the provider catalogue
// (lengths, keys, fields at the offsets their readers take, what a new record
// holds), the setting lists of codes and numbers, and the session-keyed name
// of the oldest maintenance's schedule file.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vocabulary/fixed.h"
#include "frame/setting_lists.h"
#include "frame/work_names.h"
#include "records/archivo-cod-ips.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-sucur.h"

namespace ips {
namespace {
namespace p = rec::profesionales;
namespace o = rec::profesionales_2928;

// Which bytes the layout's fields cover, each at most once.
std::vector<int> coverage(const Layout& l) {
  // One counter per byte of the record, so a gap shows as 0 and an overlap as 2 or more. The
  // callers decide which of these a layout may have.
  std::vector<int> used(l.length, 0);
  for (const Field& f : l.fields) {
    EXPECT_LE(f.offset + f.width, l.length) << f.name;
    // The second bound keeps a field that overruns the record from writing past the vector. The
    // expectation above has already reported that field by name.
    for (uint32_t i = f.offset; i < f.offset + f.width && i < l.length; ++i) used[i]++;
  }
  return used;
}

TEST(ProfessionalRecord, EveryByteUpTo576IsOneFieldButTheTwoWithoutData) {
  const Layout& l = rec::ARCHIVO_PROFESIONALES;
  EXPECT_EQ(l.length, 2576u);
  ASSERT_EQ(l.keys.size(), 4u);
  EXPECT_EQ(l.keys[2].offset, 506u);
  EXPECT_EQ(l.keys[3].offset, 557u);
  EXPECT_EQ(l.keys[3].length, 7u);
  EXPECT_EQ(find_layout("ARCHIVO-PROFESIONALES"), &l);
  std::vector<int> used = coverage(l);
  // Byte 107 follows the tenth three-byte esp entry, which starts at 104. A field that grows or
  // moves by one byte shows here as a 0 or a 2.
  for (uint32_t i = 0; i < 576; ++i) EXPECT_EQ(used[i], i == 107 || i == 526 ? 0 : 1) << "byte " << i;
  for (uint32_t i = 576; i < 2576; ++i) ASSERT_EQ(used[i], 0) << "byte " << i;
}

TEST(ProfessionalRecord, FieldsStandWhereTheirReadersTakeThem) {
  EXPECT_EQ(p::cl(1).offset, 70u);
  EXPECT_EQ(p::cl(7).offset, 76u);
  EXPECT_EQ(p::esp(5).offset, 89u);
  EXPECT_EQ(p::esp(10).offset + 3, 107u);
  // A day takes 48 bytes, four groups of 12: a branch of 2, two hours of 4 and an interval of 2.
  // Seven days from 140 end at 476, where FECHAINI starts.
  EXPECT_EQ(p::day(7).offset + 48, p::FECHAINI.offset);
  EXPECT_EQ(p::horaing(1, 1).offset, 142u);
  EXPECT_EQ(p::horaret(1, 2).offset, 158u);
  // Seventh day, fourth group: 140 + 6 * 48 + 3 * 12 + 10 = 474.
  EXPECT_EQ(p::intmintab(7, 4).offset, 474u);
  // The arguments are day and group, both counted from 1, so (3, 3) skips two days (96) and two
  // groups (24).
  EXPECT_EQ(p::sucursal(3, 3).offset, 140u + 96 + 24);
  EXPECT_EQ(p::DETALLE.offset + p::DETALLE.width, p::SUCURSAL.offset);
  EXPECT_EQ(p::FECHA.offset + p::FECHA.width, 576u);
  // The field's name carries the group only, so the same name comes back for each day and cannot
  // tell two days apart.
  EXPECT_STREQ(p::intmintab(2, 3).name, "INTMINTAB3");
}

TEST(ProfessionalRecord, ANewRecordHasZerosInItsDigitFields) {
  Record r(rec::ARCHIVO_PROFESIONALES);
  r.initialize();
  EXPECT_EQ(r.str(p::IDENTIFICACION), "0000000000");
  EXPECT_EQ(r.str(p::CITAS) + r.str(p::RANGO) + r.str(p::INTMIN), "0000000");
  // Each of the four groups starts with two blanks, the branch, and goes on with ten zeros for its
  // hours and interval.
  EXPECT_EQ(r.str(p::day(4)), "  0000000000  0000000000  0000000000  0000000000");
  EXPECT_EQ(r.str(p::FECHAINI) + r.str(p::HORAFIN) + r.str(p::FECHA), std::string(20, '0'));
  EXPECT_EQ(r.str(p::CONTRATO) + r.str(p::PORCENT) + r.str(p::CIUD_SUCU), "000000000");
  EXPECT_TRUE(is_blank(r.get(p::DESCRIP)) && is_blank(r.get(p::OPERAUT4)) && is_blank(r.get(p::SUCURSAL)));
  // The 2000 bytes behind the last field belong to no field, yet initializing must blank them too.
  EXPECT_TRUE(is_blank(r.bytes(576, 2000)));
}

TEST(ProfessionalRecord, TheOldestFormHoldsItsFieldsInTheFirst928Bytes) {
  const Layout& l = rec::ARCHIVO_PROFESIONALES_2928;
  EXPECT_EQ(l.length, 2928u);
  ASSERT_EQ(l.keys.size(), 2u);
  EXPECT_EQ(l.keys[1].offset, 10u);
  EXPECT_EQ(l.keys[1].length, 30u);
  EXPECT_EQ(find_layout("ARCHIVO-PROFESIONALES-2928"), &l);
  std::vector<int> used = coverage(l);
  for (uint32_t i = 0; i < l.length; ++i) {
    // Gaps are allowed in this form, overlaps are not, so the bound is at most one field and not
    // exactly one.
    EXPECT_LE(used[i], 1) << "byte " << i;
    // From kWorkLength to the record's end no field may stand, although the record is 2928 bytes
    // long.
    if (i >= o::kWorkLength) {
      EXPECT_EQ(used[i], 0) << "byte " << i;
    }
  }
  // The places the request items and the schedule file fill.
  EXPECT_EQ(o::esp(5).offset, 69u);
  EXPECT_EQ(o::intervalo2(1).offset, 88u);
  EXPECT_EQ(o::INTMIN.offset, 132u);
  EXPECT_EQ(o::horas(1).offset, 134u);
  EXPECT_EQ(o::intervalo1(7).offset, 258u);
  EXPECT_EQ(o::SOBREAGEN.offset, 284u);
  EXPECT_EQ(o::DETALLE.offset, 311u);
  EXPECT_EQ(o::SUCURSAL.offset, 353u);
}

TEST(ProfessionalRecord, TheOlderPageSetsFormOf3598Bytes) {
  namespace q = rec::profesionales_3598;
  const Layout& l = rec::ARCHIVO_PROFESIONALES_3598;
  EXPECT_EQ(l.length, 3598u);
  ASSERT_EQ(l.keys.size(), 4u);
  const std::vector<std::pair<uint32_t, uint32_t>> keys = {{0, 10}, {10, 30}, {458, 1}, {521, 7}};
  for (size_t k = 0; k < keys.size(); ++k) {
    EXPECT_EQ(l.keys[k].offset, keys[k].first) << "key " << k;
    EXPECT_EQ(l.keys[k].length, keys[k].second) << "key " << k;
    // Only the first key, the ten bytes at the start, is unique. The other three accept
    // duplicates.
    EXPECT_EQ(l.keys[k].duplicates, k > 0) << "key " << k;
  }
  EXPECT_EQ(l.default_name, "\\CONTROL\\KQ-ARCHPROF.DAT");
  EXPECT_EQ(find_layout("ARCHIVO-PROFESIONALES-3598"), &l);
  std::vector<int> used = coverage(l);
  // As with the oldest form, a byte may be left without a field but never shared by two.
  for (uint32_t i = 0; i < l.length; ++i) EXPECT_LE(used[i], 1) << "byte " << i;
  // Where the older record endpoint takes its fields.
  const std::vector<std::pair<Field, uint32_t>> at = {
      {q::cl(1), 50},     {q::cl(7), 56},       {q::esp(1), 57},     {q::esp(5), 69},      {q::OPERAUT, 102},
      {q::OPEROTR, 110},  {q::CTARET, 116},     {q::CITAS, 127},     {q::INTMIN, 132},     {q::FECHAINI, 428},
      {q::HORAFIN, 448},  {q::FORMAGEN, 454},   {q::ESTADO, 455},    {q::DIVISION, 456},   {q::CONTRATO, 459},
      {q::PORCENT, 460},  {q::DATO_DVD, 465},   {q::OPERAUT5, 470},  {q::DETALLE, 479},    {q::OPER, 509},
      {q::FECHA, 513},    {q::SUCURSAL, 521}};
  // SUCURSAL at 521 is also where the fourth key starts, so moving the field without the key would
  // index other bytes.
  for (const auto& [f, offset] : at) EXPECT_EQ(f.offset, offset) << f.name;
  Record r(l);
  r.initialize();
  // The unique key starts as ten zeros and not as blanks, so a record written without filling it
  // would be filed under zeros.
  EXPECT_EQ(r.get(q::IDENTIFICACION), "0000000000");
  EXPECT_EQ(r.get(q::CITAS), "000");
  EXPECT_EQ(r.get(q::DESCRIP), std::string(30, ' '));
}

TEST(BranchesAndProviders, LayoutsOfTheirFiles) {
  EXPECT_EQ(rec::ARCHIVO_SUCUR.length, 72u);
  EXPECT_EQ(rec::ARCHIVO_SUCUR.default_name, "\\CONTROL\\KQ-SUCUR.DAT");
  EXPECT_EQ(rec::sucur::ALM_PREF.offset, 22u);
  EXPECT_EQ(find_layout("ARCHIVO-SUCUR"), &rec::ARCHIVO_SUCUR);

  const Layout& c = rec::ARCHIVO_COD_IPS;
  EXPECT_EQ(c.length, 717u);
  ASSERT_EQ(c.keys.size(), 2u);
  EXPECT_EQ(c.keys[1].length, 80u);
  EXPECT_TRUE(c.keys[1].duplicates);
  EXPECT_EQ(c.default_name, "PROG\\DATOS\\KQ-CODIP.DAT");
  EXPECT_EQ(find_layout("ARCHIVO-COD-IPS"), &c);
  std::vector<int> used = coverage(c);
  // Full coverage is asked of the first 227 bytes only. For the rest of the 717, coverage() still
  // reports a field that runs past the end.
  for (uint32_t i = 0; i < 227; ++i) EXPECT_EQ(used[i], 1) << "byte " << i;
  Record r(c);
  r.initialize();
  // Digit fields start as zeros and text fields as blanks, so a field given the wrong kind in the
  // layout fails here.
  EXPECT_EQ(r.str(rec::cod_ips::CODCIUDAD), "00000");
  EXPECT_EQ(r.str(rec::cod_ips::NUMERO_217), std::string(10, '0'));
  EXPECT_TRUE(is_blank(r.get(rec::cod_ips::DATO_207)) && is_blank(r.get(rec::cod_ips::CARGO)));
}

TEST(SettingLists, CodesAndNumbers) {
  EXPECT_TRUE(listed_code("ADMI, JEFE", "JEFE"));
  EXPECT_TRUE(listed_code(" ADMI ,JEFE ", "ADMI"));
  EXPECT_TRUE(listed_code("AB", "AB  "));  // an entry is taken at the code's width
  // An entry longer than the code must not match by its first characters, so fitting "ADMIN" to
  // four characters and comparing would be wrong.
  EXPECT_FALSE(listed_code("ADMIN", "ADMI"));
  EXPECT_FALSE(listed_code("ADMI,JEFE", "JEF "));
  EXPECT_FALSE(listed_code("", "ADMI"));
  // Empty and blank entries name nobody, and a blank code is on no list, even one made of blanks.
  EXPECT_FALSE(listed_code(",, ,", "    "));
  EXPECT_FALSE(listed_code("ADMI", "    "));

  EXPECT_TRUE(listed_number("800111222, 900123456", Decimal::whole(900123456)));
  // Entries compare as numbers, so a leading zero makes no difference, but one with dots is not
  // read as the number.
  EXPECT_TRUE(listed_number("0900123456", Decimal::whole(900123456)));
  EXPECT_FALSE(listed_number("900.123.456", Decimal::whole(900123456)));
  // An empty list does not count as zero, so an absent setting does not match a number that is
  // zero.
  EXPECT_FALSE(listed_number("", Decimal::whole(0)));
  EXPECT_FALSE(listed_number("9001234567", Decimal::whole(900123456)));
}

TEST(SessionFileName, TheKeyPassesTheCheckedBuilder) {
  NameField n = session_file_name("C:\\ZELTRIO\\TEMP\\", "DATOS-TABLA-HVQ203-", "000000000012345ABCDEFGHIJKLMN", ".TXT");
  EXPECT_FALSE(n.refused());
  EXPECT_EQ(n.name(), "C:\\ZELTRIO\\TEMP\\DATOS-TABLA-HVQ203-000000000012345ABCDEFGHIJKLMN.TXT");
  // The key is padded with blanks to 29 characters before the extension: 15 digits and 14 blanks
  // here. The longer key above fills all 29.
  EXPECT_EQ(session_file_name("C:\\T\\", "X-", "000000000012345", ".TXT").name(),
            "C:\\T\\X-000000000012345              .TXT");
  // Backslashes, a slash or a colon in the key get the whole name refused. They are not stripped,
  // which would give a different key's name.
  for (const char* bad : {"000000000012345..\\..\\..\\ETC", "0000000000123/X", "C:0000000000"})
    EXPECT_TRUE(session_file_name("C:\\T\\", "X-", bad, ".TXT").refused()) << bad;
}

}  // namespace
}  // namespace ips
