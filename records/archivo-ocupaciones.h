// ARCHIVO-OCUPACIONES: occupations.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace ocupaciones {
inline constexpr Field CODIGO = unsigned_digits(0, 4, 0, "COD-OCU");
// NOMBRE spans bytes 4 to 123, exactly the 40 of NOMBRE_1 followed by the 80 of NOMBRE_2, and
// serves as the alternate key, so a change to either piece moves the record in name order.
inline constexpr Field NOMBRE = text(4, 120, "NOMBRE-OCU");
inline constexpr Field NOMBRE_1 = text(4, 40);
inline constexpr Field NOMBRE_2 = text(44, 80);
}  // namespace ocupaciones

inline const Layout ARCHIVO_OCUPACIONES{
    "ARCHIVO-OCUPACIONES", Organization::Indexed, 2124,
    {key(ocupaciones::CODIGO), key(ocupaciones::NOMBRE, kDuplicates)},
    {ocupaciones::CODIGO, ocupaciones::NOMBRE_1, ocupaciones::NOMBRE_2},
    "PROG\\DATOS\\KQ-ARCHOCU.DAT",
    {ocupaciones::NOMBRE}};
IPS_REGISTER_LAYOUT(ARCHIVO_OCUPACIONES);

}  // namespace ips::rec
