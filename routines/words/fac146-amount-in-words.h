// FAC146: an amount of pesos with two decimals in Spanish words, as invoices
// and the electronic-invoice document carry it ("UN MILLON DOSCIENTOS MIL
// PESOS CON 25/100 M/CTE").  One 169-character area: 11 digits of pesos, 2 of
// centavos, one character the routine leaves alone, then 155 characters of
// text, filled with "*" after the words.  A zero pesos part answers only "*".
// The routine keeps nothing between calls.
#pragma once

#include <string>
#include <string_view>

namespace ips::routines {

inline constexpr size_t kFac146Area = 169;
inline constexpr size_t kFac146TextAt = 14;
inline constexpr size_t kFac146Text = 155;

struct Fac146Block {
  char area[kFac146Area];

  Fac146Block();  // zero amount, blank text
  // Pesos (up to 11 digits) and centavos (2 digits), zero-padded on the left.
  Fac146Block(std::string_view pesos, std::string_view centavos);
  std::string text() const { return std::string(area + kFac146TextAt, kFac146Text); }
};

void FAC146(Fac146Block& block);

// The text of one call, "*" kept.
std::string fac146(std::string_view pesos, std::string_view centavos);

}  // namespace ips::routines
