// ARCHIVO-TERCEROS: the company's third parties by NIT.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

// Digit stretches of a record initialised as a whole.

namespace terceros {
inline constexpr Field NIT = unsigned_digits(0, 10, 0, "NIT");
inline constexpr Field NOMBRE = text(10, 50, "DESCRIP_TER");
inline constexpr Field NOMBRE_1 = text(10, 30);
inline constexpr Field NOMBRE_2 = text(40, 20, "DESCRIP2");
inline constexpr Field DIRECCION = text(60, 45, "DIRECC_TER");
inline constexpr Field DV = text(105, 1, "DV");
inline constexpr Field ZONA = text(106, 2, "ZONA_TER");
inline constexpr Field TIPO_ID = text(114, 2, "TIPO_ID_TER");
// The kind of third party the invoice prints tell apart ("1" optical
// supplier, "2" drugstore).
inline constexpr Field CLASE = text(117, 1, "CLASE_TER");
inline constexpr Field CONVENIO = text(120, 2, "CONVENIO");
inline constexpr Field TELEFONO = text(125, 12, "TEL_TER");
inline constexpr Field NIT_FACTURA = unsigned_digits(137, 10, 0, "NITFACT");
inline constexpr Field GRUPO = unsigned_digits(147, 2, 0, "GRUPO");
inline constexpr Field VENDEDOR = text(149, 5, "VENDEDOR");
inline constexpr Field ENTIDAD = text(154, 6, "ENTIDAD");
inline constexpr Field CIUDAD = unsigned_digits(166, 5, 0, "CODCIUTER");
inline constexpr Field DPTO_CIUDAD = unsigned_digits(166, 2, 0, "DPTO_CIU_TER");
inline constexpr Field MUNI_CIUDAD = unsigned_digits(168, 3, 0, "CIUD_CIU_TER");
// A date of the record (year, month, day) and its last six digits.
inline constexpr Field FECHA_211 = unsigned_digits(211, 8);
inline constexpr Field FECHA_211_CORTA = unsigned_digits(213, 6);
// The last five digits of the key.
inline constexpr Field NIT_ULTIMOS_5 = unsigned_digits(5, 5);
inline constexpr Field REFERENCIA = text(236, 40, "REFER1_TER");
inline constexpr Field REFERENCIA_2 = text(276, 40, "REFER2_TER");
inline constexpr Field APELLIDO_1 = text(356, 20, "APEL1_TER2");
inline constexpr Field APELLIDO_2 = text(376, 20, "APEL2_TER2");
// The given names of a natural person, both of them, and each.
inline constexpr Field NOMBRE_PERSONA = text(396, 30, "NOMB1TER");
inline constexpr Field NOMBRE_PERSONA_1 = text(396, 15, "NOMB1_TER2");
inline constexpr Field NOMBRE_PERSONA_2 = text(411, 15, "NOMB2_TER2");
// The name parts of a natural person: both surnames and both given names.
inline constexpr Field PARTES_NOMBRE = text(356, 70, "NOMBRE_TER2");
inline constexpr Field EMAIL = text(814, 50);
inline constexpr Field INDICATIVO = text(1098, 3, "INDIC_TER");
inline constexpr Field EMAIL_FACTURA = text(1137, 60);
// The payment term in days (30, 60 ...), laid over the digits at 122.
inline constexpr Field PLAZO = signed_digits(122, 3, 0, "PLAZO_TER");
inline constexpr Field ITEM_110 = unsigned_digits(110, 3);
inline constexpr Field ITEM_122 = unsigned_digits(122, 6);
inline constexpr Field ITEM_137 = unsigned_digits(137, 12);
inline constexpr Field ITEM_161 = unsigned_digits(161, 12);
inline constexpr Field ITEM_205 = unsigned_digits(205, 31);
inline constexpr Field ITEM_348 = unsigned_digits(348, 8);
inline constexpr Field ITEM_771 = unsigned_digits(771, 10);
inline constexpr Field ITEM_791 = unsigned_digits(791, 23);
inline constexpr Field ITEM_866 = unsigned_digits(866, 3);
inline constexpr Field ITEM_899 = unsigned_digits(899, 16);
inline constexpr Field ITEM_916 = unsigned_digits(916, 10);
inline constexpr Field ITEM_956 = unsigned_digits(956, 10);
inline constexpr Field ITEM_1097 = unsigned_digits(1097, 1);
inline constexpr Field ITEM_1109 = unsigned_digits(1109, 8);
inline constexpr Field ITEM_1131 = unsigned_digits(1131, 6);
inline constexpr Field ITEM_1334 = unsigned_digits(1334, 4);
inline constexpr Field ITEM_1381 = unsigned_digits(1381, 1);
inline constexpr Field ITEM_1386 = unsigned_digits(1386, 10);
inline constexpr Field ITEM_1551 = unsigned_digits(1551, 25);
// What the postings read of a third party's withholding: the exemption
// flag ("S": no withholding on its fees), the rate (a percentage with three
// decimals, "01250" is 1.250 %) and the flag that it applies ("S").
inline constexpr Field EXENTO_RETENCION = text(173, 1, "EXENTO_RET");
inline constexpr Field PORC_RETENCION = signed_digits(899, 5, 3, "PORC_RET");
inline constexpr Field RETENCION = text(1104, 1, "RETENCION");
// What the note posting reads of the invoice's third party: whether the
// withholding at source applies to its notes ("S") and whether half of a
// note's tax is moved to the receivable ("S").
inline constexpr Field RETIENE_NOTAS = text(160, 1, "RETIENE_NOTAS");
inline constexpr Field MEDIO_IVA = text(174, 1, "MEDIO_IVA");
inline constexpr Field ITEM_3241 = unsigned_digits(3241, 1);
inline constexpr Field ITEM_3243 = unsigned_digits(3243, 35);
}  // namespace terceros

inline const Layout ARCHIVO_TERCEROS{
    "ARCHIVO-TERCEROS", Organization::Indexed, 5916,
    {key(terceros::NIT), key(terceros::NOMBRE, kDuplicates), key(terceros::GRUPO, kDuplicates)},
    {terceros::NIT, terceros::NOMBRE_1, terceros::NOMBRE_2, terceros::DIRECCION, terceros::DV, terceros::ZONA,
     terceros::ITEM_110, terceros::TIPO_ID, terceros::CLASE, terceros::CONVENIO, terceros::ITEM_122, terceros::ITEM_137,
     terceros::VENDEDOR, terceros::ENTIDAD, terceros::ITEM_161, terceros::ITEM_205, terceros::REFERENCIA, terceros::REFERENCIA_2,
     terceros::ITEM_348, terceros::APELLIDO_1, terceros::APELLIDO_2, terceros::NOMBRE_PERSONA_1, terceros::NOMBRE_PERSONA_2,
     terceros::ITEM_771,
     terceros::ITEM_791, terceros::EMAIL, terceros::ITEM_866, terceros::ITEM_899, terceros::ITEM_916,
     terceros::ITEM_956, terceros::ITEM_1097, terceros::INDICATIVO, terceros::ITEM_1109, terceros::ITEM_1131,
     terceros::EMAIL_FACTURA, terceros::ITEM_1334, terceros::ITEM_1381, terceros::ITEM_1386, terceros::ITEM_1551,
     terceros::ITEM_3241, terceros::ITEM_3243},
    "\\CONTROL\\KQ-ARCHTER.DAT",
    {terceros::NOMBRE, terceros::TELEFONO, terceros::NIT_FACTURA, terceros::GRUPO, terceros::CIUDAD,
     terceros::DPTO_CIUDAD, terceros::MUNI_CIUDAD, terceros::FECHA_211, terceros::FECHA_211_CORTA,
     terceros::NIT_ULTIMOS_5, terceros::NOMBRE_PERSONA, terceros::PARTES_NOMBRE, terceros::EXENTO_RETENCION,
     terceros::PORC_RETENCION, terceros::RETENCION, terceros::PLAZO, terceros::RETIENE_NOTAS, terceros::MEDIO_IVA}};
IPS_REGISTER_LAYOUT(ARCHIVO_TERCEROS);

}  // namespace ips::rec
