// EVOLUCION-DETALLADA: the detailed text of the evolution notes, one file per
// year like the notes ("KQ-DETEVOX1.S17"); the key is the note's key and a
// part number.  The text is 336 lines of 95 characters.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace evolucion_detallada {
inline constexpr Field ID_PACIENTE = text(0, 15, "patient identification");
inline constexpr Field FOLIO = text(15, 8, "folio");
inline constexpr Field DATE = unsigned_digits(23, 8, 0, "evolution date");
inline constexpr Field TIME = unsigned_digits(31, 4, 0, "evolution time");
inline constexpr Field KEY_SUFFIX = text(35, 4, "key suffix");
inline constexpr Field PART = text(39, 1, "part number");
inline constexpr uint32_t kLineWidth = 95;
inline constexpr Field TEXT = text(40, 300 * kLineWidth, "evolution text lines");  // lines 1 to 300
inline constexpr Field MORE_TEXT = text(28540, 36 * kLineWidth, "further lines");  // lines 301 to 336
// Groups.
inline constexpr Field EVOLUTION_KEY = text(0, 39, "evolution key");
inline constexpr Field LLAVE = text(0, 40, "detail key");
inline constexpr Field ALTERNA_2 = text(23, 8);
}  // namespace evolucion_detallada

inline const Layout EVOLUCION_DETALLADA{
    "EVOLUCION-DETALLADA", Organization::Indexed, 32000,
    {key(evolucion_detallada::LLAVE), key(evolucion_detallada::FOLIO, kDuplicates),
     key(evolucion_detallada::ALTERNA_2, kDuplicates)},
    {evolucion_detallada::ID_PACIENTE, evolucion_detallada::FOLIO, evolucion_detallada::DATE,
     evolucion_detallada::TIME, evolucion_detallada::KEY_SUFFIX, evolucion_detallada::PART,
     evolucion_detallada::TEXT, evolucion_detallada::MORE_TEXT},
    "PROG\\DATOS\\KQ-DETEVOX1.S17",
    {evolucion_detallada::EVOLUTION_KEY, evolucion_detallada::LLAVE, evolucion_detallada::ALTERNA_2}};
IPS_REGISTER_LAYOUT(EVOLUCION_DETALLADA);

}  // namespace ips::rec
