// ARCHIVO-NOMBRE-RESGUARDO: the company's register of indigenous
// reservations, one 2028-byte record per three-digit code ("000" to "999"):
// the reservation's name as received and a reserved area that the save
// writes as blanks.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace nombre_resguardo {
inline constexpr Field COD = text(0, 3, "COD");
inline constexpr Field NOMBRE = text(3, 25, "NOMBRE");
inline constexpr Field RESERVADO = text(28, 2000);
}  // namespace nombre_resguardo

inline const Layout ARCHIVO_NOMBRE_RESGUARDO{
    "ARCHIVO-NOMBRE-RESGUARDO", Organization::Indexed, 2028,
    {key(nombre_resguardo::COD)},
    {nombre_resguardo::COD, nombre_resguardo::NOMBRE},
    "\\CONTROL\\KQ-GRUPORESGU.DAT",
    {nombre_resguardo::RESERVADO}};
IPS_REGISTER_LAYOUT(ARCHIVO_NOMBRE_RESGUARDO);

}  // namespace ips::rec
