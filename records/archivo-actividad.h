// ARCHIVO-ACTIVIDAD: the economic activities, 77-byte records keyed by the
// two-digit activity code, with the activity's name ("PROG\DATOS\KQARCHACT.DAT"
// under the data root, no hyphen after the prefix).  Maintained outside the
// system; the attended-patient and receivables listings read it by key.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace actividad {
inline constexpr Field CODIGO = unsigned_digits(0, 2, 0, "COD-ACTIVIDAD");
inline constexpr Field NOMBRE = text(2, 25, "NOMBRE-ACTIVIDAD");
}  // namespace actividad

inline const Layout ARCHIVO_ACTIVIDAD{"ARCHIVO-ACTIVIDAD",
                                      Organization::Indexed,
                                      77,
                                      {key(actividad::CODIGO)},
                                      {actividad::CODIGO, actividad::NOMBRE},
                                      "PROG\\DATOS\\KQARCHACT.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_ACTIVIDAD);

}  // namespace ips::rec
