// ARCHIVO-SESION: one record per open web session, written by the login.
#pragma once
#include "frame/record.h"

namespace ips::rec {

inline const Layout ARCHIVO_SESION{
    "ARCHIVO-SESION", Organization::Indexed, 1094,
    {{0, 29, false}},
    {},
    "KQ-SESION.DAT"};

namespace sesion {
inline constexpr Field LLAVE = text(0, 29, "LLAVE-SESION");
inline constexpr Field IDENTIFICADOR = unsigned_digits(0, 15, 0, "ID-SESION");
inline constexpr Field OPERADOR = text(29, 4, "OPERADOR-SESION");
}  // namespace sesion

}  // namespace ips::rec
