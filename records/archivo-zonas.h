// ARCHIVO-ZONAS: the zones of the third parties, kept outside the system.
// A zone is keyed by a class character and the two-character zone code a
// third party carries (ARCHIVO-TERCEROS ZONA); every reader takes the keys of
// class "1".  The programs read the description only; a zone not on file
// reads as a blank description.
#pragma once
#include <string>
#include <string_view>

#include "vocabulary/record.h"

namespace ips::rec {

namespace zonas {
inline constexpr Field LLAVE = text(0, 3, "LLAVE-ZONA");
inline constexpr Field CLASE = text(0, 1, "CLASE-ZONA");
inline constexpr Field CODIGO = text(1, 2, "COD-ZONA");
inline constexpr Field DESCRIP = text(3, 20, "DESCRIP-ZONA");
inline constexpr Field RESTO = text(23, 50);  // read by no program
}  // namespace zonas

inline const Layout ARCHIVO_ZONAS{
    "ARCHIVO-ZONAS", Organization::Indexed, 73,
    {key(zonas::LLAVE), key(zonas::DESCRIP, kDuplicates)},
    {zonas::CLASE, zonas::CODIGO, zonas::DESCRIP, zonas::RESTO},
    "\\CONTROL\\KQ-ARCHZONA.DAT",
    {zonas::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_ZONAS);

// The key every reader reads a third party's zone by: "1" and the zone code.
inline std::string zone_key(std::string_view zone_code) { return "1" + std::string(zone_code.substr(0, 2)); }

}  // namespace ips::rec
