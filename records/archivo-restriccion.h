// ARCHIVO-RESTRICCION: the operators and their restrictions, kept outside the
// system ("\PROG\DATOS\KQ-ARCHREST.KQ" under the server prefix; no module
// writes it).  An operator's own record has the operator code and ten blanks
// as key; other records of the operator carry a two-character code and eight
// blanks after the code.  The operator lookup (CON003) reads the name, the
// identity number and the two-character code at 100; the other fields belong
// to the programs that keep the restrictions.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace restriccion {
inline constexpr Field OPERADOR = text(0, 4, "OPERADOR");
inline constexpr Field RESTO_LLAVE = text(4, 10);
inline constexpr Field TEXTO_14 = text(14, 8);
// The name, initialised as one character and twenty-nine.
inline constexpr Field NOMBRE_1 = text(22, 1);
inline constexpr Field NOMBRE_RESTO = text(23, 29);
inline constexpr Field CIFRA_52 = unsigned_digits(52, 2);
inline constexpr Field CIFRA_54 = unsigned_digits(54, 2);
inline constexpr Field CIFRA_56 = unsigned_digits(56, 2);
inline constexpr Field TEXTO_58 = text(58, 4);
inline constexpr Field CIFRA_62 = unsigned_digits(62, 2);
inline constexpr Field CIFRA_64 = unsigned_digits(64, 1);
inline constexpr Field CIFRA_65 = unsigned_digits(65, 2);
inline constexpr Field CIFRA_67 = unsigned_digits(67, 1);
inline constexpr Field TEXTO_68 = text(68, 1);
// Bytes 69-72 belong to no field: an initialised record keeps them.
inline constexpr Field TEXTO_73 = text(73, 16);
inline constexpr Field IDENTIFICACION = text(89, 10, "IDENTIFICACION");  // digits, blanks allowed
inline constexpr Field TEXTO_99 = text(99, 1);
inline constexpr Field CODIGO = text(100, 2, "CODIGO");
inline constexpr Field TEXTO_102 = text(102, 5);
// Bytes 107 on: the rest of the record, never initialised by the lookup.

// ---- groups ----
inline constexpr Field LLAVE = text(0, 14, "LLAVE");
inline constexpr Field NOMBRE = text(22, 30, "NOMBRE");
}  // namespace restriccion

inline const Layout ARCHIVO_RESTRICCION{
    "ARCHIVO-RESTRICCION", Organization::Indexed, 1100,
    {key(restriccion::LLAVE), key(restriccion::NOMBRE, kDuplicates)},
    {restriccion::OPERADOR, restriccion::RESTO_LLAVE, restriccion::TEXTO_14, restriccion::NOMBRE_1,
     restriccion::NOMBRE_RESTO, restriccion::CIFRA_52, restriccion::CIFRA_54, restriccion::CIFRA_56,
     restriccion::TEXTO_58, restriccion::CIFRA_62, restriccion::CIFRA_64, restriccion::CIFRA_65,
     restriccion::CIFRA_67, restriccion::TEXTO_68, restriccion::TEXTO_73, restriccion::IDENTIFICACION,
     restriccion::TEXTO_99, restriccion::CODIGO, restriccion::TEXTO_102},
    "\\PROG\\DATOS\\KQ-ARCHREST.KQ",
    {restriccion::LLAVE, restriccion::NOMBRE}};
IPS_REGISTER_LAYOUT(ARCHIVO_RESTRICCION);

}  // namespace ips::rec
