// ARCHIVO-TEMPORAL-SERVICIOS: the work file of the service detail of an
// invoice, one 520-byte record per listed line of its vouchers.  The program
// calls it ARCHIVO-TEMPORAL.  The 61-character key (patient name, voucher
// date, voucher key, line number) lists the lines by patient name.  The
// two-character codes are numbers right-aligned with a leading zero as a
// blank (two blanks for zero); quantity and value are whole units.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_servicios {
inline constexpr Field NOMBRE = text(0, 42, "NOMBRE-TMP");
inline constexpr Field FECHA = unsigned_digits(42, 8, 0, "FECHA-TMP");
inline constexpr Field COMPROBANTE = text(50, 9, "LLAVE-COMP-TMP");
inline constexpr Field LINEA = unsigned_digits(59, 2, 0, "LINEA-TMP");
inline constexpr Field ID_PACIENTE = text(61, 15, "ID-TMP");
inline constexpr Field AFILIACION = text(76, 15, "AFILIACION-TMP");
inline constexpr Field BLANCO_91 = text(91, 1);
inline constexpr Field CIUDAD = unsigned_digits(92, 5, 0, "CIUDAD-TMP");
inline constexpr Field EDAD = text(97, 4, "EDAD-TMP");
inline constexpr Field SEXO = text(101, 1, "SEXO-TMP");
inline constexpr Field BLANCO_102 = text(102, 1);
inline constexpr Field CODIGO = text(103, 12, "CODIGO-TMP");
inline constexpr Field CONCEPTO = text(115, 30, "CONCEPTO-TMP");
inline constexpr Field CANTIDAD = signed_digits(145, 5, 0, "CANT-TMP");
inline constexpr Field VALOR = signed_digits(150, 11, 0, "VALOR-TMP");
inline constexpr Field ESPECIALIDAD = text(161, 3, "ESPEC-TMP");
inline constexpr Field CONDICION = text(164, 2, "COND-TMP");
inline constexpr Field TIPO_DIAG = text(166, 1, "TIPO-DIAG-TMP");
inline constexpr Field BLANCO_167 = text(167, 1);
inline constexpr Field DIAGNOSTICO = text(168, 4, "COD-DIAG-TMP");
inline constexpr Field CAUSA_EXT = text(172, 2, "CAUSA-EXT-TMP");
inline constexpr Field PERSONAL = text(174, 2, "PERSONAL-TMP");
inline constexpr Field TIPO_PROC = text(176, 2, "TIPO-PROC-TMP");
inline constexpr Field CLASE_PROC = text(178, 2, "CLASE-PROC-TMP");
inline constexpr Field FINALIDAD = text(180, 2, "FINALID-TMP");
inline constexpr Field CLASE = text(182, 2, "CL-TMP");
inline constexpr Field ELABORADO = text(184, 12, "ELAB-TMP");
inline constexpr Field MODIFICADO = text(196, 12, "MOD-TMP");
inline constexpr Field RIPS = text(208, 12, "RIPS-TMP");
inline constexpr Field DETALLE = text(220, 300, "DETALLE-TMP");
inline constexpr Field LLAVE = text(0, 61, "LLAVE-TMP");
}  // namespace temporal_servicios

inline const Layout ARCHIVO_TEMPORAL_SERVICIOS{
    "ARCHIVO-TEMPORAL-SERVICIOS",
    Organization::Indexed,
    520,
    {key(temporal_servicios::LLAVE)},
    {temporal_servicios::NOMBRE,     temporal_servicios::FECHA,        temporal_servicios::COMPROBANTE,
     temporal_servicios::LINEA,      temporal_servicios::ID_PACIENTE,  temporal_servicios::AFILIACION,
     temporal_servicios::BLANCO_91,  temporal_servicios::CIUDAD,       temporal_servicios::EDAD,
     temporal_servicios::SEXO,       temporal_servicios::BLANCO_102,   temporal_servicios::CODIGO,
     temporal_servicios::CONCEPTO,   temporal_servicios::CANTIDAD,     temporal_servicios::VALOR,
     temporal_servicios::ESPECIALIDAD, temporal_servicios::CONDICION,  temporal_servicios::TIPO_DIAG,
     temporal_servicios::BLANCO_167, temporal_servicios::DIAGNOSTICO,  temporal_servicios::CAUSA_EXT,
     temporal_servicios::PERSONAL,   temporal_servicios::TIPO_PROC,    temporal_servicios::CLASE_PROC,
     temporal_servicios::FINALIDAD,  temporal_servicios::CLASE,        temporal_servicios::ELABORADO,
     temporal_servicios::MODIFICADO, temporal_servicios::RIPS,         temporal_servicios::DETALLE},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_servicios::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_SERVICIOS);

}  // namespace ips::rec
