// ARCHIVO-LOCALIZACION: the warehouse locations of a company, one 2117-byte
// record per five-character code, kept outside the system.  Whoever keeps the
// catalogue sets the two alternate keys; no reader reads by them.  Bytes 35
// to 43, 49 to 78, 80 to 112 and 117 to the end hold no field.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace localizacion {
inline constexpr Field COD = text(0, 5, "COD_ALM");
inline constexpr Field NOMBRE = text(5, 30, "NOMBRE_ALM");
inline constexpr Field ALTERNA_1 = text(44, 5);
// "N": the location is refused on the voucher entry screen.
inline constexpr Field RESTRIC = text(79, 1, "RESTRIC_ALM");
inline constexpr Field ALTERNA_2 = text(113, 4);
}  // namespace localizacion

inline const Layout ARCHIVO_LOCALIZACION{
    "ARCHIVO-LOCALIZACION",
    Organization::Indexed,
    2117,
    {{0, 5, false}, {44, 5, true}, {113, 4, true}},
    {localizacion::COD, localizacion::NOMBRE, localizacion::ALTERNA_1, localizacion::RESTRIC, localizacion::ALTERNA_2},
    "\\CONTROL\\KQ-ALMAC.DAT"};

IPS_REGISTER_LAYOUT(ARCHIVO_LOCALIZACION);

}  // namespace ips::rec
