// ARCHIVO-NOMBRE-COMU: the company's register of communities, one 2033-byte
// record per three-digit code ("000" to "999"): the community's name as
// received and a reserved area that the save writes as blanks.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace nombre_comu {
inline constexpr Field COD = text(0, 3, "COD");
inline constexpr Field NOMBRE = text(3, 30, "NOMBRE");
inline constexpr Field RESERVADO = text(33, 2000);
}  // namespace nombre_comu

inline const Layout ARCHIVO_NOMBRE_COMU{
    "ARCHIVO-NOMBRE-COMU", Organization::Indexed, 2033,
    {key(nombre_comu::COD)},
    {nombre_comu::COD, nombre_comu::NOMBRE},
    "\\CONTROL\\KQ-GRUPOCOMU.DAT",
    {nombre_comu::RESERVADO}};
IPS_REGISTER_LAYOUT(ARCHIVO_NOMBRE_COMU);

}  // namespace ips::rec
