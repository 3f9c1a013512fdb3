// FAC146: an amount of pesos in Spanish words.

#include "routines/words/fac146-amount-in-words.h"

#include <array>
#include <cstring>

namespace ips::routines {

namespace {

// Spells an amount by cutting its eleven peso digits into groups of two, three, three and three,
// putting each group's words into slots kept in reading order, and joining the slots; a slot
// without words vanishes in the join. Words carry a hyphen where a blank belongs, because the join
// drops blanks and only afterwards are hyphens turned into them. fac146 builds the block, has
// FAC146 fill its text and returns that.
constexpr std::array<const char*, 9> kHundreds{"CIENTO-",       "DOSCIENTOS-",  "TRESCIENTOS-",
                                               "CUATROCIENTOS-", "QUINIENTOS-", "SEISCIENTOS-",
                                               "SETECIENTOS-",   "OCHOCIENTOS-", "NOVECIENTOS-"};
constexpr std::array<const char*, 29> kUnits{
    "UN-",        "DOS-",        "TRES-",      "CUATRO-",     "CINCO-",     "SEIS-",      "SIETE-",
    "OCHO-",      "NUEVE-",      "DIEZ-",      "ONCE-",       "DOCE-",      "TRECE-",     "CATORCE-",
    "QUINCE-",    "DIECISEIS-",  "DIECISIETE-", "DIECIOCHO-", "DIECINUEVE-", "VEINTE-",   "VENTIUN-",
    "VENTIDOS-",  "VENTITRES-",  "VENTICUATRO-", "VENTICINCO-", "VENTISEIS-", "VENTISIETE-", "VENTIOCHO-",
    "VENTINUEVE-"};
constexpr std::array<const char*, 7> kTens{"TREINTA", "CUARENTA", "CINCUENTA", "SESENTA",
                                           "SETENTA", "OCHENTA",  "NOVENTA"};

int digit(char c) { return c & 0x0F; }

// The units table, entries 1 to 99.
std::string units_word(int n) {
  // Takes 1 to 99 only; callers keep out zero, which would index before the table. 45 gives
  // kTens[1], "-Y-" and kUnits[4]: "CUARENTA-Y-CINCO-".
  if (n <= 29) return kUnits[n - 1];
  std::string tens = kTens[n / 10 - 3];
  if (n % 10 == 0) return tens + "-";
  return tens + "-Y-" + kUnits[n % 10 - 1];
}

// One group of three digits: its hundreds and units words.
void group_words(const char* g, std::string& hundreds, std::string& units) {
  // 100 alone is "CIEN-"; 115 gives "CIENTO-" and "QUINCE-".
  if (std::memcmp(g, "100", 3) == 0) {
    hundreds = "CIEN-";
    return;
  }
  if (g[0] != '0') hundreds = kHundreds[digit(g[0]) - 1];
  int last = digit(g[1]) * 10 + digit(g[2]);
  if (last != 0) units = units_word(last);
}

}  // namespace

Fac146Block::Fac146Block() {
  std::memset(area, '0', kFac146TextAt - 1);
  std::memset(area + kFac146TextAt - 1, ' ', kFac146Area - kFac146TextAt + 1);
}

Fac146Block::Fac146Block(std::string_view pesos, std::string_view centavos) : Fac146Block() {
  if (pesos.size() > 11) pesos = pesos.substr(pesos.size() - 11);
  if (centavos.size() > 2) centavos = centavos.substr(0, 2);
  // Right-aligned over the zeros already set: "1500" fills bytes 7 to 10. Pesos that are too long
  // keep their last eleven digits.
  std::memcpy(area + 11 - pesos.size(), pesos.data(), pesos.size());
  std::memcpy(area + 13 - centavos.size(), centavos.data(), centavos.size());
}

void FAC146(Fac146Block& block) {
  const char* p = block.area;
  const char* c = block.area + 11;
  std::string slot[11];

  bool two_decimals = !(c[0] == '0' && c[1] == '0');
  std::string currency = two_decimals ? "PESOS-CON-" : "PESOS";
  // Centavos "05" become a blank and "5", and the join drops the blank, so the text reads "5/100".
  std::string cents = two_decimals ? std::string{c[0] == '0' ? ' ' : c[0], c[1]} : "  ";
  std::string closing = two_decimals ? "/100-M/CTE" : "-M/CTE";

  bool zero = true;
  for (int i = 0; i < 11; ++i) zero = zero && p[i] == '0';
  if (!zero) {
    int g = digit(p[0]) * 10 + digit(p[1]);
    const char* m = p + 2;
    const char* t = p + 5;
    const char* u = p + 8;
    bool m_zero = std::memcmp(m, "000", 3) == 0;
    bool tu_zero = std::memcmp(t, "000", 3) == 0 && std::memcmp(u, "000", 3) == 0;
    if (g != 0) {
      slot[0] = units_word(g);
      slot[1] = "MIL-";
      // With no millions digits the next block is skipped, so the word is set here: 02000000000
      // gives "DOS MIL MILLONES DE" before the currency.
      if (m_zero) slot[4] = tu_zero ? "MILLONES-DE-" : "MILLONES-";
    }
    if (!m_zero) {
      group_words(m, slot[2], slot[3]);
      bool one = std::memcmp(m, "001", 3) == 0;
      slot[4] = one ? "MILLON-" : "MILLONES-";
      // "DE" is added only when nothing follows the millions: 1000000 gives "UN MILLON DE PESOS",
      // 1200000 gives "UN MILLON DOSCIENTOS MIL PESOS".
      if (tu_zero) slot[4] += "DE-";
    }
    if (std::memcmp(t, "000", 3) != 0) {
      slot[7] = "MIL-";
      group_words(t, slot[5], slot[6]);
    }
    if (std::memcmp(u, "000", 3) != 0) {
      group_words(u, slot[8], slot[9]);
      if (std::memcmp(u, "001", 3) == 0) currency = two_decimals ? "PESO-CON-" : "PESO";
    }
    slot[10] = currency + cents + closing;
  }

  // Join without blanks, fill with "*", hyphens become blanks.
  std::string joined;
  for (const auto& s : slot)
    for (char ch : s)
      if (ch != ' ') joined += ch;
  // Padding beyond the text's size gives the copy below its full 155 characters; words past that
  // length are cut.
  joined.resize(179, '*');
  for (char& ch : joined)
    if (ch == '-') ch = ' ';
  std::memcpy(block.area + kFac146TextAt, joined.data(), kFac146Text);
}

std::string fac146(std::string_view pesos, std::string_view centavos) {
  Fac146Block block(pesos, centavos);
  FAC146(block);
  return block.text();
}

}  // namespace ips::routines
