// ARCHIVO-MACRO-EVOL: the evolution text macros, one 30779-byte record per
// macro: its key (a class digit and a six-digit number), its description and
// its text of up to 28500 characters, in which "\.br\" marks a line break.
// The file is maintained outside the system; endpoints only read it by key.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace macro_evol {
inline constexpr Field LLAVE = text(0, 7, "LLAVE_MACRO");
inline constexpr Field CLASE = text(0, 1, "macro class");
inline constexpr Field NUMERO = text(1, 6, "macro number");
inline constexpr Field DESCRIPCION = text(7, 40, "macro description");
inline constexpr Field TEXTO = text(47, 28500, "macro text");
inline constexpr Field RESTO = text(28547, 2232, "macro rest");
}  // namespace macro_evol

inline const Layout ARCHIVO_MACRO_EVOL{
    "ARCHIVO-MACRO-EVOL", Organization::Indexed, 30779,
    {key(macro_evol::LLAVE), key(macro_evol::DESCRIPCION, kDuplicates)},
    {macro_evol::CLASE, macro_evol::NUMERO, macro_evol::DESCRIPCION, macro_evol::TEXTO, macro_evol::RESTO},
    "PROG\\DATOS\\KQ-MACRO-EV.DAT",
    {macro_evol::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_MACRO_EVOL);

}  // namespace ips::rec
