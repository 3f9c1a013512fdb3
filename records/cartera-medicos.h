// CARTERA-MEDICOS: the doctors' portfolio, "\CONTROL\KQ-MEDIC.DAT" of the
// company root, one 22219-byte record per entry of a professional's
// portfolio.  The records are made outside this system; the professional
// identifier change only gives a professional's entries another code (bytes
// 6 to 15) and carries every other byte as it stands.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace cartera_medicos {
inline constexpr Field LLAVE = text(0, 6, "LLAVE");
inline constexpr Field MEDICO = unsigned_digits(6, 10, 0, "MEDICO");
inline constexpr Field FACTURA = text(16, 8, "FACT-MED");  // the rest of alternate key 1
inline constexpr Field ALTERNA_2 = text(24, 8, "ALTERNA_2");
inline constexpr Field ALTERNA_3 = text(32, 8, "ALTERNA_3");
inline constexpr Field ALTERNA_4 = text(73, 1, "ALTERNA_4");
inline constexpr Field ALTERNA_1 = text(6, 18);  // the professional and FACT-MED
}  // namespace cartera_medicos

inline const Layout CARTERA_MEDICOS{
    "CARTERA-MEDICOS", Organization::Indexed, 22219,
    {key(cartera_medicos::LLAVE), key(cartera_medicos::ALTERNA_1, kDuplicates),
     key(cartera_medicos::ALTERNA_2, kDuplicates), key(cartera_medicos::ALTERNA_3, kDuplicates),
     key(cartera_medicos::ALTERNA_4, kDuplicates)},
    {cartera_medicos::LLAVE, cartera_medicos::MEDICO, cartera_medicos::FACTURA, cartera_medicos::ALTERNA_2,
     cartera_medicos::ALTERNA_3, cartera_medicos::ALTERNA_4},
    "\\CONTROL\\KQ-MEDIC.DAT",
    {cartera_medicos::ALTERNA_1}};
IPS_REGISTER_LAYOUT(CARTERA_MEDICOS);

}  // namespace ips::rec
