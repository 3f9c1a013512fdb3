// PATOLOGIAS-CRONICAS: chronic conditions.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace cronicas {
inline constexpr Field CODIGO = unsigned_digits(0, 3, 0, "COD");
// Alternate key 1, which accepts duplicates, so two codes may carry the same description.
inline constexpr Field DESCRIPCION = text(3, 80, "DESCRIP");
}  // namespace cronicas

// The named fields end at 3 + 80 = 83; bytes 83 to 2082 hold no field.
inline const Layout PATOLOGIAS_CRONICAS{
    "PATOLOGIAS-CRONICAS", Organization::Indexed, 2083,
    {key(cronicas::CODIGO), key(cronicas::DESCRIPCION, kDuplicates)},
    {cronicas::CODIGO, cronicas::DESCRIPCION},
    "PROG\\DATOS\\KQ-CRONI.DAT"};
IPS_REGISTER_LAYOUT(PATOLOGIAS_CRONICAS);

}  // namespace ips::rec
