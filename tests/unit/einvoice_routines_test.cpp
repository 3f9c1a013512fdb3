// The amount in words, the NIT check digit and the patient identification
// form of the electronic invoice.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "routines/words/fac146-amount-in-words.h"
#include "routines/words/nit-check-digit.h"

namespace {
using namespace ips::routines;

// Checks the invoice's text routines against tables of inputs and exact results. The amount in
// words comes back in a fixed width filled out with stars, so this helper cuts it at the first
// star before the wording is compared. Other tests call FAC146 on a block directly, to see which
// of its bytes the routine leaves alone and that old text does not show through. The check digit
// and the two patient identification forms are plain calls compared row by row.
std::string words(const std::string& text) {
  size_t end = text.find('*');
  return end == std::string::npos ? text : text.substr(0, end);
}

struct WordsCase {
  const char* pesos;
  const char* centavos;
  const char* text;
};

// PESO is singular when the last three digits are exactly 001, as in 1001 and 21000001, but not in
// 101 or 21. DE comes in when the last six digits are all zero: 1001000000 has it, 5000123000 does
// not. Centavos lose their leading zero and are left out at 00, and zero pesos give no words even
// with 50 centavos.
const WordsCase kWords[] = {
    {"0", "00", ""},
    {"0", "50", ""},
    {"1", "00", "UN PESO M/CTE"},
    {"1", "05", "UN PESO CON 5/100 M/CTE"},
    {"15", "10", "QUINCE PESOS CON 10/100 M/CTE"},
    {"21", "00", "VENTIUN PESOS M/CTE"},
    {"31", "00", "TREINTA Y UN PESOS M/CTE"},
    {"54", "00", "CINCUENTA Y CUATRO PESOS M/CTE"},
    {"100", "00", "CIEN PESOS M/CTE"},
    {"101", "01", "CIENTO UN PESOS CON 1/100 M/CTE"},
    {"1000", "00", "UN MIL PESOS M/CTE"},
    {"1001", "00", "UN MIL UN PESO M/CTE"},
    {"200000", "00", "DOSCIENTOS MIL PESOS M/CTE"},
    {"1000000", "00", "UN MILLON DE PESOS M/CTE"},
    {"1000000", "25", "UN MILLON DE PESOS CON 25/100 M/CTE"},
    {"1100000", "00", "UN MILLON CIEN MIL PESOS M/CTE"},
    {"2000000", "00", "DOS MILLONES DE PESOS M/CTE"},
    {"21000001", "00", "VENTIUN MILLONES UN PESO M/CTE"},
    {"100100100", "00", "CIEN MILLONES CIEN MIL CIEN PESOS M/CTE"},
    {"1000000000", "00", "UN MIL MILLONES DE PESOS M/CTE"},
    {"1001000000", "00", "UN MIL UN MILLON DE PESOS M/CTE"},
    {"5000123000", "00", "CINCO MIL MILLONES CIENTO VENTITRES MIL PESOS M/CTE"},
    {"1234567", "89", "UN MILLON DOSCIENTOS TREINTA Y CUATRO MIL QUINIENTOS SESENTA Y SIETE PESOS CON 89/100 M/CTE"},
};

TEST(Fac146, WordsOfTheAmount) {
  for (const auto& c : kWords) {
    std::string text = fac146(c.pesos, c.centavos);
    ASSERT_EQ(text.size(), kFac146Text);
    EXPECT_EQ(words(text), c.text) << c.pesos << "." << c.centavos;
    // Past the expected words there may be only stars; for an empty text that means the whole
    // width.
    EXPECT_EQ(text.find_first_not_of('*', std::string(c.text).size()), std::string::npos) << c.pesos;
  }
}

TEST(Fac146, LargestAmountFillsWithSixteenStars) {
  std::string text = fac146("99999999999", "99");
  const std::string expected =
      "NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL "
      "NOVECIENTOS NOVENTA Y NUEVE PESOS CON 99/100 M/CTE";
  // The words take 139 characters, and 16 stars fill them out to 155.
  EXPECT_EQ(text, expected + std::string(16, '*'));
}

TEST(Fac146, LongestTextIsCutAt155) {
  std::string text = fac146("54454454454", "99");
  EXPECT_EQ(text.find('*'), std::string::npos);
  // The full wording would take 157 characters, so the last two, TE, are lost.
  EXPECT_EQ(text.substr(text.size() - 20), "PESOS CON 99/100 M/C");
}

TEST(Fac146, LeavesTheAmountAndTheSpareCharacterAlone) {
  Fac146Block block("1234567", "89");
  block.area[13] = 'X';
  FAC146(block);
  // The amount is 11 digits of pesos, zero-filled on the left, then 2 of centavos; the spare
  // character follows at 13.
  EXPECT_EQ(std::string(block.area, 14), "00001234567" "89" "X");
}

TEST(Fac146, KeepsNothingBetweenCalls) {
  Fac146Block block("1234567", "00");
  FAC146(block);
  Fac146Block second("5", "00");
  // Carries over everything after the amount, the first call's longer text included, so any of it
  // left before the first star would show in the words.
  std::copy(block.area + 13, block.area + kFac146Area, second.area + 13);
  FAC146(second);
  EXPECT_EQ(words(second.text()), "CINCO PESOS M/CTE");
}

struct NitCase {
  const char* nit;
  int digit;
};

// The weighted sum is taken modulo 11; a remainder of 0 or 1 is the digit itself, any other is
// subtracted from 11. A final 1 weighs 3 and gives 11 - 3 = 8; a final 4 gives 12, remainder 1,
// digit 1.
const NitCase kNits[] = {
    {"0000000000", 0}, {"0000000001", 8}, {"9999999999", 2}, {"0890900608", 9},
    {"0800197268", 4}, {"0900373913", 4}, {"0000000004", 1},
};

TEST(NitCheckDigit, TaxAuthorityRule) {
  for (const auto& c : kNits) EXPECT_EQ(nit_check_digit(c.nit), c.digit) << c.nit;
}

struct IdCase {
  const char* in;
  const char* out;
};

// Blanks, dots and slashes go, but hyphens stay. A result with letters is led by blanks, one
// without by zeros, and an empty one becomes all zeros.
const IdCase kIds[] = {
    {"  12.345.678   ", "000000012345678"},
    {"CC 1234        ", "         CC1234"},
    {"12-34          ", "000000000012-34"},
    {"1 2 3          ", "000000000000123"},
    {"               ", "000000000000000"},
    {"AB-12/3        ", "         AB-123"},
};

TEST(PatientIdForm, RightAlignedWithoutPunctuation) {
  for (const auto& c : kIds) {
    ASSERT_EQ(std::string(c.out).size(), 15u);
    EXPECT_EQ(normalized_patient_id(c.in), c.out) << c.in;
  }
}

// The repair tools' form: blanks and NUL bytes dropped wherever they stand,
// letters and signs kept, always led by zeros; its own result unchanged.
TEST(PatientIdForm, ZeroFilledDropsOnlyBlanksAndNulBytes) {
  // Built by count, since a literal with NUL bytes would end at the first of them.
  const std::string nul11(11, '\0');
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"12345678       ", "000000012345678"},
      {"  12 345 678   ", "000000012345678"},
      {"               ", "000000000000000"},
      {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
      {"AB12345        ", "00000000AB12345"},
      {"1234" + nul11, "000000000001234"},
      {"  12.345/678   ", "0000012.345/678"},
      {"CC 1234        ", "000000000CC1234"},
  };
  for (const auto& [in, out] : cases) {
    ASSERT_EQ(in.size(), 15u);
    EXPECT_EQ(zero_filled_patient_id(in), out) << in;
    EXPECT_EQ(zero_filled_patient_id(out), out) << out;
  }
}

}  // namespace
