// ARCHIVO-USUARIOS: the company configuration file; endpoints use its first
// record, the company record.
#pragma once
#include "frame/record.h"

namespace ips::rec {

inline const Layout ARCHIVO_USUARIOS{
    "ARCHIVO-USUARIOS", Organization::Indexed, 2643,
    {{0, 50, false}, {292, 1, true}, {509, 6, true}, {552, 6, true}},
    {unsigned_digits(50, 10), unsigned_digits(136, 2)},
    "\\CONTROL\\KQ-ARCHUSU.DAT"};

namespace usuarios {
inline constexpr Field LLAVE = text(0, 50, "NOMBRE-USU");
inline constexpr Field NIT = unsigned_digits(50, 10, 0, "NIT-USU");
inline constexpr Field ITEM_111 = text(111, 5);
inline constexpr Field ITEM_131 = text(131, 5);
inline constexpr Field CODIGO_136 = unsigned_digits(136, 2);
inline constexpr Field ALTERNA_1 = text(292, 1);
inline constexpr Field MARCA_297 = text(297, 1);
inline constexpr Field ARCHIVO_TERCEROS = text(378, 50, "NOMBRE-ARCH-TERCEROS");
}  // namespace usuarios

}  // namespace ips::rec
