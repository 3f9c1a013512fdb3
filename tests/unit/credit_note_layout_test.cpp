// The credit and debit note record: its shape, the signed totals' last byte,
// and the blank entries after the last article line.
#include <gtest/gtest.h>

#include "vocabulary/fixed.h"
#include "records/nota-credito.h"
#include "tests/unit/layout_shape.h"

namespace ips {
namespace {

namespace nc = rec::nota_credito;

TEST(CreditNoteLayout, Shape) {
  expect_shape({&rec::NOTA_CREDITO,
                "NOTA-CREDITO",
                6575,
                {{0, 7, false},
                 {7, 7, true},
                 {14, 8, true},
                 {22, 10, true}},
                "\\CONTROL\\KQ-NOTACREDITO.DAT"});
  EXPECT_EQ(nc::line_at(5) + nc::kLineWidth, 402u);
  EXPECT_EQ(nc::VLRTOTIVA(5).offset + 14, 402u);
  EXPECT_STREQ(rec::kNotaDebitoFile, "\\CONTROL\\KQ-NOTADEBITO.DAT");
}

TEST(CreditNoteLayout, SignInTheHighHalfOfTheLastByte) {
  Record r(rec::NOTA_CREDITO);
  r.initialize();
  r.set(nc::TOTALNETO, text_to_number("-1234.56"));
  // The total fills 14 bytes, with the last digit in the low half of the final byte and the sign
  // in the high half. For -1234.56 the 6 joins a negative 5 to give 0x56, while a positive total
  // carries 4, so 10.00 ends in 0x40.
  EXPECT_EQ(r.str(nc::TOTALNETO), std::string("0000000012345") + char(0x56));
  r.set(nc::TOTALFINAL, text_to_number("10.00"));
  EXPECT_EQ(r.str(nc::TOTALFINAL), std::string("0000000000100") + char(0x40));
  r.set(nc::TOTALIVA, Decimal::whole(0));
  EXPECT_EQ(r.get(nc::TOTALIVA).back(), char(0x40));
  EXPECT_EQ(r.num(nc::TOTALNETO).str(), "-1234.56");
}

TEST(CreditNoteLayout, EntriesAfterTheLastLineStayBlankAndReadAsZero) {
  Record r(rec::NOTA_CREDITO);
  r.clear();
  r.set(nc::ARTICULO_LLAVE(1), "A01ART0000000001CL");
  r.set(nc::CANTIDAD(1), Decimal::whole(2));
  r.set(nc::ARTICULO_LLAVE(2), "A01ART0000000002CL");
  EXPECT_EQ(r.str(nc::ARTICULO_GRUPO(1)), "01");
  EXPECT_EQ(r.str(nc::ARTICULO_CLASE(2)), "CL");
  // After clear() an entry that was never set is 74 spaces, and its blank amount must still read
  // as a number.
  EXPECT_EQ(r.str(nc::LINEA(3)), std::string(74, ' '));
  EXPECT_TRUE(r.num(nc::VLRTOTIVA(4)).is_zero());
}

}  // namespace
}  // namespace ips
