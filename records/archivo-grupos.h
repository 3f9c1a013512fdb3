// ARCHIVO-GRUPOS: the inventory groups of a company, one 2084-byte record per
// article type digit and two-character group (the first three characters of
// an article's key), kept outside the system.  Bytes 33 to 76 and 84 to the
// end hold no field.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace grupos {
inline constexpr Field TIPO = unsigned_digits(0, 1, 0, "TIPO_GRUPO");
inline constexpr Field GRUPO = text(1, 2, "GRUPO");
inline constexpr Field DESCRIP = text(3, 30, "DESCRIP_GRUPO");
// "S": the articles of the group are kept by pharmacy batch.
inline constexpr Field OPC_LOTE = text(77, 1, "OPC_LOTE");
// The start date: year (two digits), month, day.
inline constexpr Field INICIO = unsigned_digits(78, 6, 0, "INICIO");
// The prime key: type and group.
inline constexpr Field LLAVE = text(0, 3, "LLAVE_GRUPO");
}  // namespace grupos

inline const Layout ARCHIVO_GRUPOS{"ARCHIVO-GRUPOS",
                                   Organization::Indexed,
                                   2084,
                                   {{0, 3, false}, {3, 30, true}},
                                   {grupos::TIPO, grupos::GRUPO, grupos::DESCRIP, grupos::OPC_LOTE, grupos::INICIO},
                                   "\\CONTROL\\KQ-GRUPOINV.DAT",
                                   {grupos::LLAVE}};

IPS_REGISTER_LAYOUT(ARCHIVO_GRUPOS);

}  // namespace ips::rec
