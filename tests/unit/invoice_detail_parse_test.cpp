// The shared parse of the invoice-detail CSV line, the written amounts it
// reads and the digest of the load mark.
#include <gtest/gtest.h>

#include <map>

#include "frame/load_marker.h"
#include "records/invoice-detail-csv.h"

using namespace ips;
namespace d = rec::detalle_fe;

namespace {

// A line of 38 fields, each "X" unless `set` gives it.
std::string line(std::map<int, std::string> set) {
  // Values are joined without quoting, so a comma inside one would start another field and shift
  // those after it. Fields count from 1, as in the CSV.
  std::string l;
  for (int i = 1; i <= 38; ++i) l += (i > 1 ? "," : "") + (set.count(i) ? set[i] : std::string("X"));
  return l;
}

}  // namespace

// Each case changes one field and reads it back at its stored width: text is padded or cut on the
// right, numbers are zero-filled on the left and lose their high digits.
TEST(DetailLineParse, FieldsAsATableOfCases) {
  struct Case {
    const char* what;
    std::map<int, std::string> set;
    d::CsvField field;
    std::string want;
  } cases[] = {
      {"empty text", {{3, ""}}, d::CLASE, "   "},
      {"text cut on the right", {{22, std::string(60, 'D')}}, d::DESCRIPCION, std::string(50, 'D')},
      {"a long prefix keeps 3", {{3, "FVCXXXXXXXXXXXXXXXXX"}}, d::CLASE, "FVC"},
      {"whole number keeps its low digits", {{10, "12345"}}, d::DEPARTAMENTO, "45"},
      {"whole number padded", {{11, "7"}}, d::MUNICIPIO, "007"},
      {"quotes blanked in place", {{14, "\"PEREZ\""}}, d::APELLIDO_1, " PEREZ " + std::string(8, ' ')},
      {"quantity decimals cut", {{23, "1500.75"}}, d::CANTIDAD, "000000000001500"},
      {"value keeps two decimals", {{24, "1500.75"}}, d::VALOR, "00000000150075"},
      {"value decimals cut, not rounded", {{24, "$1234.567"}}, d::VALOR, "00000000123456"},
      {"copay sign dropped", {{25, "-2000"}}, d::COPAGO, "000000000002000"},
      {"currency sign", {{25, "$1200"}}, d::COPAGO, "000000000001200"},
      {"value of 13 whole digits loses the first", {{24, "1234567890123"}}, d::VALOR, "23456789012300"},
      {"value of 15 whole digits loses three", {{24, "123456789012345"}}, d::VALOR, "45678901234500"},
      {"identification V and a sign", {{8, "V-12345678"}}, d::IDENTIFICACION, "000000012345678"},
      {"identification E", {{8, "E12345"}}, d::IDENTIFICACION, "000000000012345"},
      {"identification N and blanks", {{8, " N1234567 "}}, d::IDENTIFICACION, "000000001234567"},
      {"identification decimals", {{8, "1234567.9"}}, d::IDENTIFICACION, "000000001234567"},
      {"not an amount reads zero", {{23, "12A"}}, d::CANTIDAD, "000000000000000"},
      {"date as its ten characters", {{5, "2021-09-22"}}, d::FECHA_FACTURA, "2021-09-22"},
      {"repairs' short date", {{5, "22/09/2021"}}, d::FECHA_FACTURA, "22/09/2021"},
  };
  for (const Case& c : cases) {
    rec::DetailLine l = rec::detail_line_parse(line(c.set));
    // VALOR has 14 digits, the last two being decimals. 1234567890123 is 123456789012300 in
    // hundredths, 15 digits, so the leading 1 falls away and 23456789012300 stays.
    EXPECT_EQ(l.text(c.field), c.want) << c.what;
    // An empty field still counts as present, so the count stays at 38 in the case with the empty
    // text too.
    EXPECT_EQ(l.present, 38u) << c.what;
  }
}

TEST(DetailLineParse, NothingPastTheThirtyEighthField) {
  rec::DetailLine l = rec::detail_line_parse(line({{38, "AUT1"}}) + ",EXTRA,MORE");
  EXPECT_EQ(l.text(d::AUTORIZACION), fit("AUT1", 20));
  // The last field runs to the end of the 550 characters when no comma follows.
  l = rec::detail_line_parse(line({{38, "AUT2  "}}));
  EXPECT_EQ(l.text(d::AUTORIZACION), fit("AUT2", 20));
}

TEST(DetailLineParse, MissingFieldsKeepTheirClearedValues) {
  // The line stops inside the field list, at field 8, which has no comma after it and is still
  // read whole.
  rec::DetailLine l = rec::detail_line_parse("1,FE,FV,000001,2021-01-05,X,CC,123");
  EXPECT_EQ(l.present, 8u);
  EXPECT_EQ(l.text(d::IDENTIFICACION), "000000000000123");
  // The cleared birth date is four zeros and six blanks, unlike the cleared invoice date below,
  // which has zeros in all three of its parts.
  EXPECT_EQ(l.text(d::NACIMIENTO), "0000      ");
  EXPECT_EQ(l.text(d::DEPARTAMENTO), "00");
  EXPECT_EQ(l.text(d::APELLIDO_1), std::string(15, ' '));
  // The quantity's text stays blank when the field is missing, which keeps it apart from a written
  // zero.
  EXPECT_EQ(l.quantity_text, std::string(15, ' '));
  EXPECT_TRUE(l.number(d::VALOR).is_zero());
  EXPECT_EQ(l.age_item, "    ");

  // No comma at all: field 1 takes the first 5 characters, the date is zero.
  l = rec::detail_line_parse("ABCDEFGHIJ");
  EXPECT_EQ(l.present, 1u);
  EXPECT_EQ(l.text(d::SUCURSAL), "ABCDE");
  EXPECT_EQ(l.text(d::FECHA_FACTURA), "0000 00 00");
  // The eight-character form drops the two separator positions: "0000 00 00" gives "00000000".
  EXPECT_EQ(l.invoice_date8(), "00000000");
}

TEST(DetailLineParse, ACommaAtThe550thCharacterEndsTheSplit) {
  // 2 + 547 + 1 characters make 550, so the CCCC added below starts at character 551, outside the
  // area that is split.
  std::string area = "A," + std::string(547, 'B') + ",";  // the comma at 550
  ASSERT_EQ(area.size(), 550u);
  rec::DetailLine l = rec::detail_line_parse(area + "CCCC");
  // The closing comma ends field 2 but opens no third one, so the class keeps its cleared blanks.
  EXPECT_EQ(l.present, 2u);
  EXPECT_EQ(l.text(d::CAMPO_2), "B");
  EXPECT_EQ(l.text(d::CLASE), "   ");
}

TEST(DetailLineParse, TheAgeItemAndTheOtherReadersWidths) {
  // The age item joins fields 34 and 35, the second zero-filled to three digits: "M" and "7" give
  // "M007". The repair widths keep 18 characters of the code and one of the description, where the
  // default widths keep 16 and 50.
  rec::DetailLine l = rec::detail_line_parse(line({{21, std::string(20, 'C')}, {22, "DESC"}, {34, "M"}, {35, "7"}}),
                                             d::kRepairWidths);
  EXPECT_EQ(l.text(d::CODIGO), std::string(18, 'C'));
  EXPECT_EQ(l.text(d::DESCRIPCION), "D");
  EXPECT_EQ(l.age_item, "M007");
  l = rec::detail_line_parse(line({{21, std::string(20, 'C')}}));
  EXPECT_EQ(l.text(d::CODIGO), std::string(16, 'C'));
}

// A comma ends a field of the file, so groups reach the reading only in a
// field that runs to the end of the line; the reading itself takes them.
TEST(WrittenAmount, SignsAndForms) {
  // Decimal takes the digits and the number of decimals, so 125075 with 2 is 1250.75.
  EXPECT_EQ(rec::written_amount("  $1,250.75 "), Decimal(125075, 2));
  EXPECT_EQ(rec::written_amount("-2000"), Decimal::whole(-2000));
  EXPECT_EQ(rec::written_amount("2000-"), Decimal::whole(-2000));
  // Text that is not an amount gives zero and no error, so the result alone can't tell it from a
  // written zero.
  EXPECT_EQ(rec::written_amount("1.2.3"), Decimal());
  EXPECT_EQ(rec::written_amount(""), Decimal());
}

// Published SHA-256 test messages. The second is 56 bytes long: with the padding byte and the
// 8-byte length it passes 64, so it needs a second block. The third is the empty message, with no
// add at all.
TEST(LoadMarkerDigest, KnownDigests) {
  Sha256 a;
  a.add("abc");
  EXPECT_EQ(a.hex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  Sha256 b;
  b.add("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq");
  EXPECT_EQ(b.hex(), "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  Sha256 e;
  EXPECT_EQ(e.hex(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  Sha256 m;
  // One million letters in pieces of 1000. As 1000 is not a multiple of the 64-byte block, pieces
  // end inside a block and the remainder must carry over to the next add.
  for (int i = 0; i < 1000; ++i) m.add(std::string(1000, 'a'));
  EXPECT_EQ(m.hex(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}
