// ARCHIVO-NOMBRE-TAR: the company's catalogue of tariff names, one 2027-byte
// record per two-character tariff code (two blanks are a code like any
// other): the tariff's name and a reserved area that the save writes as
// blanks.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace nombre_tar {
inline constexpr Field COD = text(0, 2, "COD");
inline constexpr Field DESCRIP = text(2, 25, "DESCRIP");
inline constexpr Field RESERVADO = text(27, 2000);
}  // namespace nombre_tar

inline const Layout ARCHIVO_NOMBRE_TAR{
    "ARCHIVO-NOMBRE-TAR", Organization::Indexed, 2027,
    {key(nombre_tar::COD)},
    {nombre_tar::COD, nombre_tar::DESCRIP},
    "\\CONTROL\\KQ-GRUPOTAR.DAT",
    {nombre_tar::RESERVADO}};
IPS_REGISTER_LAYOUT(ARCHIVO_NOMBRE_TAR);

}  // namespace ips::rec
