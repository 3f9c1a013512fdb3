// ARCHIVO-VIA-ACCESO: the access routes of the shared tables, one 2032-byte
// record per route: its 2-character code (the prime key; the clinical
// evolution records refer to a route by it, as a two-digit number, zero for
// none) and its 30-character name (alternate key 1, two routes may share a
// name).  The file is kept outside the system; bytes 32 on hold no field.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace via_acceso {
inline constexpr Field CODIGO = text(0, 2, "CODIGO");
inline constexpr Field NOMBRE = text(2, 30, "NOMBRE");
}  // namespace via_acceso

inline const Layout ARCHIVO_VIA_ACCESO{"ARCHIVO-VIA-ACCESO",
                                       Organization::Indexed,
                                       2032,
                                       {key(via_acceso::CODIGO), key(via_acceso::NOMBRE, kDuplicates)},
                                       {via_acceso::CODIGO, via_acceso::NOMBRE},
                                       "PROG\\DATOS\\KQ-VIAS.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_VIA_ACCESO);

}  // namespace ips::rec
