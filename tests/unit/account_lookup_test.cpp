// The account editor's lookups: how a code becomes the key (its last
// character made a digit where the lookup says so), the prefix letter
// search of the company's prefix table, and the bed and third-party layouts
// the lookups read.
#include <gtest/gtest.h>

#include "frame/lookup.h"
#include "records/archivo-camas-hosp.h"
#include "records/archivo-prefijos.h"
#include "records/archivo-terceros.h"
#include "tests/unit/layout_shape.h"

namespace ips {
namespace {

struct KeyCase {
  KeyForm form;
  const char* code;
  const char* key;
};

TEST(AccountLookupKey, LastCharacterMadeADigitOrLeftAsGiven) {
  const KeyCase cases[] = {
      {KeyForm::LastDigit, "5 ", "50"},      // a short ward code: its blank becomes "0", no leading zero
      {KeyForm::LastDigit, "  ", " 0"},      // a blank code
      {KeyForm::LastDigit, "07", "07"},      // digits stay
      {KeyForm::LastDigit, "12  ", "12 0"},  // a short contract code
      {KeyForm::LastDigit, "123A", "1231"},  // "A": low four bits 1
      {KeyForm::LastDigit, "123@", "1230"},  // a zoned plus zero
      {KeyForm::LastDigit, "A12Q", "A121"},  // only the last character changes
      {KeyForm::AsGiven, "123A", "123A"},
      {KeyForm::AsGiven, "900123456 ", "900123456 "},  // no leading zeros are added
  };
  for (const KeyCase& c : cases) {
    Lookup l{.layout = &rec::ARCHIVO_CAMAS_HOSP, .file = "", .code = {"code", 4}, .answer = {}, .key = c.form};
    EXPECT_EQ(lookup_key(l, c.code), c.key) << c.code;
  }
}

Record prefix_table(std::initializer_list<std::pair<int, const char*>> entries) {
  Record r(rec::ARCHIVO_PREFIJOS);
  r.initialize();
  for (auto [n, prefix] : entries) r.put(rec::prefijos::PREFIJO(n), prefix);
  return r;
}

TEST(PrefixLetterSearch, FirstEightEntriesOneExactCharacter) {
  const Record r = prefix_table({{1, "A"}, {3, "B01"}, {5, "A2"}, {8, "H"}, {9, "Z"}, {20, "Y"}});
  struct Case {
    const char* letter;
    bool found;
  } cases[] = {
      {"A", true}, {"B", true}, {"H", true},  // entries 1, 3 and 8
      {"Z", false},                           // entry 9: past the eight entries searched
      {"a", false},                           // case-sensitive
      {" ", false},                           // a blank letter, though entries 2, 4, 6 and 7 are free
      {"", false},  {"C", false},
      {"BX", true},                           // only the first character counts
  };
  for (const Case& c : cases) EXPECT_EQ(rec::prefijos::letter_defined(r, c.letter), c.found) << c.letter;
  // The electronic-invoice builders' twenty entries.
  EXPECT_TRUE(rec::prefijos::letter_defined(r, "Z", 20));
  EXPECT_TRUE(rec::prefijos::letter_defined(r, "Y", 20));
}

TEST(PrefixLetterSearch, ABlankTableFindsNothing) {
  Record blank(rec::ARCHIVO_PREFIJOS);
  blank.clear();
  for (const char* letter : {"A", " ", "0"}) EXPECT_FALSE(rec::prefijos::letter_defined(blank, letter)) << letter;
}

TEST(BedLayout, LengthKeysAndFile) {
  expect_shape({&rec::ARCHIVO_CAMAS_HOSP,
                "ARCHIVO-CAMAS-HOSP",
                5000,
                {{0, 4, false}, {54, 2, true}, {65, 2, true}, {67, 7, true}, {74, 15, true}, {89, 40, true},
                 {137, 8, true}},
                "PROG\\DATOS\\KQ-CAMAS.S17"});
  EXPECT_EQ(rec::camas_hosp::DIGITO.offset, 64u);
  EXPECT_EQ(rec::camas_hosp::PACIENTE.offset, 74u);
  // A new bed holds zeros in its digit fields and blanks elsewhere.
  Record r(rec::ARCHIVO_CAMAS_HOSP);
  r.initialize();
  EXPECT_EQ(r.get(rec::camas_hosp::DIGITO), "0");
  EXPECT_EQ(r.get(rec::camas_hosp::CLAVE_137), "  000000");
  EXPECT_EQ(r.get(rec::camas_hosp::CODIGO), "    ");
}

TEST(ThirdPartyLayout, NameParts) {
  namespace t = rec::terceros;
  Record r(rec::ARCHIVO_TERCEROS);
  r.initialize();
  r.put(t::APELLIDO_1, "GARCIA");
  r.put(t::APELLIDO_2, "LOPEZ");
  r.put(t::NOMBRE_PERSONA_1, "ANA");
  r.put(t::NOMBRE_PERSONA_2, "MARIA");
  EXPECT_EQ(r.get(t::PARTES_NOMBRE), std::string(fit("GARCIA", 20) + fit("LOPEZ", 20) + fit("ANA", 15) +
                                                 fit("MARIA", 15)));
  EXPECT_EQ(r.get(t::NOMBRE_PERSONA), fit("ANA", 15) + fit("MARIA", 15));
  EXPECT_EQ(t::ZONA.offset, 106u);
  EXPECT_EQ(t::CONVENIO.offset, 120u);
  EXPECT_EQ(t::NIT_FACTURA.offset, 137u);
  EXPECT_EQ(t::GRUPO.offset, 147u);
  EXPECT_EQ(t::ENTIDAD.offset, 154u);
  EXPECT_EQ(t::REFERENCIA.offset, 236u);
}

}  // namespace
}  // namespace ips
