// MOVIMIENTO-PRE: the budget movements, one 2599-byte record per movement
// ("\PRE\KQ-MOVIP.DAT").  A budget document has its opening movement (type
// "08" or "10", reference "00001") and income movements (type "05"), each of
// one reference; alternate key 2 (type, document, reference and their
// sequences) makes a movement unique and is how its writers find it.  The
// budget receipt routine (PRE005X) and the budget income from the ledger
// write them; the balance recompute (PRE510A) sums them per item.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace movimiento_pre {
inline constexpr Field CODIGO = text(0, 19, "COD-MOV-PRE");  // the budget item
inline constexpr Field EXTENSION = text(19, 6, "EXT-MOV-PRE");
inline constexpr Field ANO = unsigned_digits(25, 2, 0, "ANO-MOV-PRE");
inline constexpr Field MES = unsigned_digits(27, 2, 0, "MES-MOV-PRE");
inline constexpr Field DIA = unsigned_digits(29, 2, 0, "DIA-MOV-PRE");
inline constexpr Field TIPO = text(31, 2, "TIPO-MOV-PRE");
inline constexpr Field DOCUMENTO = text(33, 6, "DOC-MOV-PRE");  // five digits and a blank
inline constexpr Field SEC_DOCUMENTO = unsigned_digits(39, 2, 0, "SEC-DOC-MOV-PRE");
inline constexpr Field REFERENCIA = text(41, 6, "REF-MOV-PRE");  // "00001 " in an opening movement
inline constexpr Field SEC_REFERENCIA = unsigned_digits(47, 2, 0, "SEC-REF-MOV-PRE");
inline constexpr Field NIT = unsigned_digits(49, 10, 0, "NIT-MOV-PRE");
inline constexpr Field VALOR = signed_digits(59, 14, 2, "VLR-MOV-PRE");
inline constexpr Field CONCEPTO_1 = text(73, 4);
inline constexpr Field CONCEPTO_2 = text(77, 46);
constexpr Field texto(int k) { return text(123 + 50 * static_cast<uint32_t>(k - 1), 50); }  // k = 1..7
inline constexpr Field VALOR_2 = signed_digits(473, 14, 2);
inline constexpr Field CRUCE_1 = text(487, 2);
inline constexpr Field CRUCE_2 = text(489, 6);
inline constexpr Field CRUCE_3 = text(495, 6);
inline constexpr Field CRUCE_4 = unsigned_digits(501, 2);
inline constexpr Field VALOR_3 = signed_digits(503, 14, 2);
// The link: "1C" in the income movements of a receipt, "**" and blanks no link.
inline constexpr Field ENLACE = text(517, 2, "ENLACE-MOV-PRE");
inline constexpr Field REF_ENLACE = text(519, 6, "REF-ENLACE-MOV-PRE");
inline constexpr Field VALOR_ENLACE = signed_digits(525, 14, 2, "VLR-ENLACE-MOV-PRE");
inline constexpr Field CAMPO_539 = text(539, 2);
inline constexpr Field CAMPO_541 = text(541, 2);
inline constexpr Field CAMPO_543 = text(543, 2);
inline constexpr Field NUMERO_545 = unsigned_digits(545, 6);
inline constexpr Field MARCA_551 = text(551, 1);
inline constexpr Field CODIGO_552 = unsigned_digits(552, 2);
inline constexpr Field TEXTO_554 = text(554, 20);
inline constexpr Field MARCA_574 = text(574, 1);
inline constexpr Field CLASIFICACION_1 = text(575, 2);
inline constexpr Field CLASIFICACION_2 = text(577, 2);
inline constexpr Field NUMERO_579 = unsigned_digits(579, 4);
inline constexpr Field NUMERO_583 = unsigned_digits(583, 6);
inline constexpr Field TEXTO_589 = text(589, 200);
// Bytes 789 to 2578 are reserved: initialising a record leaves them as they stand.
inline constexpr Field OPERADOR = text(2579, 4, "OPER-MOV-PRE");
inline constexpr Field ANO_2 = unsigned_digits(2583, 2);
inline constexpr Field MES_2 = unsigned_digits(2585, 2);
inline constexpr Field DIA_2 = unsigned_digits(2587, 2);
inline constexpr Field TEXTO_2589 = text(2589, 4);
inline constexpr Field TEXTO_2593 = text(2593, 6);

// Groups.
inline constexpr Field LLAVE = text(0, 59, "LLAVE-MOV-PRE");
inline constexpr Field ITEM = text(0, 25);                 // item code and extension
inline constexpr Field FECHA = text(25, 6, "FECHA-MOV-PRE");  // YYMMDD
inline constexpr Field LLAVE_FECHA = text(25, 24);
inline constexpr Field LLAVE_TIPO = text(31, 18, "LLAVE-TIPO-MOV-PRE");
inline constexpr Field CONCEPTO = text(73, 50, "CONCEPTO-MOV-PRE");
inline constexpr Field CRUCE = text(487, 16, "CRUCE-MOV-PRE");
inline constexpr Field CLASIFICACION = text(575, 4);
inline constexpr Field FECHA_2 = text(2583, 6);
}  // namespace movimiento_pre

inline const Layout MOVIMIENTO_PRE{
    "MOVIMIENTO-PRE",
    Organization::Indexed,
    2599,
    {key(movimiento_pre::LLAVE), key(movimiento_pre::LLAVE_FECHA), key(movimiento_pre::LLAVE_TIPO),
     key(movimiento_pre::NIT, kDuplicates), key(movimiento_pre::CRUCE, kDuplicates),
     key(movimiento_pre::CLASIFICACION, kDuplicates)},
    {movimiento_pre::CODIGO,        movimiento_pre::EXTENSION,     movimiento_pre::ANO,
     movimiento_pre::MES,           movimiento_pre::DIA,           movimiento_pre::TIPO,
     movimiento_pre::DOCUMENTO,     movimiento_pre::SEC_DOCUMENTO, movimiento_pre::REFERENCIA,
     movimiento_pre::SEC_REFERENCIA, movimiento_pre::NIT,          movimiento_pre::VALOR,
     movimiento_pre::CONCEPTO_1,    movimiento_pre::CONCEPTO_2,    movimiento_pre::texto(1),
     movimiento_pre::texto(2),      movimiento_pre::texto(3),      movimiento_pre::texto(4),
     movimiento_pre::texto(5),      movimiento_pre::texto(6),      movimiento_pre::texto(7),
     movimiento_pre::VALOR_2,       movimiento_pre::CRUCE_1,       movimiento_pre::CRUCE_2,
     movimiento_pre::CRUCE_3,       movimiento_pre::CRUCE_4,       movimiento_pre::VALOR_3,
     movimiento_pre::ENLACE,        movimiento_pre::REF_ENLACE,    movimiento_pre::VALOR_ENLACE,
     movimiento_pre::CAMPO_539,     movimiento_pre::CAMPO_541,     movimiento_pre::CAMPO_543,
     movimiento_pre::NUMERO_545,    movimiento_pre::MARCA_551,     movimiento_pre::CODIGO_552,
     movimiento_pre::TEXTO_554,     movimiento_pre::MARCA_574,     movimiento_pre::CLASIFICACION_1,
     movimiento_pre::CLASIFICACION_2, movimiento_pre::NUMERO_579,  movimiento_pre::NUMERO_583,
     movimiento_pre::TEXTO_589,     movimiento_pre::OPERADOR,      movimiento_pre::ANO_2,
     movimiento_pre::MES_2,         movimiento_pre::DIA_2,         movimiento_pre::TEXTO_2589,
     movimiento_pre::TEXTO_2593},
    "\\PRE\\KQ-MOVIP.DAT",
    {movimiento_pre::LLAVE, movimiento_pre::ITEM, movimiento_pre::FECHA, movimiento_pre::LLAVE_FECHA,
     movimiento_pre::LLAVE_TIPO, movimiento_pre::CONCEPTO, movimiento_pre::CRUCE, movimiento_pre::CLASIFICACION,
     movimiento_pre::FECHA_2}};
IPS_REGISTER_LAYOUT(MOVIMIENTO_PRE);

}  // namespace ips::rec
