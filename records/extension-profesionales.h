// EXTENSION-PROFESIONALES: the schedule extension of the company's
// professionals, one 2088-byte record per professional and date with the
// day's start and end time, an observation and the stamp of the last change
// (operator, date, time).  The staff schedule editor is its only writer; the
// appointment book reads the two times.  The reserved area at 80 is set and
// read by no endpoint: a replacement keeps it as read.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace extension_prof {
inline constexpr Field LLAVE = text(0, 18, "LLAVE");
inline constexpr Field MEDICO = unsigned_digits(0, 10, 0, "MEDICO");
inline constexpr Field FECHA = unsigned_digits(10, 8, 0, "FECHA");
inline constexpr Field HORA_INI = unsigned_digits(18, 4, 0, "HORA_INI");
inline constexpr Field HORA_FIN = unsigned_digits(22, 4, 0, "HORA_FIN");
inline constexpr Field OBSERVACION = text(26, 50, "OBSERVACION");
inline constexpr Field HORA_MOD = unsigned_digits(76, 4, 0, "HORA_MOD");
inline constexpr Field RESERVADO = text(80, 1996, "reserved");
inline constexpr Field OPERADOR = text(2076, 4, "OPERADOR");
inline constexpr Field FECHA_MOD = unsigned_digits(2080, 8, 0, "FECHA_MOD");
// The key's parts as stored characters.
inline constexpr Field MEDICO_TEXTO = text(0, 10);
inline constexpr Field FECHA_TEXTO = text(10, 8);
}  // namespace extension_prof

inline const Layout EXTENSION_PROFESIONALES{
    "EXTENSION-PROFESIONALES", Organization::Indexed, 2088,
    {key(extension_prof::LLAVE), key(extension_prof::FECHA, kDuplicates)},
    {extension_prof::MEDICO, extension_prof::FECHA, extension_prof::HORA_INI, extension_prof::HORA_FIN,
     extension_prof::OBSERVACION, extension_prof::HORA_MOD, extension_prof::RESERVADO, extension_prof::OPERADOR,
     extension_prof::FECHA_MOD},
    "\\CONTROL\\KQ-ARCHPROF2.DAT",
    {extension_prof::LLAVE, extension_prof::MEDICO_TEXTO, extension_prof::FECHA_TEXTO}};
IPS_REGISTER_LAYOUT(EXTENSION_PROFESIONALES);

}  // namespace ips::rec
