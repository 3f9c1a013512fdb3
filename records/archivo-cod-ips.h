// ARCHIVO-COD-IPS: the provider institutions (IPS) of the health system, a
// shared table under the data root kept outside the system; one 717-byte
// record per 12-character provider code, the name (two halves of 40) as
// alternate key.  The city code is the key of ARCHIVO-CIUDAD: the department
// (2 digits) and the municipality (3).  The fields at 207, 211 and 217 and
// the filler from 227 on are read by no endpoint.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace cod_ips {
inline constexpr Field COD = text(0, 12, "COD");
inline constexpr Field DESCRIP = text(12, 80, "DESCRIP");
inline constexpr Field DESCRIP_1 = text(12, 40, "DESCRIP1");
inline constexpr Field DESCRIP_2 = text(52, 40, "DESCRIP2");
inline constexpr Field DIRECCION = text(92, 35, "DIRECCION");
inline constexpr Field TEL = text(127, 15, "TEL");
inline constexpr Field CODCIUDAD = unsigned_digits(142, 5, 0, "CODCIUDAD");
inline constexpr Field DPTO = unsigned_digits(142, 2, 0, "DPTO");
inline constexpr Field MUNICIPIO = unsigned_digits(144, 3, 0, "MUNICIPIO");
inline constexpr Field FUNCIONARIO = text(147, 30, "FUNCIONARIO");
inline constexpr Field CARGO = text(177, 30, "CARGO");
inline constexpr Field DATO_207 = text(207, 4);
inline constexpr Field DATO_211 = text(211, 6);
inline constexpr Field NUMERO_217 = unsigned_digits(217, 10);
}  // namespace cod_ips

inline const Layout ARCHIVO_COD_IPS{
    "ARCHIVO-COD-IPS", Organization::Indexed, 717,
    {key(cod_ips::COD), key(cod_ips::DESCRIP, kDuplicates)},
    {cod_ips::COD, cod_ips::DESCRIP, cod_ips::DIRECCION, cod_ips::TEL, cod_ips::DPTO, cod_ips::MUNICIPIO,
     cod_ips::FUNCIONARIO, cod_ips::CARGO, cod_ips::DATO_207, cod_ips::DATO_211, cod_ips::NUMERO_217},
    "PROG\\DATOS\\KQ-CODIP.DAT",
    {cod_ips::DESCRIP_1, cod_ips::DESCRIP_2, cod_ips::CODCIUDAD}};
IPS_REGISTER_LAYOUT(ARCHIVO_COD_IPS);

}  // namespace ips::rec
