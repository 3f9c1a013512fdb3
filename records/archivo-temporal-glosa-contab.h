// ARCHIVO-TEMPORAL-GLOSA-CONTAB: the glosa accounting work file, one 708-byte
// record per invoice and state digit, made by the two glosa accounting
// endpoints (one invoice, or a period) and posted to the journal by the
// routine objection-accounting-post-A.  The programs call it ARCHIVO-TEMPORAL;
// it is registered under a name of its own.
//
// A record sums the glosa, answered, accepted and pending values of the
// glosa lines whose latest state in the period is its state digit ("0": the
// lines of a glosa before any took a state), and holds the accepted value
// split by concept code and cost centre in 30 entries (an entry whose value
// is zero is free).  Glosa date, tax number, glosa reference and state dates
// are those of the line that created the record.  Amounts are 12 whole
// digits and 2 decimals with the sign in the last byte.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace glosa_contab {
inline constexpr int kEntries = 30;

inline constexpr Field LLAVE = text(0, 8, "GLC-LLAVE");          // invoice key and state digit
inline constexpr Field FACTURA = text(0, 7, "GLC-FACTURA");
inline constexpr Field PREFIJO = text(0, 1, "GLC-PREFIJO");
inline constexpr Field NUMERO = unsigned_digits(1, 6, 0, "GLC-NUMERO");
inline constexpr Field ESTADO = unsigned_digits(7, 1, 0, "GLC-ESTADO");
inline constexpr Field FECHA = unsigned_digits(8, 8, 0, "GLC-FECHA");
inline constexpr Field ANO = unsigned_digits(8, 4, 0, "GLC-ANO");
inline constexpr Field MES = unsigned_digits(12, 2, 0, "GLC-MES");
inline constexpr Field NIT = unsigned_digits(16, 10, 0, "GLC-NIT");
inline constexpr Field GLOSA = signed_digits(26, 14, 2, "GLC-GLOSA");
inline constexpr Field RESPU = signed_digits(40, 14, 2, "GLC-RESPU");
inline constexpr Field ACEPT = signed_digits(54, 14, 2, "GLC-ACEPT");
inline constexpr Field PENDI = signed_digits(68, 14, 2, "GLC-PENDI");
inline constexpr Field REFACT = text(82, 1, "GLC-REFACT");

// Concept entry k (1 to 30).
constexpr uint32_t entry_at(int k) { return 83 + 20 * static_cast<uint32_t>(k - 1); }
constexpr Field CTA(int k) { return unsigned_digits(entry_at(k), 2, 0, "GLC-CTA"); }
constexpr Field COSTO(int k) { return text(entry_at(k) + 2, 4, "GLC-COSTO"); }
constexpr Field VALOR(int k) { return signed_digits(entry_at(k) + 6, 14, 2, "GLC-VALOR"); }

inline constexpr Field REFERENCIA = unsigned_digits(683, 6, 0, "GLC-REFERENCIA");  // glosa number
inline constexpr Field CODIGO = text(689, 3, "GLC-CODIGO");                          // glosa code
inline constexpr Field FECHA_ESTADO = unsigned_digits(692, 8, 0, "GLC-FECHA-ESTADO");
inline constexpr Field FECHA_ESTADO_2 = unsigned_digits(700, 8, 0, "GLC-FECHA-ESTADO-2");

inline std::vector<Field> fields() {
  std::vector<Field> f{PREFIJO, NUMERO, ESTADO, FECHA, NIT, GLOSA, RESPU, ACEPT, PENDI, REFACT};
  for (int k = 1; k <= kEntries; ++k) f.insert(f.end(), {CTA(k), COSTO(k), VALOR(k)});
  f.insert(f.end(), {REFERENCIA, CODIGO, FECHA_ESTADO, FECHA_ESTADO_2});
  return f;
}
}  // namespace glosa_contab

inline const Layout ARCHIVO_TEMPORAL_GLOSA_CONTAB{
    "ARCHIVO-TEMPORAL-GLOSA-CONTAB",
    Organization::Indexed,
    708,
    {key(glosa_contab::LLAVE)},
    glosa_contab::fields(),
    "C:\\ZELTRIO\\TEMP\\",
    {glosa_contab::LLAVE, glosa_contab::FACTURA, glosa_contab::ANO, glosa_contab::MES}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_GLOSA_CONTAB);

}  // namespace ips::rec
