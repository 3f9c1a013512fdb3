// ARCHIVO-MOTIVOS-GLOSA: the reasons a payer can give for an objection, one
// catalogue for the whole data store: a three-character code and its
// description, stored as sent (blank-padded, never zero-padded), and an area
// the catalogue's own save writes as blanks.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace motivos_glosa {
inline constexpr Field CODIGO = text(0, 3, "MOTG-CODIGO");
inline constexpr Field DESCRIPCION = text(3, 40, "MOTG-DESCRIPCION");
inline constexpr Field RESERVADO = text(43, 2000);
}  // namespace motivos_glosa

inline const Layout ARCHIVO_MOTIVOS_GLOSA{
    "ARCHIVO-MOTIVOS-GLOSA", Organization::Indexed, 2043,
    {key(motivos_glosa::CODIGO), key(motivos_glosa::DESCRIPCION, kDuplicates)},
    {motivos_glosa::CODIGO, motivos_glosa::DESCRIPCION, motivos_glosa::RESERVADO},
    "PROG\\DATOS\\KQ-ARCHMOTG.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_MOTIVOS_GLOSA);

}  // namespace ips::rec
