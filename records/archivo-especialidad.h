// ARCHIVO-ESPECIALIDAD: the medical specialties, one 2077-byte record per
// three-character code, kept outside the system under the data root: the
// specialty's name (alternate key) and its cost centre.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace especialidad {
inline constexpr Field COD_ESP = text(0, 3, "COD_ESP");
inline constexpr Field DESCRIP_ESP = text(3, 70, "DESCRIP_ESP");
inline constexpr Field COSTO = text(73, 4, "COSTO");
}  // namespace especialidad

inline const Layout ARCHIVO_ESPECIALIDAD{
    "ARCHIVO-ESPECIALIDAD", Organization::Indexed, 2077,
    {key(especialidad::COD_ESP), key(especialidad::DESCRIP_ESP, kDuplicates)},
    {especialidad::COD_ESP, especialidad::DESCRIP_ESP, especialidad::COSTO},
    "PROG\\DATOS\\KQ-ARCHESP.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_ESPECIALIDAD);

}  // namespace ips::rec
