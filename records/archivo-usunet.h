// ARCHIVO-USUNET: the web installation record, one record with key "0".
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

// The digit items of the record (what the create step sets to zeros).

namespace usunet {
// The prime key, a single digit at byte 0; it is declared without kDuplicates, so no two records
// may share its value.
inline constexpr Field LLAVE = unsigned_digits(0, 1, 0, "LLAVE-USUNET");
inline constexpr Field USUARIO = text(1, 60, "USUARIO-USUNET");
// Ten whole digits in bytes 61 to 70, so ITEM_71 follows with no gap.
inline constexpr Field NUMERO = unsigned_digits(61, 10, 0, "NUMERO-USUNET");
inline constexpr Field ALTERNA = text(132, 8);
inline constexpr Field SERVIDOR = text(261, 20, "DIRECTORIO-SERVIDOR");
inline constexpr Field SERVIDOR_PACIENTES = text(1637, 20, "SERVIDOR-PACIENTES");
inline constexpr Field ULTIMO = text(1658, 20);
inline constexpr Field ITEM_71 = unsigned_digits(71, 1);
// This item and the next four adjoin: 391 + 2 = 393 and so on to ITEM_399, whose six digits end at
// byte 404.
inline constexpr Field ITEM_391 = unsigned_digits(391, 2);
inline constexpr Field ITEM_393 = unsigned_digits(393, 2);
inline constexpr Field ITEM_395 = unsigned_digits(395, 2);
inline constexpr Field ITEM_397 = unsigned_digits(397, 2);
inline constexpr Field ITEM_399 = unsigned_digits(399, 6);
inline constexpr Field ITEM_410 = unsigned_digits(410, 12);
inline constexpr Field ITEM_1632 = unsigned_digits(1632, 4);
}  // namespace usunet

// The fields are listed in byte order, unlike their declarations. They leave gaps, such as bytes
// 72 to 131, and the last one ends at byte 1677 (1658 + 20 - 1) of the 2281.
inline const Layout ARCHIVO_USUNET{
    "ARCHIVO-USUNET", Organization::Indexed, 2281,
    {key(usunet::LLAVE), key(usunet::ALTERNA, kDuplicates)},
    {usunet::LLAVE, usunet::USUARIO, usunet::NUMERO, usunet::ITEM_71, usunet::ALTERNA, usunet::SERVIDOR,
     usunet::ITEM_391, usunet::ITEM_393, usunet::ITEM_395, usunet::ITEM_397, usunet::ITEM_399, usunet::ITEM_410,
     usunet::ITEM_1632, usunet::SERVIDOR_PACIENTES, usunet::ULTIMO},
    "KQ-ARCHUSU.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_USUNET);

}  // namespace ips::rec
