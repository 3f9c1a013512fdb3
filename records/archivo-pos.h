// ARCHIVO-POS: the benefit-plan drug formulary, one 3106-byte entry per drug
// in the shared tables of the data root, under its 13-character code (the
// article group and the article number), with its 57-character description
// (alternate key 1, duplicates allowed; a first "*" hides the entry).  This
// is the part of the record the clinical-order report reads: the dose,
// frequency, route and unit fields further on are carried unread.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace pos {
inline constexpr Field CODIGO = text(0, 13, "COD");
inline constexpr Field DESCRIP = text(13, 57, "DESCRIP");
// The parts of the code.
inline constexpr Field GRUPO = text(0, 2, "TIPO_CUM");
inline constexpr Field NUMERO = text(2, 11, "NUMERO");
}  // namespace pos

inline const Layout ARCHIVO_POS{"ARCHIVO-POS",
                                Organization::Indexed,
                                3106,
                                {key(pos::CODIGO), key(pos::DESCRIP, kDuplicates)},
                                {pos::CODIGO, pos::DESCRIP},
                                "PROG\\DATOS\\KQ-FARMA.DAT",
                                {pos::GRUPO, pos::NUMERO}};
IPS_REGISTER_LAYOUT(ARCHIVO_POS);

}  // namespace ips::rec
