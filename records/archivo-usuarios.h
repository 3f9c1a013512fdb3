// ARCHIVO-USUARIOS: the company configuration file; endpoints use its first
// record, the company record.
#pragma once
#include "frame/record.h"

namespace ips::rec {

namespace usuarios {
inline constexpr Field LLAVE = text(0, 50, "NOMBRE-USU");
inline constexpr Field NIT = unsigned_digits(50, 10, 0, "NIT-USU");
inline constexpr Field ITEM_111 = text(111, 5);
inline constexpr Field ITEM_131 = text(131, 5);
inline constexpr Field CODIGO_136 = unsigned_digits(136, 2);
inline constexpr Field ALTERNA_1 = text(292, 1);
// The company type: it picks which of a procedure's ledger accounts is the
// company's; several endpoints compare it with "1".
inline constexpr Field TIPO_EMPRESA = text(297, 1);
inline constexpr Field ARCHIVO_TERCEROS = text(378, 50, "NOMBRE-ARCH-TERCEROS");
inline constexpr Field ALTERNA_2 = text(509, 6);
inline constexpr Field ALTERNA_3 = text(552, 6);
}  // namespace usuarios

inline const Layout ARCHIVO_USUARIOS{
    "ARCHIVO-USUARIOS", Organization::Indexed, 2643,
    {key(usuarios::LLAVE), key(usuarios::ALTERNA_1, kDuplicates), key(usuarios::ALTERNA_2, kDuplicates),
     key(usuarios::ALTERNA_3, kDuplicates)},
    {usuarios::LLAVE, usuarios::NIT, usuarios::ITEM_111, usuarios::ITEM_131, usuarios::CODIGO_136,
     usuarios::ALTERNA_1, usuarios::TIPO_EMPRESA, usuarios::ARCHIVO_TERCEROS, usuarios::ALTERNA_2,
     usuarios::ALTERNA_3},
    "\\CONTROL\\KQ-ARCHUSU.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_USUARIOS);

}  // namespace ips::rec
