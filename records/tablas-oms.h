// TABLAS-OMS: the growth reference tables, a shared table of the data root
// ("PROG\DATOS\KQ-TABOMS.DAT") kept outside the system; 2036-byte entries
// under a key of the table code ("IXS"), the sex ("F") and the entry's
// four-digit index, each with seven four-digit values.  MAT-DESA reads it.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace tablas_oms {
inline constexpr Field TABLA = text(0, 3, "tabla-oms");
inline constexpr Field SEXO = text(3, 1, "sexo-oms");
inline constexpr Field INDICE = unsigned_digits(4, 4, 0, "indice-oms");
inline constexpr Field LLAVE = text(0, 8, "llave-oms");
inline constexpr uint32_t kValues = 7;
// Value n (1..7).
constexpr Field VALOR(int n) { return unsigned_digits(8 + 4 * static_cast<uint32_t>(n - 1), 4, 0, "valor-oms"); }
inline constexpr Field RESTO = text(36, 2000, "unused");

inline std::vector<Field> fields() {
  std::vector<Field> f{TABLA, SEXO, INDICE};
  for (int n = 1; n <= static_cast<int>(kValues); ++n) f.push_back(VALOR(n));
  f.push_back(RESTO);
  return f;
}
}  // namespace tablas_oms

inline const Layout TABLAS_OMS{"TABLAS-OMS",         Organization::Indexed, 2036, {key(tablas_oms::LLAVE)},
                               tablas_oms::fields(), "PROG\\DATOS\\KQ-TABOMS.DAT", {tablas_oms::LLAVE}};
IPS_REGISTER_LAYOUT(TABLAS_OMS);

}  // namespace ips::rec
