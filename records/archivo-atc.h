// ARCHIVO-ATC: the medicines by ATC code, one 3289-byte record per code with
// its description, active principle, concentration and dosage form.  It is
// kept outside the system: every endpoint only reads it.  The two 7-character
// fields at 251 and 258 and the two stamps are kept as stored; 265 to 1264
// and 1289 to the end hold no field.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace atc {
inline constexpr Field CODIGO = text(0, 11, "COD_ATC");
inline constexpr Field DESCRIP = text(11, 100, "DESCRIP_ATC");
inline constexpr Field PRINCIPIO = text(111, 80, "PRINCIPIO_ATC");
inline constexpr Field CONCENTRADO = text(191, 30, "CONCENTRADO_ATC");
inline constexpr Field FORMA = text(221, 30, "FORMA_ATC");
inline constexpr Field CAMPO_251 = text(251, 7);
inline constexpr Field CAMPO_258 = text(258, 7);
inline constexpr Field SELLO_1 = text(1265, 12);
inline constexpr Field SELLO_2 = text(1277, 12);
}  // namespace atc

inline const Layout ARCHIVO_ATC{"ARCHIVO-ATC",
                                Organization::Indexed,
                                3289,
                                {key(atc::CODIGO), key(atc::DESCRIP, kDuplicates), key(atc::PRINCIPIO, kDuplicates)},
                                {atc::CODIGO, atc::DESCRIP, atc::PRINCIPIO, atc::CONCENTRADO, atc::FORMA,
                                 atc::CAMPO_251, atc::CAMPO_258, atc::SELLO_1, atc::SELLO_2},
                                "PROG\\DATOS\\KQ-MEDATC.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_ATC);

}  // namespace ips::rec
