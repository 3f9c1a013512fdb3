// ARCHIVO-TERCEROS: the company's third parties by NIT.
#pragma once
#include "frame/record.h"

namespace ips::rec {

// Digit stretches of a record initialised as a whole.
inline const Layout ARCHIVO_TERCEROS{
    "ARCHIVO-TERCEROS", Organization::Indexed, 5916,
    {{0, 10, false}, {10, 50, true}, {147, 2, true}},
    {unsigned_digits(0, 10), unsigned_digits(110, 3), unsigned_digits(122, 6), unsigned_digits(137, 12),
     unsigned_digits(161, 12), unsigned_digits(205, 31), unsigned_digits(348, 8), unsigned_digits(771, 10),
     unsigned_digits(791, 23), unsigned_digits(866, 3), unsigned_digits(899, 16), unsigned_digits(916, 10),
     unsigned_digits(956, 10), unsigned_digits(1097, 1), unsigned_digits(1109, 8), unsigned_digits(1131, 6),
     unsigned_digits(1334, 4), unsigned_digits(1381, 1), unsigned_digits(1386, 10), unsigned_digits(1551, 25),
     unsigned_digits(3241, 1), unsigned_digits(3243, 35)},
    "\\CONTROL\\KQ-ARCHTER.DAT"};

namespace terceros {
inline constexpr Field NIT = unsigned_digits(0, 10, 0, "NIT");
inline constexpr Field NOMBRE = text(10, 50, "DESCRIP_TER");
inline constexpr Field NOMBRE_1 = text(10, 30);
inline constexpr Field NOMBRE_2 = text(40, 20, "DESCRIP2");
inline constexpr Field DIRECCION = text(60, 45, "DIRECC_TER");
inline constexpr Field DV = text(105, 1, "DV");
inline constexpr Field ZONA = text(106, 2, "ZONA_TER");
inline constexpr Field TIPO_ID = text(114, 2, "TIPO_ID_TER");
inline constexpr Field CONVENIO = text(120, 2, "CONVENIO");
inline constexpr Field TELEFONO = text(125, 12, "TEL_TER");
inline constexpr Field NIT_FACTURA = unsigned_digits(137, 10, 0, "NITFACT");
inline constexpr Field GRUPO = unsigned_digits(147, 2, 0, "GRUPO");
inline constexpr Field VENDEDOR = text(149, 5, "VENDEDOR");
inline constexpr Field ENTIDAD = text(154, 6, "ENTIDAD");
inline constexpr Field CIUDAD = unsigned_digits(166, 5, 0, "CODCIUTER");
inline constexpr Field REFERENCIA = text(236, 40, "REFER1_TER");
inline constexpr Field APELLIDO_1 = text(356, 20, "APEL1_TER2");
inline constexpr Field APELLIDO_2 = text(376, 20, "APEL2_TER2");
inline constexpr Field NOMBRE_PERSONA = text(396, 30, "NOMB1TER");
inline constexpr Field EMAIL = text(814, 50);
inline constexpr Field INDICATIVO = text(1098, 3, "INDIC_TER");
inline constexpr Field EMAIL_FACTURA = text(1137, 60);
}  // namespace terceros

}  // namespace ips::rec
