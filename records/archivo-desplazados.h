// ARCHIVO-DESPLAZADOS: the displaced-persons register of a company, one
// 2182-byte record per person, keyed by the identification; the four name
// parts together are the alternate key.  Two places are city codes of
// ARCHIVO-CIUDAD.  The positions at 123 (seven) and 135 (four) carry no
// meaning and are written blank; the fillers are never set.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace desplazados {
inline constexpr Field CEDULA = text(0, 15, "CEDULA");
inline constexpr Field PRIAPELLIDO = text(15, 15, "PRIAPELLIDO");
inline constexpr Field SEGAPELLIDO = text(30, 15, "SEGAPELLIDO");
inline constexpr Field PRINOMBRE = text(45, 12, "PRINOMBRE");
inline constexpr Field SEGNOMBRE = text(57, 12, "SEGNOMBRE");
inline constexpr Field LUGAR = text(69, 5, "LUGAR");
inline constexpr Field SITIO = text(74, 35, "SITIO");
inline constexpr Field CIUDESP = text(109, 5, "CIUDESP");
inline constexpr Field ZONADESP = text(114, 1, "ZONADESP");
inline constexpr Field FECHADESP = unsigned_digits(115, 8, 0, "FECHADESP");  // YYYYMMDD
inline constexpr Field POSICIONES_123 = text(123, 7);
inline constexpr Field POSICIONES_135 = text(135, 4);
inline constexpr Field EXPLOS = text(144, 1, "EXPLOS");
inline constexpr Field INCEND = text(145, 1, "INCEND");
inline constexpr Field DESPLAZ = text(146, 1, "DESPLAZ");
inline constexpr Field FUNC = text(152, 30, "FUNC");
inline constexpr Field NOMBRE = text(15, 54);  // the four parts (alternate key 1)
}  // namespace desplazados

inline const Layout ARCHIVO_DESPLAZADOS{
    "ARCHIVO-DESPLAZADOS", Organization::Indexed, 2182,
    {key(desplazados::CEDULA), key(desplazados::NOMBRE, kDuplicates)},
    {desplazados::CEDULA, desplazados::PRIAPELLIDO, desplazados::SEGAPELLIDO, desplazados::PRINOMBRE,
     desplazados::SEGNOMBRE, desplazados::LUGAR, desplazados::SITIO, desplazados::CIUDESP, desplazados::ZONADESP,
     desplazados::FECHADESP, desplazados::EXPLOS, desplazados::INCEND, desplazados::DESPLAZ, desplazados::FUNC},
    "\\CONTROL\\KQ-DESPL.DAT",
    {desplazados::NOMBRE, desplazados::POSICIONES_123, desplazados::POSICIONES_135}};
IPS_REGISTER_LAYOUT(ARCHIVO_DESPLAZADOS);

}  // namespace ips::rec
