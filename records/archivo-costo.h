// ARCHIVO-COSTO: the cost centres of a company, kept outside the system; one
// 167-byte record per four-character code.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace costo {
inline constexpr Field CODIGO = text(0, 4, "COD_COSTO");
inline constexpr Field NOMBRE = text(4, 20, "NOMBRE_COSTO");
inline constexpr Field DESCRIPCION = text(24, 30, "DESCRIP_COSTO");
}  // namespace costo

inline const Layout ARCHIVO_COSTO{
    "ARCHIVO-COSTO", Organization::Indexed, 167,
    {key(costo::CODIGO)},
    {costo::CODIGO, costo::NOMBRE, costo::DESCRIPCION},
    "\\CONTROL\\KQ-ARCHCOS.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_COSTO);

}  // namespace ips::rec
