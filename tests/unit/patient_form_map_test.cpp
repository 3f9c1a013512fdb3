// The field maps of the form saves: how one request value becomes its field,
// positional items into a record image, and the overlay of a modify.
#include <gtest/gtest.h>

#include <string>

#include "frame/form.h"
#include "records/archivo-pacientes.h"

namespace ips {
namespace {
namespace pa = rec::pacientes;

struct PutCase {
  const char* what;
  MapEntry entry;
  const char* value;
  const char* stored;
};

class PutValue : public ::testing::TestWithParam<PutCase> {};

TEST_P(PutValue, StoresAsTheEntrySays) {
  const PutCase& c = GetParam();
  Record r(rec::ARCHIVO_PACIENTES);
  r.initialize();
  put_value(r, c.entry, c.value);
  EXPECT_EQ(r.str(c.entry.target), c.stored) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PutValue,
    ::testing::Values(
        PutCase{"text padded", copy(pa::_1ER_APEL), "GOMEZ", "GOMEZ          "},
        PutCase{"text cut", copy(pa::_1ER_APEL), "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},
        PutCase{"text case kept", copy(pa::DIRECC), "calle 1 # 2-3", "calle 1 # 2-3                 "},
        PutCase{"date copied unchecked", copy(pa::NACIM), "1990-01-01", "1990-01-"},
        PutCase{"short date not zero filled", copy(pa::NACIM), "1990011", "1990011 "},
        PutCase{"blank date stays blank", copy(pa::FECHA_CORR), "", "        "},
        PutCase{"number gets leading zeros", number(pa::OCUP, 3), "12", "012"},
        PutCase{"number loses its sign", number(pa::OCUP, 3), "-12", "012"},
        PutCase{"number takes its first characters", number(pa::OCUP, 3), "1234", "123"},
        PutCase{"fraction dropped", number(pa::ESTRATO, 1), "3.7", "3"},
        PutCase{"blank number is zero", number(pa::NIT_FACT), "", "0000000000"},
        PutCase{"letters are zero", number(pa::PARENT, 2), "AB", "00"},
        PutCase{"15 of 16 digits", number(pa::ID_ACOMP, 15), "1234567890123456", "123456789012345"},
        PutCase{"signed keeps the sign", number(pa::VALOR_PARAGE, 11), "-1500", "000000150P"},
        PutCase{"signed fraction dropped", number(pa::VALOR_PARAGE, 11), "125.9", "000000012E"},
        PutCase{"signed zero", number(pa::VALOR_PARAGE, 11), "0", "000000000@"},
        PutCase{"leading blanks and a plus sign", number(pa::OCUP, 3), " +5", "005"}));

// The request items of a map: the head, then one per entry at the entry's
// width, numbers flagged.
TEST(FieldMap, ItemsFollowTheMap) {
  FieldMap m{copy(pa::COD), number(pa::OCUP_V8), copy(pa::E_MAIL, 60), copy(pa::GRP_SANG_RH)};
  std::vector<Item> items = map_items({kSessionKey, {"action", 1}}, m);
  ASSERT_EQ(items.size(), 6u);
  EXPECT_STREQ(items[2].name, "cod");
  EXPECT_EQ(items[2].width, 15);
  EXPECT_FALSE(items[2].number);
  EXPECT_EQ(items[3].width, 4);
  EXPECT_TRUE(items[3].number);
  EXPECT_EQ(items[4].width, 60);
  EXPECT_EQ(items[5].width, 3);
}

// Positional items: split as the frame splits them, then placed.
struct ItemsCase {
  const char* what;
  const char* buffer;  // the items after the head "A"
  const char* cod;
  const char* ocup_v8;
  const char* e_mail;  // first 10 characters
};

class FillFromItems : public ::testing::TestWithParam<ItemsCase> {};

TEST_P(FillFromItems, PlacesTheItemsTheRequestCarries) {
  const ItemsCase& c = GetParam();
  // Two entries on the first 60 characters of e_mail, the later one last.
  FieldMap m{copy(pa::COD), copy(pa::E_MAIL, 60), number(pa::OCUP_V8), copy(pa::E_MAIL, 60)};
  std::vector<Item> items = map_items({{"head", 1}}, m);
  std::string buffer = std::string("A|") + c.buffer;
  Record r(rec::ARCHIVO_PACIENTES);
  r.initialize();
  fill_from_items(r, split_items(buffer, items), 1, m, items_present(buffer));
  EXPECT_EQ(r.str(pa::COD), fit(c.cod, 15)) << c.what;
  EXPECT_EQ(r.str(pa::OCUP_V8), c.ocup_v8) << c.what;
  EXPECT_EQ(r.str(pa::E_MAIL).substr(0, 10), fit(c.e_mail, 10)) << c.what;
  EXPECT_TRUE(is_blank(r.get(pa::E_MAIL).substr(60))) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FillFromItems,
    ::testing::Values(ItemsCase{"all items", "777|a@b.c|21|x@y.z", "777", "0021", "x@y.z"},
                      ItemsCase{"later item blank wins", "777|a@b.c|21|", "777", "0021", ""},
                      ItemsCase{"request ends before the later item", "777|a@b.c|21", "777", "0021", "a@b.c"},
                      ItemsCase{"number keeps its low digits", "777||123456|", "777", "3456", ""},
                      ItemsCase{"request ends early: the rest stays empty", "777", "777", "0000", ""},
                      ItemsCase{"key cut to 15", "1234567890123456789", "123456789012345", "0000", ""}));

// A modify takes exactly the fields the map covers from the image, whole
// fields also where an entry covers only a part, and keeps the rest.
TEST(FieldMap, OverlayTakesCoveredFieldsAndKeepsTheRest) {
  FieldMap m{copy(pa::COD), copy(pa::E_MAIL, 60), copy(pa::TEL_ACOMP_COMPLETO), number(pa::VALOR_PARAGE)};
  Record stored(rec::ARCHIVO_PACIENTES);
  stored.initialize();
  stored.put(pa::COD, "777");
  stored.put(pa::E_MAIL, std::string(80, 'm'));
  stored.put(pa::DIABETES, "S");
  stored.put(pa::OBSERV_NOTA_PAC2, "NOTA");
  stored.put(pa::RESERVADO_2, "RESERVADO");
  stored.put(pa::TEL_ACOM, "3000000000");
  stored.set(pa::VALOR_PARAGE, -9);

  Record image(rec::ARCHIVO_PACIENTES);
  image.initialize();
  image.put(pa::COD, "777");
  image.put(pa::E_MAIL.offset, 60, "nuevo@correo");
  image.put(pa::TEL_ACOMP_COMPLETO, "601234567890");

  overlay(stored, image, m);
  EXPECT_EQ(stored.str(pa::E_MAIL), fit("nuevo@correo", 80));
  EXPECT_EQ(stored.str(pa::TEL_INDIC_ACOM), "60");
  EXPECT_EQ(stored.str(pa::TEL_ACOM), "1234567890");
  EXPECT_EQ(stored.str(pa::VALOR_PARAGE), "000000000@");
  EXPECT_EQ(stored.str(pa::DIABETES), "S");
  EXPECT_EQ(stored.str(pa::OBSERV_NOTA_PAC2).substr(0, 4), "NOTA");
  EXPECT_EQ(stored.str(pa::RESERVADO_2).substr(0, 9), "RESERVADO");
}

}  // namespace
}  // namespace ips
