// ARCHIVO-TEMPORAL of the bill summary (registered as
// ARCHIVO-TEMPORAL-RESUMEN-FACTURA): one 79-byte row per invoice key, with the sums
// of its vouchers in the eight class columns (surgery, laboratory, imaging,
// other services, consultations and therapies, pathology, promotion and
// prevention, drugstore), each a signed whole number of 9 digits.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_resumen_factura {
inline constexpr int kColumns = 8;
inline constexpr Field LLAVE = text(0, 7, "LLAVE-RESUMEN-FACTURA");
constexpr Field COLUMNA(int c) { return signed_digits(7 + 9 * static_cast<uint32_t>(c - 1), 9, 0, "COLUMNA-RESUMEN-FACTURA"); }
}  // namespace temporal_resumen_factura

inline const Layout ARCHIVO_TEMPORAL_RESUMEN_FACTURA{
    "ARCHIVO-TEMPORAL-RESUMEN-FACTURA", Organization::Indexed, 79,
    {key(temporal_resumen_factura::LLAVE)},
    {temporal_resumen_factura::LLAVE, temporal_resumen_factura::COLUMNA(1), temporal_resumen_factura::COLUMNA(2), temporal_resumen_factura::COLUMNA(3),
     temporal_resumen_factura::COLUMNA(4), temporal_resumen_factura::COLUMNA(5), temporal_resumen_factura::COLUMNA(6),
     temporal_resumen_factura::COLUMNA(7), temporal_resumen_factura::COLUMNA(8)},
    "C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TMP"};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_RESUMEN_FACTURA);

}  // namespace ips::rec
