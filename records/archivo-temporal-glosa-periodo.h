// ARCHIVO-TEMPORAL-GLOSA-PERIODO: the period work file of the list of the
// provider's glosa answers of a period, one 615-byte record per invoice and
// answer state (2, 4 or 5).  The programs call it ARCHIVO-TEMPORAL; it is
// registered under a name of its own.
//
// A record sums the objected, responded, accepted and pending values of the
// glosa lines answered in its state within the period; the tax number is
// that of the glosa whose line created it.  From offset 75, 30 entries of a
// distribution table: the glosas' accounting split (concept code, the first
// two characters of the cost centre, amount) summed per concept and centre;
// an entry whose amount is zero is free.  No list shows the table.  Amounts
// are 12 whole digits and 2 decimals with the sign in the last byte.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace glosa_periodo {
inline constexpr int kEntries = 30;

inline constexpr Field LLAVE = text(0, 8, "GLP-LLAVE");  // invoice key and state
inline constexpr Field FACTURA = text(0, 7, "GLP-FACTURA");
inline constexpr Field PREFIJO = text(0, 1, "GLP-PREFIJO");
inline constexpr Field NUMERO = unsigned_digits(1, 6, 0, "GLP-NUMERO");
inline constexpr Field ESTADO = unsigned_digits(7, 1, 0, "GLP-ESTADO");
inline constexpr Field NIT = unsigned_digits(8, 10, 0, "GLP-NIT");
inline constexpr Field GLOSA = signed_digits(18, 14, 2, "GLP-GLOSA");
inline constexpr Field RESPU = signed_digits(32, 14, 2, "GLP-RESPU");
inline constexpr Field ACEPT = signed_digits(46, 14, 2, "GLP-ACEPT");
inline constexpr Field PENDI = signed_digits(60, 14, 2, "GLP-PENDI");
inline constexpr Field LIBRE = text(74, 1);

// Distribution entry k (1 to 30).
constexpr uint32_t entry_at(int k) { return 75 + 18 * static_cast<uint32_t>(k - 1); }
constexpr Field CTA(int k) { return unsigned_digits(entry_at(k), 2, 0, "GLP-CTA"); }
constexpr Field COSTO(int k) { return text(entry_at(k) + 2, 2, "GLP-COSTO"); }
constexpr Field VALOR(int k) { return signed_digits(entry_at(k) + 4, 14, 2, "GLP-VALOR"); }

inline std::vector<Field> fields() {
  std::vector<Field> f{PREFIJO, NUMERO, ESTADO, NIT, GLOSA, RESPU, ACEPT, PENDI, LIBRE};
  for (int k = 1; k <= kEntries; ++k) f.insert(f.end(), {CTA(k), COSTO(k), VALOR(k)});
  return f;
}
}  // namespace glosa_periodo

inline const Layout ARCHIVO_TEMPORAL_GLOSA_PERIODO{
    "ARCHIVO-TEMPORAL-GLOSA-PERIODO",
    Organization::Indexed,
    615,
    {key(glosa_periodo::LLAVE)},
    glosa_periodo::fields(),
    "C:\\ZELTRIO\\TEMP\\",
    {glosa_periodo::LLAVE, glosa_periodo::FACTURA}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_GLOSA_PERIODO);

}  // namespace ips::rec
