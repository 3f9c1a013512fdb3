// ARCHIVO-CUPS: the procedure catalogue (CUPS codes), one 3216-byte record per
// procedure code, one file for the whole installation under the data root.
// The first two characters of a code are its service group (ARCHIVO-GR-SER).
//
// The layout lists every field in record order, so INITIALIZE gives a record
// with blank text and zero digits; the two reserved stretches (184-2183 and
// 2216-3215) are no fields: they are blank in a new record and a rewrite of a
// record read carries them along.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace cups {
inline constexpr Field LLAVE = text(0, 12, "LLAVE");
inline constexpr Field GRUPO = text(0, 2);        // the service group
inline constexpr Field CODIGO = text(2, 10);      // the code within the group
inline constexpr Field DESCRIP = text(12, 80, "DESCRIP");
inline constexpr Field TIPO_CUPS = unsigned_digits(92, 1, 0, "TIPO_CUPS");
inline constexpr Field ABREVE = text(93, 5, "ABREVE");
inline constexpr Field CTA_CONTAB_1 = text(98, 11, "CTA_CONTAB_1");
inline constexpr Field CTA_CONTAB_2 = text(109, 11, "CTA_CONTAB_2");
inline constexpr Field CTA_CONTAB_3 = text(120, 11, "CTA_CONTAB_3");
inline constexpr Field DIV2 = text(131, 2, "DIV2");
inline constexpr Field COPAGO = text(133, 1, "COPAGO");
inline constexpr Field NOPOS = text(134, 1, "NOPOS");
inline constexpr Field DURACION = unsigned_digits(135, 3, 0, "DURACION");
inline constexpr Field NIVEL = text(138, 1, "NIVEL");
inline constexpr Field DIV1 = text(139, 2, "DIV1");
inline constexpr Field NIT_OTR = unsigned_digits(141, 10, 0, "NIT_OTR");
inline constexpr Field MED_100 = text(151, 1, "MED_100");
inline constexpr Field CTA_OTR = text(152, 11, "CTA_OTR");
inline constexpr Field DIAGN = text(163, 1, "DIAGN");
inline constexpr Field SEXO = text(164, 1, "SEXO");
inline constexpr Field EDAD_MIN = unsigned_digits(165, 3, 0, "EDAD_MIN");
inline constexpr Field EDAD_MAX = unsigned_digits(168, 3, 0, "EDAD_MAX");
inline constexpr Field UND_EDAD = text(171, 1, "UND_EDAD");
inline constexpr Field PORC_CL = unsigned_digits(172, 3, 0, "PORC_CL");
inline constexpr Field COSTO = text(175, 4, "COSTO");
inline constexpr Field CIS = text(179, 1, "CIS");
// Two whole digits and two decimals: 15.00 is "1500".
inline constexpr Field PORC_OTR = unsigned_digits(180, 4, 2, "PORC_OTR");
inline constexpr Field OPER_ELAB = text(2184, 4, "OPER_ELAB");
inline constexpr Field FECHA_ELAB = unsigned_digits(2188, 8, 0, "FECHA_ELAB");
inline constexpr Field HORA_ELAB = text(2196, 4, "HORA_ELAB");
inline constexpr Field OPER_MOD = text(2200, 4, "OPER_MOD");
inline constexpr Field FECHA_MOD = unsigned_digits(2204, 8, 0, "FECHA_MOD");
inline constexpr Field HORA_MOD = text(2212, 4, "HORA_MOD");

// The two reserved stretches.
inline constexpr Field RESERVADO_1 = text(184, 2000);
inline constexpr Field RESERVADO_2 = text(2216, 1000);

// The three ledger accounts; a reader uses the one its company type picks.
inline constexpr Field CTA_CONTAB[3] = {CTA_CONTAB_1, CTA_CONTAB_2, CTA_CONTAB_3};
inline constexpr Field ALTERNA_2 = text(92, 6);
}  // namespace cups

inline const Layout ARCHIVO_CUPS{
    "ARCHIVO-CUPS", Organization::Indexed, 3216,
    {key(cups::LLAVE), key(cups::DESCRIP, kDuplicates), key(cups::ALTERNA_2, kDuplicates)},
    {cups::LLAVE,      cups::DESCRIP,      cups::TIPO_CUPS,    cups::ABREVE,   cups::CTA_CONTAB_1,
     cups::CTA_CONTAB_2, cups::CTA_CONTAB_3, cups::DIV2,        cups::COPAGO,   cups::NOPOS,
     cups::DURACION,   cups::NIVEL,        cups::DIV1,         cups::NIT_OTR,  cups::MED_100,
     cups::CTA_OTR,    cups::DIAGN,        cups::SEXO,         cups::EDAD_MIN, cups::EDAD_MAX,
     cups::UND_EDAD,   cups::PORC_CL,      cups::COSTO,        cups::CIS,      cups::PORC_OTR,
     cups::OPER_ELAB,  cups::FECHA_ELAB,   cups::HORA_ELAB,    cups::OPER_MOD, cups::FECHA_MOD,
     cups::HORA_MOD},
    "PROG\\DATOS\\KQ-ARCHCUPS.DAT",
    {cups::GRUPO, cups::CODIGO, cups::ALTERNA_2, cups::RESERVADO_1, cups::RESERVADO_2}};
IPS_REGISTER_LAYOUT(ARCHIVO_CUPS);

}  // namespace ips::rec
