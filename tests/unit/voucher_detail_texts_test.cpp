// The decoded codes and edited values of the voucher detail answers: every
// table as a table of cases, the codes outside them blank, and the edits of
// amounts, third parties, dates, weights and quantities with their edges.
#include <gtest/gtest.h>

#include <string>

#include "endpoints/38-voucher-detail-queries/detail-texts.h"

namespace ips::voucher_detail {
namespace {

// Blanks for the expected texts. The decoders and edits answer a fixed width even when there is
// nothing to show, and the comparisons below are exact, so the count of blanks is checked as well:
// a zero amount has to give twelve blanks, not an empty string.
std::string b(size_t n) { return std::string(n, ' '); }

// The expected text is the whole answer, padding included. A row therefore fails on a wrong width
// just as it does on a wrong word.
struct Case {
  const char* stored;
  std::string text;
};

// A blank class reads as class 0, so both give DROGUERIA, while 8 and 9 have no text and give
// twenty blanks. The text of class 2 fills its twenty characters exactly, which is why it alone
// stands without padding.
TEST(VoucherDetailTexts, VoucherClass) {
  const Case cases[] = {{"0", fit("0 - DROGUERIA", 20)},       {"1", fit("1 - CIRUGIA", 20)},
                        {"2", "2 - LAB Y OTROS DIAG"},        {"3", fit("3 - RX - ECOGRAFIAS", 20)},
                        {"4", fit("4 - OTROS SERVICIOS", 20)}, {"5", fit("5 - CONSULTAS-TERAP", 20)},
                        {"6", fit("6 - PATOLOGIA-CITOL", 20)}, {"7", fit("7 - PROMOC. Y PREV.", 20)},
                        {"8", b(20)},                          {"9", b(20)},
                        {" ", fit("0 - DROGUERIA", 20)}};
  for (const Case& c : cases) EXPECT_EQ(voucher_class_text(c.stored), c.text) << c.stored;
}

// Here the code itself does not appear in the text. Code 0 is outside the table and gives sixteen
// blanks.
TEST(VoucherDetailTexts, EntryPoint) {
  const Case cases[] = {{"1", fit("URGENCIAS", 16)}, {"2", fit("C.EXTERNA", 16)}, {"3", fit("REMITIDO", 16)},
                        {"4", fit("NACID.INS", 16)}, {"0", b(16)},                {"5", b(16)},
                        {"9", b(16)}};
  for (const Case& c : cases) EXPECT_EQ(entry_point_text(c.stored), c.text) << c.stored;
}

// The code is taken by its digit value and not by its characters. In "0G" the low four bits of G
// (0x47) are 7, so it decodes like "07". Code 10 is blank in this table, although
// consultation_purpose_text has a text for it.
TEST(VoucherDetailTexts, CarePurposeComparesByValue) {
  const Case cases[] = {{"01", fit("1 - ATENCION PARTO", 30)},       {"02", fit("2 - ATENCION REC.NACID", 30)},
                        {"03", fit("3 - ATENC. PLANIF. FAMIL", 30)}, {"04", fit("4 - DET.ALT CRECIM <10", 30)},
                        {"05", fit("5 - DET.ALT DESA.JOVEN", 30)},   {"06", fit("6 - DET.ALT EMBARAZO", 30)},
                        {"07", fit("7 - DET.ALT ADULTO", 30)},       {"08", fit("8 - DET.ALT.AGUD.VISUA.", 30)},
                        {"09", fit("9 - DET.ENFERM.PROFES.", 30)},   {"0G", fit("7 - DET.ALT ADULTO", 30)},
                        {"00", b(30)},                               {"10", b(30)},
                        {"11", b(30)},                               {"99", b(30)}};
  for (const Case& c : cases) EXPECT_EQ(care_purpose_text(c.stored), c.text) << c.stored;
}

TEST(VoucherDetailTexts, StaffType) {
  const std::pair<char, const char*> cases[] = {
      {'1', "1 - MEDICO ESPECIAL"}, {'2', "2 - MEDICO GENERAL"}, {'3', "3 - ENFERMERA"},
      {'4', "4 - AUXILIAR ENFERM"}, {'5', "5 - TERAPEUTAS Y OT"}, {'6', "6 - ENFERMERA JEFE"},
      {'7', "7 - PSICOLOGIA"},      {'8', "8 - NUTRICIONISTA"},   {'9', "9 - NO APLICA"},
      {'A', "A - ODONTOLOGOS"},     {'H', "H - HIGIENE ORAL"},    {'I', "I - INSTRUMENTADOR"},
      {'O', "O - OPTOMETRA"},       {'0', ""},                    {'B', ""},
      {' ', ""}};
  // For codes outside the table the empty text is padded to nineteen blanks, so these rows check
  // the width of the blank answer too.
  for (auto [code, text] : cases) EXPECT_EQ(staff_type_text(code), fit(text, 19)) << code;
}

// Seven decoders share one list of rows because each answers twenty characters. Some take a single
// character and others a string, so the former are wrapped to give all rows the same signature.
TEST(VoucherDetailTexts, CareReportTables) {
  struct Row {
    // A plain function pointer is enough: the wrappers below capture nothing, and such lambdas
    // convert to it.
    std::string (*decode)(std::string_view);
    const char* stored;
    const char* text;
  };
  // The wrappers read the first character without looking at the length, so a row that uses them
  // must hold at least one character. A blank code is written as " " and not as "".
  auto embar = [](std::string_view s) { return pregnancy_text(s[0]); };
  auto tip_diag = [](std::string_view s) { return diagnosis_type_text(s[0]); };
  auto repetid = [](std::string_view s) { return repeated_text(s[0]); };
  auto estad_sal = [](std::string_view s) { return exit_state_text(s[0]); };
  // The sign that opens a text is not always the stored code. From 10 on a letter stands in its
  // place: external cause 10 shows A and 14 shows E, but 15 shows G, with F left out. A new row
  // has to follow the table, not count on from the last letter.
  const Row rows[] = {
      {embar, "0", ""},
      {embar, "1", "1 - 1ER TRIM. EMBARA"},
      {embar, "2", "2 - 2DO TRIM. EMBARA"},
      {embar, "3", "3 - 3ER TRIM. EMBARA"},
      {embar, "4", "4 - NO ESTA EMBARAZA"},
      {embar, "5", ""},
      {consultation_purpose_text, "00", ""},
      {consultation_purpose_text, "01", "1 - ATENCION PARTO"},
      {consultation_purpose_text, "02", "2 - ATENCION REC.NAC"},
      {consultation_purpose_text, "03", "3 - ATENC.PLANIF.FAM"},
      {consultation_purpose_text, "04", "4 - DET.ALT CRECIM <"},
      {consultation_purpose_text, "05", "5 - DET.ALT.DESA.JOV"},
      {consultation_purpose_text, "06", "6 - DET.ALT.EMBARAZO"},
      {consultation_purpose_text, "07", "7 - DET.ALT. ADULTO"},
      {consultation_purpose_text, "08", "8 - DET.ALT.AGUD.VIS"},
      {consultation_purpose_text, "09", "9 - DET.ENFERM.PROFE"},
      {consultation_purpose_text, "10", "A - NO APLICA"},
      {consultation_purpose_text, "11", ""},
      {external_cause_text, "  ", ""},
      {external_cause_text, "1 ", "1 - ACCIDENTE TRABAJ"},
      {external_cause_text, "2 ", "2 - ACCIDENTE TRANSI"},
      {external_cause_text, "3 ", "3 - ACCIDENTE RABICO"},
      {external_cause_text, "4 ", "4 - ACCIDENTE OFIDIC"},
      {external_cause_text, "5 ", "5 - OTRO ACCIDENTE"},
      {external_cause_text, "6 ", "6 - EVENTO CATASTROF"},
      {external_cause_text, "7 ", "7 - LESION AGRESION"},
      {external_cause_text, "8 ", "8 - LESION AUTO INFL"},
      {external_cause_text, "9 ", "9 - SOSP. MALTRATO F"},
      {external_cause_text, "10", "A - SOSP. ABUSO SEXU"},
      {external_cause_text, "11", "B - SOSP. VIOLECIA S"},
      {external_cause_text, "12", "C - SOSP. MALTRATO E"},
      {external_cause_text, "13", "D - ENFERMEDAD GENER"},
      {external_cause_text, "14", "E - ENFERMEDAD PROFE"},
      {external_cause_text, "15", "G - OTRA CAUSA"},
      {external_cause_text, "01", ""},  // codes below 10 are written "1 " to "9 "
      {external_cause_text, "16", ""},
      {procedure_class_text, "0", ""},
      {procedure_class_text, "1", "1 - ATENCION AMBULAT"},
      {procedure_class_text, "2", "2 - ATENCION HOSPITA"},
      {procedure_class_text, "3", "3 - EN URGENCIA"},
      {procedure_class_text, "4", ""},
      {procedure_purpose_text, "0", ""},
      {procedure_purpose_text, "1", "1 - DIAGNOSTICO"},
      {procedure_purpose_text, "2", "2 - TERAPEUTICO"},
      {procedure_purpose_text, "3", "3 - PROTEC. ESPECIFI"},
      {procedure_purpose_text, "4", "4 - DETECCION TEMPRA"},
      {procedure_purpose_text, "5", ""},
      {tip_diag, " ", ""},
      {tip_diag, "1", "1 - IMPRESION DIAGNO"},
      {tip_diag, "2", "2 - CONFIRMADO NUEVO"},
      {tip_diag, "3", "3 - CONFIRMADO REPET"},
      {tip_diag, "4", ""},
      {repetid, " ", ""},
      {repetid, "1", "1 - PRIM.VEZ"},
      {repetid, "2", "2 - REPETIDO"},
      {repetid, "N", ""},
      {estad_sal, " ", ""},
      {estad_sal, "1", "1 - VIVO   (a)"},
      {estad_sal, "2", "2 - MUERTO (a)"},
      {estad_sal, "3", "3 - REMITIDO"},
      {estad_sal, "4", "4 - HOSPITALIZAD"},
      {estad_sal, "5", ""},
  };
  // The stored code is printed between quotes so that a failing row with a blank code can still be
  // recognised.
  for (const Row& r : rows) EXPECT_EQ(r.decode(r.stored), fit(r.text, 20)) << "'" << r.stored << "'";
}

// The answer is a group character: 0, 1 or 2 for the listed codes and a blank for the others. The
// groups are not runs of neighbouring codes, since 3 and 4 go with D to M while 6 to 9 go with A
// to C.
TEST(VoucherDetailTexts, PlanningCode) {
  for (char c : std::string("126789ABC")) EXPECT_EQ(planning_code(c), '0') << c;
  for (char c : std::string("34DEFGHIJKLM")) EXPECT_EQ(planning_code(c), '1') << c;
  EXPECT_EQ(planning_code('5'), '2');
  // The input 0 gives a blank, not the group 0, and a lower-case a is not taken for A.
  for (char c : std::string(" 0NZa")) EXPECT_EQ(planning_code(c), ' ') << c;
}

// The edit is twelve characters: eleven for the grouped digits and a last one for the sign, a
// minus or a blank. Decimal(-123456, 2) is -1234.56; its cents are cut, and the remaining 1,234 is
// set to the right before the minus.
TEST(VoucherDetailEdits, AmountInWholeUnits) {
  const std::pair<Decimal, std::string> cases[] = {
      {Decimal::whole(1234567), "  1,234,567 "},
      {Decimal::whole(-45000), "     45,000-"},
      {Decimal::whole(-1500), "      1,500-"},
      {Decimal::whole(5), "          5 "},
      {Decimal::whole(0), b(12)},
      {Decimal(99, 2), b(12)},                     // below one unit: zero units
      {Decimal(-123456, 2), "      1,234-"},        // cents dropped toward zero
      {Decimal::whole(1234567890), "234,567,890 "},  // the nine lowest digits
  };
  // The value goes into the message because the edited text alone cannot identify the case:
  // amounts below one unit and zero both give blanks, and digits above the ninth are dropped.
  for (const auto& [v, text] : cases) EXPECT_EQ(amount_edit(v), text) << v.str();
}

// Both edits use the nine lowest of the ten stored digits and answer eleven characters. The plain
// form blanks the leading zeros and adds two blanks at the end; the grouped form spends those two
// places on commas.
TEST(VoucherDetailEdits, ThirdParty) {
  EXPECT_EQ(nit_plain("0000012345"), "    12345  ");
  EXPECT_EQ(nit_plain("1234567890"), "234567890  ");
  EXPECT_EQ(nit_plain("0000000000"), b(11));
  EXPECT_EQ(nit_grouped("0000000800"), "        800");
  // The first 8 is the tenth digit and is dropped. What remains is 001309071, which loses its two
  // leading zeros and becomes 1,309,071.
  EXPECT_EQ(nit_grouped("8001309071"), "  1,309,071");
  EXPECT_EQ(nit_grouped("0800130907"), "800,130,907");
  EXPECT_EQ(nit_grouped("0000000000"), b(11));
}

// The slashes are put in after the fourth and sixth characters without asking whether the date
// exists. Blank and zero dates keep their slashes, so the answer is ten characters in each case.
TEST(VoucherDetailEdits, DatesAsStored) {
  EXPECT_EQ(date_slashes("20210305"), "2021/03/05");
  EXPECT_EQ(date_slashes("        "), "    /  /  ");
  EXPECT_EQ(date_slashes("00000000"), "0000/00/00");
}

// Unlike the twelve-character amount, this one has no commas, keeps two decimals and puts the
// minus directly before the first character shown. Below one unit no zero is written before the
// point: -0.05 becomes -.05 after twelve blanks.
TEST(VoucherDetailEdits, SixteenCharacterAmount) {
  // The last case holds three decimals, 999999999999.999. The third is cut; rounding it up would
  // give 1000000000000.00 and need a thirteenth whole digit.
  const std::pair<Decimal, std::string> cases[] = {
      {Decimal(123456, 2), b(9) + "1234.56"},
      {Decimal(5, 2), b(13) + ".05"},
      {Decimal::whole(-7), b(11) + "-7.00"},
      {Decimal(-150050, 2), b(8) + "-1500.50"},
      {Decimal(-5, 2), b(12) + "-.05"},
      {Decimal(3333, 2), b(11) + "33.33"},
      {Decimal::whole(0), b(16)},
      {Decimal(999999999999999LL, 3), " 999999999999.99"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(amount16(v), text) << v.str();
}

// The weight is four digits with the last one a decimal: 0705 is 705 tenths, shown as 70.5 in five
// characters. Blanks are edited like zero.
TEST(VoucherDetailEdits, WeightQuantityPosition) {
  EXPECT_EQ(weight_edit("0705"), " 70.5");
  EXPECT_EQ(weight_edit("0005"), "   .5");
  EXPECT_EQ(weight_edit("0000"), b(5));
  EXPECT_EQ(weight_edit("    "), b(5));
  // The quantity takes eight characters: four whole digits, the point, two decimals and a place at
  // the end for the minus.
  EXPECT_EQ(quantity_edit(Decimal::whole(1)), "   1.00 ");
  EXPECT_EQ(quantity_edit(Decimal(50, 2)), "    .50 ");
  EXPECT_EQ(quantity_edit(Decimal(-250, 2)), "   2.50-");
  EXPECT_EQ(quantity_edit(Decimal::whole(12345)), "2345.00 ");  // the four lowest whole digits
  // Zero blanks the whole field, decimals and point included; it does not become .00.
  EXPECT_EQ(quantity_edit(Decimal::whole(0)), b(8));
  // A position is set to the right in two characters with a blank, not a zero, in front.
  EXPECT_EQ(position_edit(1), " 1");
  EXPECT_EQ(position_edit(30), "30");
}

}  // namespace
}  // namespace ips::voucher_detail
