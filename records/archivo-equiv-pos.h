// ARCHIVO-EQUIV-POS: the benefit-plan drug equivalences of the shared tables,
// one 2022-byte record per drug code (11 characters) and its equivalent code
// (11 characters, the drug's ATC code), keyed by the two together.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace equiv_pos {
inline constexpr Field CODIGO = text(0, 11, "COD-EQPOS");
inline constexpr Field EQUIVALENTE = text(11, 11, "EQUIV-EQPOS");
inline constexpr Field LLAVE = text(0, 22, "LLAVE-EQPOS");
}  // namespace equiv_pos

inline const Layout ARCHIVO_EQUIV_POS{"ARCHIVO-EQUIV-POS",
                                      Organization::Indexed,
                                      2022,
                                      {key(equiv_pos::LLAVE)},
                                      {equiv_pos::CODIGO, equiv_pos::EQUIVALENTE},
                                      "\\PROG\\DATOS\\KQ-EQUIVPOS.DAT",
                                      {equiv_pos::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_EQUIV_POS);

}  // namespace ips::rec
