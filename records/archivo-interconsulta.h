// ARCHIVO-INTERCONSULTA: the interconsultation file, one table of the data
// root shared by every company ("PROG\DATOS\INTCONS2014.S17"), 3002-byte
// records under a 32-character key.  Its two first alternate keys lie inside
// the prime key (its characters 16 to 23 and 28 to 30), the third outside
// it; all three allow duplicates.  The system only makes the file, empty:
// nothing reads or writes its records, so only the keys are laid out.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace interconsulta {
inline constexpr Field LLAVE = text(0, 32, "consult-key");
inline constexpr Field LLAVE_ALT1 = text(15, 8, "consult-key-1");
inline constexpr Field LLAVE_ALT2 = text(27, 3, "consult-key-2");
inline constexpr Field LLAVE_ALT3 = text(80, 8, "consult-key-3");
}  // namespace interconsulta

inline const Layout ARCHIVO_INTERCONSULTA{
    "ARCHIVO-INTERCONSULTA",
    Organization::Indexed,
    3002,
    {key(interconsulta::LLAVE), key(interconsulta::LLAVE_ALT1, kDuplicates),
     key(interconsulta::LLAVE_ALT2, kDuplicates), key(interconsulta::LLAVE_ALT3, kDuplicates)},
    {interconsulta::LLAVE, interconsulta::LLAVE_ALT3},
    "PROG\\DATOS\\INTCONS2014.S17",
    {interconsulta::LLAVE_ALT1, interconsulta::LLAVE_ALT2}};
IPS_REGISTER_LAYOUT(ARCHIVO_INTERCONSULTA);

}  // namespace ips::rec
