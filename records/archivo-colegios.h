// ARCHIVO-COLEGIOS: schools; the school code is type, city code and sequence.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace colegios {
// Shares its bytes with TIPO, CIUDAD and SECU, so writing one of them changes the prime key: type
// 1, city 05001 and sequence 000042 read as "105001000042".
inline constexpr Field CODIGO = text(0, 12, "COD-COLEGIO");
inline constexpr Field TIPO = text(0, 1, "TIPO");
inline constexpr Field CIUDAD = unsigned_digits(1, 5, 0, "CIUDAD");
inline constexpr Field SECU = unsigned_digits(6, 6, 0, "SECU");
inline constexpr Field DESCRIP = text(12, 50, "DESCRIP");
inline constexpr Field NUCLEO = text(62, 10, "NUCLEO");
// Lies outside the key, unlike CIUDAD, so a change here leaves the school code as it was.
inline constexpr Field CIUDAD_2 = unsigned_digits(72, 5);
inline constexpr Field ZONA = unsigned_digits(77, 1, 0, "ZONA");
inline constexpr Field DIRECCION = text(78, 30, "DIRECCION");
inline constexpr Field TELEFONO = text(108, 10, "TELEFONO");
}  // namespace colegios

// CODIGO stands apart in the last list because its three parts already cover its bytes. The fields
// end at byte 117; the remaining 2000 have none.
inline const Layout ARCHIVO_COLEGIOS{
    "ARCHIVO-COLEGIOS", Organization::Indexed, 2118,
    {key(colegios::CODIGO), key(colegios::DESCRIP, kDuplicates)},
    {colegios::TIPO, colegios::CIUDAD, colegios::SECU, colegios::DESCRIP, colegios::NUCLEO, colegios::CIUDAD_2,
     colegios::ZONA, colegios::DIRECCION, colegios::TELEFONO},
    "PROG\\DATOS\\KQ-COLEG.DAT",
    {colegios::CODIGO}};
IPS_REGISTER_LAYOUT(ARCHIVO_COLEGIOS);

}  // namespace ips::rec
