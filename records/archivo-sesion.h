// ARCHIVO-SESION: one record per open web session, written by the login.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace sesion {
inline constexpr Field LLAVE = text(0, 29, "LLAVE-SESION");
inline constexpr Field IDENTIFICADOR = unsigned_digits(0, 15, 0, "ID-SESION");
// The older page set's sessions carry, after the identifier, the day and the
// hour the session began.
inline constexpr Field FECHA = unsigned_digits(15, 8, 0, "FECHA-SESION");
inline constexpr Field HORA = unsigned_digits(23, 2, 0, "HORA-SESION");
inline constexpr Field OPERADOR = text(29, 4, "OPERADOR-SESION");
}  // namespace sesion

inline const Layout ARCHIVO_SESION{
    "ARCHIVO-SESION", Organization::Indexed, 1094,
    {key(sesion::LLAVE)},
    {sesion::LLAVE, sesion::OPERADOR},
    "KQ-SESION.DAT",
    {sesion::IDENTIFICADOR, sesion::FECHA, sesion::HORA}};
IPS_REGISTER_LAYOUT(ARCHIVO_SESION);

}  // namespace ips::rec
