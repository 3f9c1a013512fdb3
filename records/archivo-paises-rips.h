// ARCHIVO-PAISES-RIPS: countries for the RIPS reports.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace paises {
inline constexpr Field CODIGO = text(0, 3, "COD-PAIS");
inline constexpr Field NOMBRE = text(3, 30, "NOMBRE-PAIS");
}  // namespace paises

inline const Layout ARCHIVO_PAISES_RIPS{
    "ARCHIVO-PAISES-RIPS", Organization::Indexed, 2033,
    {key(paises::CODIGO)},
    {paises::CODIGO, paises::NOMBRE},
    "PROG\\DATOS\\KQ-PAIRIP.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_PAISES_RIPS);

}  // namespace ips::rec
