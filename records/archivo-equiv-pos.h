// ARCHIVO-EQUIV-POS: the benefit-plan drug equivalences of the shared tables,
// one 2022-byte record per drug code (11 characters) and its equivalent code
// (11 characters), keyed by the two together, so that the pairs of one drug
// follow each other in ascending order of the equivalent.  Alternate key 1
// is the equivalent code alone (several drugs may share one).  The file is
// kept outside the system; the rest of the record holds no field.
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
                                      {key(equiv_pos::LLAVE), key(equiv_pos::EQUIVALENTE, kDuplicates)},
                                      {equiv_pos::CODIGO, equiv_pos::EQUIVALENTE},
                                      "\\PROG\\DATOS\\KQ-EQUIVPOS.DAT",
                                      {equiv_pos::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_EQUIV_POS);

}  // namespace ips::rec
