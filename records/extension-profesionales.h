// EXTENSION-PROFESIONALES: the schedule extension of the company's
// professionals, one 2088-byte record per professional and date with the
// day's start and end time.  The staff schedule editor of the clinical lists
// owns the record and writes it; the appointment book reads the two times.
// This header holds what the appointment book reads; offsets 26-2087 belong
// to the editor.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace extension_prof {
inline constexpr Field LLAVE = text(0, 18, "LLAVE");
inline constexpr Field MEDICO = unsigned_digits(0, 10, 0, "MEDICO");
inline constexpr Field FECHA = unsigned_digits(10, 8, 0, "FECHA");
inline constexpr Field HORA_INI = unsigned_digits(18, 4, 0, "HORA_INI");
inline constexpr Field HORA_FIN = unsigned_digits(22, 4, 0, "HORA_FIN");
}  // namespace extension_prof

inline const Layout EXTENSION_PROFESIONALES{
    "EXTENSION-PROFESIONALES", Organization::Indexed, 2088,
    {key(extension_prof::LLAVE), key(extension_prof::FECHA, kDuplicates)},
    {extension_prof::MEDICO, extension_prof::FECHA, extension_prof::HORA_INI, extension_prof::HORA_FIN},
    "\\CONTROL\\KQ-ARCHPROF2.DAT",
    {extension_prof::LLAVE}};
IPS_REGISTER_LAYOUT(EXTENSION_PROFESIONALES);

}  // namespace ips::rec
