// ARCHIVO-ENTIDADES: health entities (insurers and payers) by their code.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace entidades {
inline constexpr Field CODIGO = text(0, 6, "COD-ENT");
inline constexpr Field NOMBRE = text(6, 70, "NOMBRE-ENT");
// These ten digits end at byte 85; the character after them is DV, a text field of its own.
inline constexpr Field NIT = unsigned_digits(76, 10, 0, "NIT-ENT");
inline constexpr Field DV = text(86, 1, "DV-ENT");
inline constexpr Field RUBRO = text(87, 19, "RUBRO-ENT");
}  // namespace entidades

// The five fields end at byte 105, so bytes 106 to 586 hold none. Only names may repeat.
inline const Layout ARCHIVO_ENTIDADES{
    "ARCHIVO-ENTIDADES", Organization::Indexed, 587,
    {key(entidades::CODIGO), key(entidades::NOMBRE, kDuplicates)},
    {entidades::CODIGO, entidades::NOMBRE, entidades::NIT, entidades::DV, entidades::RUBRO},
    "PROG\\DATOS\\KQ-ARCHENT.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_ENTIDADES);

}  // namespace ips::rec
