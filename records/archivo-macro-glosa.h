// ARCHIVO-MACRO-GLOSA: the reusable objection texts (macros), one catalogue
// for the whole data store: a three-character code, a description, a text of
// 900 characters (ten lines of 90 in the record, one block to its readers),
// and the operator code and date of the last save as the front end sent
// them.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace macro_glosa {
inline constexpr Field CODIGO = text(0, 3, "MAGLO-CODIGO");
inline constexpr Field DESCRIPCION = text(3, 40, "MAGLO-DESCRIPCION");
inline constexpr Field TEXTO = text(43, 900, "MAGLO-TEXTO");
inline constexpr Field OPERADOR = text(943, 4, "MAGLO-OPERADOR");
inline constexpr Field FECHA = text(947, 8, "MAGLO-FECHA");
inline constexpr Field RESERVADO = text(955, 2000);
// The text's lines of 90, n from 1 to 10.
constexpr Field LINEA(int n) { return text(43 + 90 * (n - 1), 90, "MAGLO-LINEA"); }
}  // namespace macro_glosa

inline const Layout ARCHIVO_MACRO_GLOSA{
    "ARCHIVO-MACRO-GLOSA", Organization::Indexed, 2955,
    {key(macro_glosa::CODIGO), key(macro_glosa::DESCRIPCION, kDuplicates)},
    {macro_glosa::CODIGO, macro_glosa::DESCRIPCION, macro_glosa::TEXTO, macro_glosa::OPERADOR, macro_glosa::FECHA,
     macro_glosa::RESERVADO},
    "PROG\\DATOS\\KQ-FOR-MAGLO.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_MACRO_GLOSA);

}  // namespace ips::rec
