// ARCHIVO-CORRESPON: the correspondence file of the shared data folder
// ("PROG\DATOS\KQ-CORRES.DAT" under the data root), 9099-byte records that
// come from outside the system.  The risk-bill receipt posting opens it for
// reading on every posting and reads nothing from it; the rest of the record
// is not interpreted here.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace correspon {
inline constexpr Field NUMERO = text(0, 10, "NUMERO-CORRES");          // the correspondence number
inline constexpr Field SEGUNDA_LLAVE = text(22, 10, "LLAVE2-CORRES");  // alternate key, duplicates
inline constexpr Field ESTADO = text(95, 1, "ESTADO-CORRES");
}  // namespace correspon

inline const Layout ARCHIVO_CORRESPON{
    "ARCHIVO-CORRESPON", Organization::Indexed, 9099,
    {key(correspon::NUMERO), key(correspon::SEGUNDA_LLAVE, kDuplicates)},
    {correspon::NUMERO, correspon::SEGUNDA_LLAVE, correspon::ESTADO},
    "PROG\\DATOS\\KQ-CORRES.DAT",
    {}};
IPS_REGISTER_LAYOUT(ARCHIVO_CORRESPON);

}  // namespace ips::rec
