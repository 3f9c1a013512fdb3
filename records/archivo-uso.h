// ARCHIVO-USO: the company's use codes, a short description for each
// two-character article class under a one-character kind ("1" in every key
// the system builds), one 523-byte record each.  The screens that show
// articles name an article's class by it; the billed-drug list answers it as
// the article's "LABORATORIO".  The file is maintained outside the system.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace uso {
inline constexpr Field TIPO = text(0, 1, "TIPO_USO");
// The article class: a voucher line's clase_art, the last two characters of
// the article master's key.
inline constexpr Field CLASE = text(1, 2, "CLASE_USO");
inline constexpr Field LLAVE = text(0, 3, "LLAVE_USO");
inline constexpr Field DESCRIPCION = text(3, 20, "DESCRIP_USO");
}  // namespace uso

inline const Layout ARCHIVO_USO{"ARCHIVO-USO",
                                Organization::Indexed,
                                523,
                                {key(uso::LLAVE), key(uso::DESCRIPCION, kDuplicates)},
                                {uso::TIPO, uso::CLASE, uso::DESCRIPCION},
                                "\\CONTROL\\KQ-ARCHUSO.DAT",
                                {uso::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_USO);

}  // namespace ips::rec
