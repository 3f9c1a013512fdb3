// ARCHIVO-USUNET: the web installation record, one record with key "0".
#pragma once
#include "frame/record.h"

namespace ips::rec {

// The digit items of the record (what the create step sets to zeros).
inline const Layout ARCHIVO_USUNET{
    "ARCHIVO-USUNET", Organization::Indexed, 2281,
    {{0, 1, false}, {132, 8, true}},
    {unsigned_digits(0, 1), unsigned_digits(61, 10), unsigned_digits(71, 1), unsigned_digits(391, 2),
     unsigned_digits(393, 2), unsigned_digits(395, 2), unsigned_digits(397, 2), unsigned_digits(399, 6),
     unsigned_digits(410, 12), unsigned_digits(1632, 4)},
    "KQ-ARCHUSU.DAT"};

namespace usunet {
inline constexpr Field LLAVE = unsigned_digits(0, 1, 0, "LLAVE-USUNET");
inline constexpr Field USUARIO = text(1, 60, "USUARIO-USUNET");
inline constexpr Field NUMERO = unsigned_digits(61, 10, 0, "NUMERO-USUNET");
inline constexpr Field ALTERNA = text(132, 8);
inline constexpr Field SERVIDOR = text(261, 20, "DIRECTORIO-SERVIDOR");
inline constexpr Field SERVIDOR_PACIENTES = text(1637, 20, "SERVIDOR-PACIENTES");
inline constexpr Field ULTIMO = text(1658, 20);
}  // namespace usunet

}  // namespace ips::rec
