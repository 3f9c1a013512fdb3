// ARCHIVO-DIVISION: the divisions of a company, kept outside the system; one
// 522-byte record per two-character code, the description as alternate key.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace division {
inline constexpr Field CODIGO = text(0, 2, "COD_DIV");
inline constexpr Field DESCRIPCION = text(2, 20, "DESCRIP_DIV");
}  // namespace division

inline const Layout ARCHIVO_DIVISION{
    "ARCHIVO-DIVISION", Organization::Indexed, 522,
    {key(division::CODIGO), key(division::DESCRIPCION, kDuplicates)},
    {division::CODIGO, division::DESCRIPCION},
    "\\CONTROL\\KQ-DIVIS.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_DIVISION);

}  // namespace ips::rec
