// ARCHIVO-POS: the benefit-plan drug formulary, one 3106-byte entry per drug
// in the shared tables of the data root, under its 13-character code (the
// article group and the article number), with its 57-character description
// (alternate key 1, duplicates allowed; a first "*" hides the entry), its
// dose, frequency, route, dosage-form and unit fields and, for an entry of
// group "PO", the ATC code.  Every field is kept as characters: the system
// copies and compares them, none is computed with.  The bytes between the
// fields hold nothing the system uses.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace pos {
inline constexpr Field CODIGO = text(0, 13, "COD");
inline constexpr Field DESCRIP = text(13, 57, "DESCRIP");
inline constexpr Field ORDEN = text(70, 12, "ORDEN");
inline constexpr Field CANT_DOSIS = text(82, 9, "CANT_DOSIS");
inline constexpr Field UNID_DOSIS = text(91, 13, "UNID_DOSIS");
inline constexpr Field CADA_DOSIS = text(104, 5, "CADA_DOSIS");
inline constexpr Field CANT_FREC = text(109, 2, "CANT_FREC");
inline constexpr Field UNID_FREC = text(111, 7, "UNID_FREC");
inline constexpr Field VIA_DOSIS = text(118, 1, "VIA_DOSIS");
inline constexpr Field ATC = text(182, 11, "ATC");
inline constexpr Field UNIMED = text(265, 1, "UNIMED");
inline constexpr Field UNSERV = text(271, 2, "UNSERV");
inline constexpr Field CANT_DOSIF = text(295, 8, "CANT_DOSIF");
inline constexpr Field TIPO = text(303, 1, "TIPO");
inline constexpr Field CANT_FREC_DOSISF = text(304, 2, "CANT_FREC_DOSISF");
inline constexpr Field FREC = text(306, 1, "FREC");
inline constexpr Field VIA = text(307, 1, "VIA");
// The parts of the code.
inline constexpr Field GRUPO = text(0, 2, "TIPO_CUM");
inline constexpr Field NUMERO = text(2, 11, "NUMERO");
}  // namespace pos

inline const Layout ARCHIVO_POS{"ARCHIVO-POS",
                                Organization::Indexed,
                                3106,
                                {key(pos::CODIGO), key(pos::DESCRIP, kDuplicates)},
                                {pos::CODIGO, pos::DESCRIP, pos::ORDEN, pos::CANT_DOSIS, pos::UNID_DOSIS,
                                 pos::CADA_DOSIS, pos::CANT_FREC, pos::UNID_FREC, pos::VIA_DOSIS, pos::ATC,
                                 pos::UNIMED, pos::UNSERV, pos::CANT_DOSIF, pos::TIPO, pos::CANT_FREC_DOSISF,
                                 pos::FREC, pos::VIA},
                                "PROG\\DATOS\\KQ-FARMA.DAT",
                                {pos::GRUPO, pos::NUMERO}};
IPS_REGISTER_LAYOUT(ARCHIVO_POS);

}  // namespace ips::rec
