// ARCHIVO-TEMPORAL-HC: the work file of the ordered-versus-billed report, one
// 36-byte record per folio the report takes (its 23-character key), or per
// patient (the 15-character identification) in the older build, which reads
// its patients back from it in identification order.  The whole record is
// the key.  The program calls it ARCHIVO-TEMPORAL; it is registered under a
// name of its own because the detailed print's work record holds that name.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_hc {
inline constexpr Field CLAVE = text(0, 23, "CLAVE");  // folio key, or patient and blanks
inline constexpr Field RELLENO = text(23, 13);
inline constexpr Field LLAVE = text(0, 36, "LLAVE");
inline constexpr Field ID_PACIENTE = text(0, 15, "ID_PACIENTE");
}  // namespace temporal_hc

inline const Layout ARCHIVO_TEMPORAL_HC{"ARCHIVO-TEMPORAL-HC",
                                        Organization::Indexed,
                                        36,
                                        {key(temporal_hc::LLAVE)},
                                        {temporal_hc::CLAVE, temporal_hc::RELLENO},
                                        "C:\\ZELTRIO\\TEMP\\",
                                        {temporal_hc::LLAVE, temporal_hc::ID_PACIENTE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_HC);

}  // namespace ips::rec
