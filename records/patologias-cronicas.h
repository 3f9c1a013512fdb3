// PATOLOGIAS-CRONICAS: chronic conditions.
#pragma once
#include "frame/record.h"

namespace ips::rec {

inline const Layout PATOLOGIAS_CRONICAS{
    "PATOLOGIAS-CRONICAS", Organization::Indexed, 2083,
    {{0, 3, false}, {3, 80, true}},
    {unsigned_digits(0, 3)},
    "PROG\\DATOS\\KQ-CRONI.DAT"};

namespace cronicas {
inline constexpr Field CODIGO = unsigned_digits(0, 3, 0, "COD");
inline constexpr Field DESCRIPCION = text(3, 80, "DESCRIP");
}  // namespace cronicas

}  // namespace ips::rec
