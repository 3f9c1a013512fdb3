// ARCHIVO-SUCUR: the branches of a company, kept outside the system; one
// 72-byte record per two-character branch code, named by the professional
// record and by each shift of its weekly schedule.  Bytes 27-71 are read by
// no endpoint.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace sucur {
inline constexpr Field SUCURSAL = text(0, 2, "SUCURSAL");
inline constexpr Field DESCSUC = text(2, 20, "DESCSUC");
inline constexpr Field ALM_PREF = text(22, 5, "ALM_PREF");
}  // namespace sucur

inline const Layout ARCHIVO_SUCUR{
    "ARCHIVO-SUCUR", Organization::Indexed, 72,
    {key(sucur::SUCURSAL)},
    {sucur::SUCURSAL, sucur::DESCSUC, sucur::ALM_PREF},
    "\\CONTROL\\KQ-SUCUR.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_SUCUR);

}  // namespace ips::rec
