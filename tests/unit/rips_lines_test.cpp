// The RIPS file set's vocabulary: names of the files and work files, the
// squeeze of a line template into its record, the protected blanks of the
// AF names, the value forms, the invoice number, the identification and the
// inconsistency messages.
#include <gtest/gtest.h>

#include <string>

#include "routines/rips/rips-lines.h"

namespace ips {
namespace {

// Compares the helpers that build the text of the RIPS files with literal results, from file names
// to finished records. A line gathers its fields at fixed widths with commas between them, is then
// squeezed of its blanks and fitted to the record length. Number helpers may therefore return
// padded text, which the tests trim before comparing, and blanks that must survive the squeeze are
// marked beforehand. Inconsistency messages are fitted to 58 characters and keep their blanks.
TEST(RipsNames, FilesAndWorkFiles) {
  EXPECT_EQ(rips::file_name("AC", "000123").name(), "C:\\ZELTRIO\\EXPORTAR\\AC000123.TXT");
  // The field is wider than what it holds: the name has 32 characters, and name() gives it without
  // padding.
  EXPECT_EQ(rips::file_name("PU", "000007").width(), 35u);
  struct Case {
    const char* op;
    const char* kind;
    const char* number;
    const char* name;
  };
  // A short operator is padded to four, and the blanks stay inside the name. AFUS shows that an
  // operator spelt like two file kinds is left as it is.
  for (Case c : {Case{"ABCD", "AF", "000045", "C:\\ZELTRIO\\TEMP\\ABCDAF000045.TMP"},
                 Case{"ABCD", "US", "000045", "C:\\ZELTRIO\\TEMP\\ABCDUS000045.TMP"},
                 Case{"AFUS", "AH", "000045", "C:\\ZELTRIO\\TEMP\\AFUSAH000045.TMP"},
                 Case{"AB", "IN", "000734", "C:\\ZELTRIO\\TEMP\\AB  IN000734.TMP"},
                 Case{"ABCD", "NG", "A000123", "C:\\ZELTRIO\\TEMP\\ABCDNGA000123.TMP"}}) {
    NameField n = rips::work_file_name(c.op, c.kind, c.number);
    EXPECT_FALSE(n.refused()) << c.op;
    EXPECT_EQ(n.name(), c.name);
  }
  // A path separator or a drive colon in the operator could lead out of the work folder, so the
  // name is refused.
  EXPECT_TRUE(rips::work_file_name("..\\X", "AF", "000045").refused());
  EXPECT_TRUE(rips::work_file_name("A:B", "AF", "000045").refused());
}

TEST(RipsLine, TemplateAndSqueeze) {
  rips::Line l;
  l.add("A12", 6).add("", 4).add("DE LA HOZ", 20).add(rips::date_from_ymd("20210305")).add(rips::time_from_hhmm("0705"));
  EXPECT_EQ(l.filled(), "A12   ,    ,DE LA HOZ           ,05/03/2021,07:05");
  // The squeeze also takes the blanks inside a value, and the padding comes after it, so the
  // record still has its 40 characters.
  EXPECT_EQ(rips::record(l, 40), fit("A12,,DELAHOZ,05/03/2021,07:05", 40));
  // A line whose fields are all blank is its commas alone; a blank date keeps
  // its slashes.
  rips::Line blank;
  blank.add("", 3).add(rips::date_from_ymd("")).add("", 2);
  EXPECT_EQ(rips::record(blank, 10), fit(",//,", 10));
  // What lies beyond the record is not written.
  EXPECT_EQ(rips::record("ABCDEFGHIJ", 4), "ABCD");
}

TEST(RipsLine, DroppedCharactersByFile) {
  struct Case {
    std::string filled;
    rips::Drop drop;
    std::string squeezed;
  };
  const std::string bom = "\xEF\xBB\xBF";
  // Blanks and NUL bytes go even with Drop::Nothing; the other two values each add one thing and
  // leave the other's alone. The NUL case passes its length of 5, since a plain literal would end
  // after the A.
  for (const Case& c : {Case{"12?34, X", rips::Drop::QuestionMarks, "1234,X"},
                        Case{"12?34", rips::Drop::Nothing, "12?34"},
                        Case{bom + "ANA", rips::Drop::ByteOrderMark, "ANA"},
                        Case{bom + "ANA", rips::Drop::QuestionMarks, bom + "ANA"},
                        Case{std::string("A\0B C", 5), rips::Drop::Nothing, "ABC"},
                        Case{"?", rips::Drop::ByteOrderMark, "?"}})
    EXPECT_EQ(rips::squeeze(c.filled, c.drop), c.squeezed) << c.filled;
}

TEST(RipsLine, ProtectedBlanksOfTheNames) {
  // One blank between words survives; an even run vanishes, an odd run leaves one.
  struct Case {
    const char* name;
    size_t width;
    const char* written;
  };
  // The padding counts as a run of blanks too, so the width decides the ending: 11 letters in 30
  // leave 19 blanks, nine pairs that vanish and one blank that stays before the comma.
  for (Case c : {Case{"CLINICA SAN JOSE", 30, "CLINICA SAN JOSE"},
                 Case{"EPS SURA  SA", 12, "EPS SURASA"},
                 Case{"EPS SURA   SA", 13, "EPS SURA SA"},
                 Case{"ABCDEFGHIJK", 30, "ABCDEFGHIJK "},   // 19 blanks: one stays
                 Case{"ABCDEFGHIJKL", 30, "ABCDEFGHIJKL"}}) {  // 18 blanks: none
    rips::Line l;
    l.add("X", 1).add_protected(c.name, c.width).add("Y", 1);
    EXPECT_EQ(rips::record(l, 40), fit(std::string("X,") + c.written + ",Y", 40)) << c.name;
  }
  // '*' marks the odd blank at the end of its run; the pairs stay plain blanks, which the squeeze
  // removes.
  EXPECT_EQ(rips::protect_blanks("A B  C   D"), "A*B  C  *D");
}

TEST(RipsValues, NumberForms) {
  struct Case {
    Decimal v;
    size_t width;
    const char* blank_when_zero;
    const char* with_digit;
  };
  // Digits beyond the width are cut from the left before the test for zero, so 100000 in 5 places
  // is 00000 and counts as zero. The sign is dropped and decimals are cut, not rounded: 123.99
  // gives 123.
  for (Case c : {Case{Decimal::whole(0), 5, "", "0"}, Case{Decimal::whole(120), 5, "120", "120"},
                 Case{Decimal::whole(-120), 5, "120", "120"}, Case{Decimal::whole(1234567), 5, "34567", "34567"},
                 Case{Decimal::whole(100000), 5, "", "0"}, Case{Decimal(12399, 2), 5, "123", "123"}}) {
    EXPECT_EQ(trim(rips::number_blank_when_zero(c.v, c.width)), c.blank_when_zero) << c.v.str();
    EXPECT_EQ(trim(rips::number_with_digit(c.v, c.width)), c.with_digit) << c.v.str();
    EXPECT_EQ(rips::number_with_digit(c.v, c.width).size(), c.width);
  }
  struct Dec {
    Decimal v;
    const char* written;
  };
  // The 7 counts whole digits only; the point and two decimals bring the text to 10 characters. A
  // whole part of zero is left out, a third decimal is cut (123456.789 gives 123456.78), and
  // 12345678 loses its first digit.
  for (Dec d : {Dec{Decimal(123450, 2), "1234.50"}, Dec{Decimal(5, 1), ".50"}, Dec{Decimal(), ""},
                Dec{Decimal(-7, 2), ".07"}, Dec{Decimal(123456789, 3), "123456.78"},
                Dec{Decimal::whole(12345678), "2345678.00"}})
    EXPECT_EQ(trim(rips::decimal_blank_when_zero(d.v, 7)), d.written) << d.v.str();
  EXPECT_EQ(rips::decimal_blank_when_zero(Decimal(), 7), std::string(10, ' '));
}

TEST(RipsValues, DatesAndTimes) {
  EXPECT_EQ(rips::date_from_ymd("20210305"), "05/03/2021");
  EXPECT_EQ(rips::date_from_dmy("05032021"), "05/03/2021");
  EXPECT_EQ(rips::time_from_hhmm("0905"), "09:05");
  EXPECT_EQ(rips::time_from_hhmm(""), "  :  ");
}

TEST(RipsValues, InvoiceNumber) {
  struct Case {
    const char* mark;
    const char* letter;
    const char* separator;
    const char* number;
    const char* written;
  };
  // Leading zeros of the number go and inner ones stay: 000123 gives 123, 100200 stays whole. A
  // blank mark leaves nothing after the squeeze.
  for (Case c : {Case{"  ", "A", "", "000123", "A123"}, Case{"FE", "A", "_", "000123", "FEA_123"},
                 Case{"F", "B", "", "100200", "FB100200"}, Case{"  ", "A", "-", "000001", "A-1"}})
    EXPECT_EQ(rips::squeeze(rips::invoice_number(c.mark, c.letter, c.separator, c.number)), c.written);
  EXPECT_EQ(rips::invoice_separator("S"), "_");
  EXPECT_EQ(rips::invoice_separator("S", "-"), "-");
  EXPECT_EQ(rips::invoice_separator("N"), "");
}

TEST(RipsValues, Identification) {
  struct Case {
    const char* stored;
    const char* type;
    rips::IdForm form;
    const char* written;
  };
  // Form and document type together decide on leading zeros. 12345 of type RC is filled to ten
  // digits in the users and medicines forms but not in the services form, and type TI is not
  // filled in the users form. For 0012345-01 the stays form keeps the stored zeros, which the
  // users and services forms drop.
  for (Case c : {Case{"000001012345678", "CC", rips::kUsersId, "1012345678"},
                 Case{"000000000012345", "RC", rips::kUsersId, "0000012345"},
                 Case{"000000000012345", "RC", rips::kServicesId, "12345"},
                 Case{"000000000012345", "RC", rips::kMedicinesId, "0000012345"},
                 Case{"000000000012345", "TI", rips::kUsersId, "12345"},
                 Case{"0012345-01     ", "CC", rips::kUsersId, "12345-01"},
                 Case{"0012345-01     ", "CC", rips::kServicesId, "12345-01"},
                 Case{"0012345-01     ", "CC", rips::kStaysId, "0012345-01"},
                 Case{"PA00123X       ", "PA", rips::kStaysId, "PA00123X"},
                 Case{"12345678901    ", "RC", rips::kStaysId, "12345678901"}})
    EXPECT_EQ(rips::identification(c.stored, c.type, c.form), c.written) << c.stored;
  EXPECT_EQ(rips::users_document_type("PE"), "CC");
  EXPECT_EQ(rips::users_document_type("CN"), "CC");
  EXPECT_EQ(rips::users_document_type("TI"), "TI");
}

TEST(RipsMessages, PlaceholdersAndLineReference) {
  EXPECT_EQ(rips::message_with("ERROR EN DIAGN. D1D1", "D1D1", "J450"), fit("ERROR EN DIAGN. J450", 58));
  EXPECT_EQ(rips::message_with("FALTAN DATOS RECIEN NACIDO"), fit("FALTAN DATOS RECIEN NACIDO", 58));
  // Only the first occurrence, and only where it lies wholly within the 58.
  EXPECT_EQ(rips::message_with("X1 X1", "X1", "AB"), fit("AB X1", 58));
  // After 55 dashes the placeholder takes positions 55 to 58, one past the last position, 57, so
  // it is not replaced and the cut leaves D1D.
  std::string tail = std::string(55, '-') + "D1D1";
  EXPECT_EQ(rips::message_with(tail, "D1D1", "J450"), tail.substr(0, 58));
  // The placeholder has 50 characters and would start at 13, so it would end past the 58 and the
  // text stays unchanged.
  const char* dgto = "NO DGTO DIAG X1X2X3X4X5X6X7X8X9X0X1X2X3X4X5X6X7X8X9X00X1X2";
  EXPECT_EQ(rips::message_with(dgto, "X1X2X3X4X5X6X7X8X9X0X1X2X3X4X5X6X7X8X9X00X1X2X3X4X", "JUAN"),
            fit(dgto, 58));
  EXPECT_EQ(rips::message_at_blanks("NRO IDENT. DEBE SER NUMERICO PARA ESE TIPO:", "12AB5"),
            fit("NRO IDENT. DEBE SER NUMERICO PARA ESE TIPO:12AB5", 58));
  // The number is taken as six digits and the first three are kept: 1234 is 001234 and gives 001,
  // while 999 gives 000.
  EXPECT_EQ(rips::line_reference(999), "000");
  EXPECT_EQ(rips::line_reference(1234), "001");
  EXPECT_EQ(rips::line_reference(123456), "123");
}

}  // namespace
}  // namespace ips
