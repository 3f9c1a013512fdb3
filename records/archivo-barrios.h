// ARCHIVO-BARRIOS: neighbourhoods, maintained outside the system.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace barrios {
// The prime key spans the next two fields, 5 digits of city and 6 of number, so a neighbourhood
// number is unique only within its city.
inline constexpr Field LLAVE = text(0, 11, "LLAVE-BARRIO");
inline constexpr Field CIUDAD = unsigned_digits(0, 5, 0, "CIUDAD-BARRIO");
inline constexpr Field NUMERO = unsigned_digits(5, 6, 0, "NUMERO-BARRIO");
inline constexpr Field NOMBRE = text(11, 50, "NOMBRE-BARRIO");
inline constexpr Field COMUNA = unsigned_digits(61, 3, 0, "COMUNA-BARRIO");
inline constexpr Field ZONA = unsigned_digits(64, 1, 0, "ZONA-BARRIO");
}  // namespace barrios

// Fields end at offset 64; 65 to 1064 have none. LLAVE goes in the last list because it overlaps
// CIUDAD and NUMERO.
inline const Layout ARCHIVO_BARRIOS{
    "ARCHIVO-BARRIOS", Organization::Indexed, 1065,
    {key(barrios::LLAVE), key(barrios::NOMBRE, kDuplicates)},
    {barrios::CIUDAD, barrios::NUMERO, barrios::NOMBRE, barrios::COMUNA, barrios::ZONA},
    "PROG\\DATOS\\KQ-BARRIO-P.DAT",
    {barrios::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_BARRIOS);

}  // namespace ips::rec
