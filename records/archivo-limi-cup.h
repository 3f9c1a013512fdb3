// ARCHIVO-LIMI-CUP: the procedures a payer blocks, one 2034-byte record per
// payer and procedure: the payer's ten-digit third-party code and the CUPS
// code are the key; the record carries who recorded it and when.  Offsets
// 22-2021 are reserved.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace limi_cup {
inline constexpr Field LLAVE = text(0, 22);
inline constexpr Field NIT = unsigned_digits(0, 10, 0, "NIT");
inline constexpr Field CUPS = text(10, 12, "CUPS");
inline constexpr Field OPERADOR = text(2022, 4, "OPERARIO");
inline constexpr Field FECHA = text(2026, 8, "FECHA_ACT");
}  // namespace limi_cup

inline const Layout ARCHIVO_LIMI_CUP{
    "ARCHIVO-LIMI-CUP", Organization::Indexed, 2034,
    {key(limi_cup::LLAVE), key(limi_cup::CUPS, kDuplicates)},
    {limi_cup::NIT, limi_cup::CUPS, limi_cup::OPERADOR, limi_cup::FECHA},
    "\\CONTROL\\KQ-LIMICUP.DAT",
    {limi_cup::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_LIMI_CUP);

}  // namespace ips::rec
