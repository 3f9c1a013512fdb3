// ARCHIVO-RESTRICCION: the operators and their restrictions, kept outside the
// system.  An operator's own record has the operator code and ten blanks as
// key; other records of the operator carry a two-character code in the key.
#pragma once
#include "frame/record.h"

namespace ips::rec {

namespace restriccion {
inline constexpr Field LLAVE = text(0, 14, "LLAVE");
inline constexpr Field OPERADOR = text(0, 4, "OPERADOR");
inline constexpr Field RESTO_LLAVE = text(4, 10);
inline constexpr Field NOMBRE = text(22, 30, "NOMBRE");
inline constexpr Field IDENTIFICACION = text(89, 10, "IDENTIFICACION");
inline constexpr Field CODIGO = text(100, 2, "CODIGO");
}  // namespace restriccion

inline const Layout ARCHIVO_RESTRICCION{
    "ARCHIVO-RESTRICCION", Organization::Indexed, 1100,
    {key(restriccion::LLAVE), key(restriccion::NOMBRE, kDuplicates)},
    {restriccion::OPERADOR, restriccion::RESTO_LLAVE, restriccion::NOMBRE, restriccion::IDENTIFICACION,
     restriccion::CODIGO},
    "\\PROG\\DATOS\\KQ-ARCHREST.KQ",
    {restriccion::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_RESTRICCION);

}  // namespace ips::rec
