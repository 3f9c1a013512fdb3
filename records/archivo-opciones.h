// ARCHIVO-OPCIONES: the menu options of the installation, one 94-byte record
// per 6-character option key, one file under the data root.  An option names
// the program behind it.  The file is kept outside the system; the menu
// option list only reads it, in key order.  Offsets 46-93 hold no field.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace opciones {
inline constexpr Field LLAVE = text(0, 6, "LLAVE_OPC");
inline constexpr Field NOMBRE = text(6, 30, "NOMBRE_OPC");  // alternate key 1
inline constexpr Field PROGRAMA = text(36, 10, "PROG_OPC");
}  // namespace opciones

inline const Layout ARCHIVO_OPCIONES{"ARCHIVO-OPCIONES",
                                     Organization::Indexed,
                                     94,
                                     {key(opciones::LLAVE), key(opciones::NOMBRE, kDuplicates)},
                                     {opciones::LLAVE, opciones::NOMBRE, opciones::PROGRAMA},
                                     "PROG\\DATOS\\KQ-ARCHOPCI.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_OPCIONES);

}  // namespace ips::rec
