// ARCHIVO-GR-CAP: the capitation groups of a company, one 2066-byte record
// per two-character code: the group's name and one mark for each kind of
// service the group covers (procedures, laboratory, imaging, other services,
// consultations, pathology, promotion and prevention, medicines), and a
// ninth mark that names none.  A mark holds the character the front end sent.
// Offsets 27-56 and 66-2065 are reserved (blank).
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace gr_cap {
inline constexpr Field CODIGO = text(0, 2, "CODIGO");
inline constexpr Field DESCRIP = text(2, 25, "DESCRIP");
inline constexpr Field PROCED = text(57, 1, "PROCED");
inline constexpr Field LABORAT = text(58, 1, "LABORAT");
inline constexpr Field IMAGEN = text(59, 1, "IMAGEN");
inline constexpr Field OTRS_SER = text(60, 1, "OTRS_SER");
inline constexpr Field CONSULT = text(61, 1, "CONSULT");
inline constexpr Field PATOLG = text(62, 1, "PATOLG");
inline constexpr Field PROMYPREV = text(63, 1, "PROMYPREV");
inline constexpr Field MEDICM = text(64, 1, "MEDICM");
inline constexpr Field MARCA_9 = text(65, 1, "MARCA_9");

// The eight marks of the kinds of service, in record order.
inline constexpr Field kKinds[8] = {PROCED, LABORAT, IMAGEN, OTRS_SER, CONSULT, PATOLG, PROMYPREV, MEDICM};
}  // namespace gr_cap

inline const Layout ARCHIVO_GR_CAP{
    "ARCHIVO-GR-CAP", Organization::Indexed, 2066,
    {key(gr_cap::CODIGO)},
    {gr_cap::CODIGO, gr_cap::DESCRIP, gr_cap::PROCED, gr_cap::LABORAT, gr_cap::IMAGEN, gr_cap::OTRS_SER,
     gr_cap::CONSULT, gr_cap::PATOLG, gr_cap::PROMYPREV, gr_cap::MEDICM, gr_cap::MARCA_9},
    "\\CONTROL\\KQ-GRUPOCAP.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_GR_CAP);

}  // namespace ips::rec
