// ARCHIVO-ESPEC-CUP: the specialties that may perform a procedure, one
// 2180-byte record per procedure (CUPS) code, one file for the whole
// installation under the data root.  Fifty numbered slots of three
// characters each hold specialty codes (ARCHIVO-ESPECIALIDAD keys); a slot
// stays where it was saved, so blank slots may stand between filled ones.
// Five attributes of the procedure, stored as sent, and the operator and date
// of the last save follow.  Offsets 180-2179 are reserved (blank).
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace espec_cup {
inline constexpr int kSlots = 50;
inline constexpr Field CODIGO = text(0, 12, "CODIGO");
inline constexpr Field TAB_ESPECCUPS = text(12, 150, "TAB_ESPECCUPS");
inline constexpr Field OPER = text(162, 4, "OPER");
inline constexpr Field FECHA = unsigned_digits(166, 8, 0, "FECHA");
inline constexpr Field SEXO = text(174, 1, "SEXO");
inline constexpr Field ATIENDE = text(175, 1, "ATIENDE");
inline constexpr Field PYP = text(176, 1, "PYP");
inline constexpr Field TIP_PROC = unsigned_digits(177, 1, 0, "TIP_PROC");
inline constexpr Field FINALIDAD = unsigned_digits(178, 2, 0, "FINALIDAD");

// The specialty code of slot `i` (1 to 50).
constexpr Field slot(int i) { return text(static_cast<uint32_t>(12 + 3 * (i - 1)), 3, "COD_ESP"); }
}  // namespace espec_cup

inline const Layout ARCHIVO_ESPEC_CUP{
    "ARCHIVO-ESPEC-CUP", Organization::Indexed, 2180,
    {key(espec_cup::CODIGO)},
    {espec_cup::CODIGO, espec_cup::TAB_ESPECCUPS, espec_cup::OPER, espec_cup::FECHA, espec_cup::SEXO,
     espec_cup::ATIENDE, espec_cup::PYP, espec_cup::TIP_PROC, espec_cup::FINALIDAD},
    "PROG\\DATOS\\KQ-ESP-CUP.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_ESPEC_CUP);

}  // namespace ips::rec
