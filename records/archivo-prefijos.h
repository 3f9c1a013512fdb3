// ARCHIVO-PREFIJOS: the invoice numbering set-up of one company, one 31419-byte
// record (the first of the file in key order) holding the prefix table: up to
// 99 entries, each an invoice prefix with the tax authority's numbering
// resolution that authorises it (resolution number, start and end dates,
// first and last authorised numbers, technical key).  An entry is named by its
// prefix letter, the first character of its prefix; an entry whose letter is
// a blank is free.  The account editor and its lookups search entries 1 to 8,
// the electronic-invoice builders 1 to 20.  The entries are maintained
// outside the system; the article catalogue export that makes a missing file
// writes this same layout.
//
// The stretches no program reads (record offset 1, 26237 to 26397, the entry
// offsets 4, 68 and 167, the reserved end) are no fields.
#pragma once
#include <string_view>
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace prefijos {
inline constexpr Field LLAVE = text(0, 1, "LLAVE_PREF");

inline constexpr int kEntries = 99;
inline constexpr uint32_t kEntrySize = 265;
constexpr uint32_t entry_at(int n) { return 2 + kEntrySize * static_cast<uint32_t>(n - 1); }
// The prefix, up to four characters; its first character is the letter.
constexpr Field PREFIJO(int n) { return text(entry_at(n), 4, "PREFIJO"); }
constexpr Field LETRA(int n) { return text(entry_at(n), 1, "LETRA"); }
constexpr Field RESOLUCION(int n) { return text(entry_at(n) + 19, 15, "RESOLUCION"); }
constexpr Field FECHA_INICIO(int n) { return unsigned_digits(entry_at(n) + 34, 8, 0, "FECHA_INICIO"); }
constexpr Field FECHA_FIN(int n) { return unsigned_digits(entry_at(n) + 42, 8, 0, "FECHA_FIN"); }
constexpr Field NUMERO_INICIAL(int n) { return unsigned_digits(entry_at(n) + 50, 9, 0, "NUMERO_INICIAL"); }
constexpr Field NUMERO_FINAL(int n) { return unsigned_digits(entry_at(n) + 59, 9, 0, "NUMERO_FINAL"); }
constexpr Field CLAVE_TECNICA(int n) { return text(entry_at(n) + 87, 80, "CLAVE_TECNICA"); }
// The resolution group: number, both dates, both authorised numbers, copied
// as one piece by the electronic-invoice builders.
constexpr Field RESOLUCION_GRUPO(int n) { return text(entry_at(n) + 19, 49, "RESOLUCION_GRUPO"); }
constexpr Field ENTRADA(int n) { return text(entry_at(n), kEntrySize, "ENTRADA"); }
// "S": the company invoices in the tax authority's test mode.
inline constexpr Field MODO_PRUEBA = text(26398, 1, "MODO_PRUEBA");

inline std::vector<Field> fields() {
  std::vector<Field> f{LLAVE};
  for (int n = 1; n <= kEntries; ++n)
    for (Field x : {PREFIJO(n), RESOLUCION(n), FECHA_INICIO(n), FECHA_FIN(n), NUMERO_INICIAL(n), NUMERO_FINAL(n),
                    CLAVE_TECNICA(n)})
      f.push_back(x);
  f.push_back(MODO_PRUEBA);
  return f;
}
// Finds a prefix letter: true when one of entries 1 to `entries` (8 for the
// account editor and its lookups, 20 for the electronic-invoice builders)
// has a prefix whose first character is not blank and is `letter`'s first
// character.  One character, exact: no case folding, no trimming; a blank
// letter is never found.
inline bool letter_defined(const Record& r, std::string_view letter, int entries = 8) {
  if (letter.empty() || letter[0] == ' ') return false;
  for (int n = 1; n <= entries; ++n)
    if (r.get(LETRA(n)) == letter.substr(0, 1)) return true;
  return false;
}

inline std::vector<Field> groups() {
  std::vector<Field> g;
  for (int n = 1; n <= kEntries; ++n)
    for (Field x : {LETRA(n), RESOLUCION_GRUPO(n), ENTRADA(n)}) g.push_back(x);
  return g;
}
}  // namespace prefijos

inline const Layout ARCHIVO_PREFIJOS{"ARCHIVO-PREFIJOS",     Organization::Indexed, 31419, {key(prefijos::LLAVE)},
                                     prefijos::fields(),     "\\CONTROL\\KQ-ARCHPREF.DAT", prefijos::groups()};
IPS_REGISTER_LAYOUT(ARCHIVO_PREFIJOS);

}  // namespace ips::rec
