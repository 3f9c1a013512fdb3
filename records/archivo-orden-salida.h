// ARCHIVO-ORDEN-SALIDA: the discharge orders of a company's clinical
// episodes, one 3068-byte record per order (the year and a six-digit
// number).  What the billing lookups read of it: the key and the order's
// date; the rest of the record is the clinical episode's own.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace orden_salida {
inline constexpr Field ANO = unsigned_digits(0, 4, 0, "ANO");
inline constexpr Field NRO_SAL = unsigned_digits(4, 6, 0, "NRO_SAL");
inline constexpr Field ALTERNA_1 = text(10, 22);
inline constexpr Field FECHA_SAL = unsigned_digits(32, 8, 0, "FECHA_SAL");
// The key: the year and the number.
inline constexpr Field LLAVE = text(0, 10, "LLAVE_SAL");
}  // namespace orden_salida

inline const Layout ARCHIVO_ORDEN_SALIDA{
    "ARCHIVO-ORDEN-SALIDA", Organization::Indexed, 3068,
    {key(orden_salida::LLAVE), key(orden_salida::ALTERNA_1, kDuplicates), key(orden_salida::FECHA_SAL, kDuplicates)},
    {orden_salida::ANO, orden_salida::NRO_SAL, orden_salida::ALTERNA_1, orden_salida::FECHA_SAL},
    "\\CONTROL\\KQ-SALID.DAT",
    {orden_salida::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_ORDEN_SALIDA);

}  // namespace ips::rec
