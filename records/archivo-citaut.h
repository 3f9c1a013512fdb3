// ARCHIVO-CITAUT: the appointment authorization rules, one 394-byte record
// per 6-character authorization code, maintained outside the system.  The
// appointment book answers its two counts; no module applies them.  Bytes
// 6-75 and 80-393 are not used by the system.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace citaut {
inline constexpr Field CODIGO = text(0, 6, "CODIGO");
inline constexpr Field CANTMED = unsigned_digits(76, 2, 0, "CANTMED");
inline constexpr Field CANTESP = unsigned_digits(78, 2, 0, "CANTESP");
}  // namespace citaut

inline const Layout ARCHIVO_CITAUT{"ARCHIVO-CITAUT", Organization::Indexed, 394, {key(citaut::CODIGO)},
                                   {citaut::CODIGO, citaut::CANTMED, citaut::CANTESP},
                                   "PROG\\DATOS\\KQ-CITAUT.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_CITAUT);

}  // namespace ips::rec
