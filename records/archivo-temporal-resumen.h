// The work files of the production summary.  The programs call them
// ARCHIVO-TEMPORAL and ARCHIVO-TEMPORAL2; they are registered under names of
// their own.
//
// ARCHIVO-TEMPORAL-RESUMEN (308 bytes): one record per voucher and line code
// of the period, with the summed quantity and value (12 whole digits and 2
// decimals) and the voucher's, patient's and payer's data.
//
// ARCHIVO-TEMPORAL2-RESUMEN (178 bytes): one record per summary line
// ("LINEA01" to "LINEA46") with its label and four columns by the patients'
// user type: "C", "S", "V" and every other.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_resumen {
inline constexpr Field COMPROBANTE = text(0, 9, "COMPROBANTE");
inline constexpr Field CL = text(2, 1, "CL");
inline constexpr Field CODIGO = text(9, 20, "CODIGO");
inline constexpr Field LLAVE = text(0, 29, "LLAVE");
inline constexpr Field DESCRIP = text(29, 50, "DESCRIP");
inline constexpr Field LIBRE_79 = text(79, 50);
inline constexpr Field CANTIDAD = signed_digits(129, 14, 2, "CANTIDAD");
inline constexpr Field VALOR = signed_digits(143, 14, 2, "VALOR");
inline constexpr Field RESERVADO_157 = unsigned_digits(157, 14, 0);
inline constexpr Field RESERVADO_171 = signed_digits(171, 11, 0);
inline constexpr Field FECHA = unsigned_digits(182, 8, 0, "FECHA");
inline constexpr Field FECHA_ING = unsigned_digits(190, 8, 0, "FECHA_ING");
inline constexpr Field ID_PACIENTE = text(198, 15, "ID_PACIENTE");
inline constexpr Field APELLIDO = text(213, 15, "APELLIDO");
inline constexpr Field LIBRE_228 = text(228, 1);
inline constexpr Field NOMBRE = text(229, 12, "NOMBRE");
inline constexpr Field NOMBRE_TER = text(241, 30, "NOMBRE_TER");
inline constexpr Field DIAGNOSTICOS = text(271, 16, "DIAGNOSTICOS");
inline constexpr Field OPERADOR = text(287, 4, "OPERADOR");
inline constexpr Field UNSERV = unsigned_digits(291, 2, 0, "UNSERV");
inline constexpr Field NACIM = unsigned_digits(293, 8, 0, "NACIM");
inline constexpr Field TIPO_USUARIO = text(301, 1, "TIPO_USUARIO");
inline constexpr Field FINALIDAD = unsigned_digits(302, 2, 0, "FINALIDAD");
inline constexpr Field LIBRE_304 = text(304, 1);
inline constexpr Field ESPECIALIDAD = text(305, 3, "ESPECIALIDAD");
}  // namespace temporal_resumen

namespace temporal2_resumen {
inline constexpr Field LLAVE = text(0, 7, "NROLINEA");
inline constexpr Field ETIQUETA = text(7, 100, "DESCRIPCION");
inline constexpr Field CONTRIBUTIVO = signed_digits(107, 14, 2, "CONTRIBUTIVO");
inline constexpr Field SUBSIDIADO = signed_digits(121, 14, 2, "SUBSIDIADO");
inline constexpr Field VINCULADO = signed_digits(135, 14, 2, "VINCULADO");
inline constexpr Field OTROS = signed_digits(149, 14, 2, "OTROS");
inline constexpr Field LIBRE_163 = text(163, 15);
}  // namespace temporal2_resumen

inline const Layout ARCHIVO_TEMPORAL_RESUMEN{
    "ARCHIVO-TEMPORAL-RESUMEN",
    Organization::Indexed,
    308,
    {key(temporal_resumen::LLAVE)},
    {temporal_resumen::COMPROBANTE, temporal_resumen::CODIGO, temporal_resumen::DESCRIP, temporal_resumen::LIBRE_79,
     temporal_resumen::CANTIDAD, temporal_resumen::VALOR, temporal_resumen::RESERVADO_157,
     temporal_resumen::RESERVADO_171, temporal_resumen::FECHA, temporal_resumen::FECHA_ING,
     temporal_resumen::ID_PACIENTE, temporal_resumen::APELLIDO, temporal_resumen::LIBRE_228, temporal_resumen::NOMBRE,
     temporal_resumen::NOMBRE_TER, temporal_resumen::DIAGNOSTICOS, temporal_resumen::OPERADOR,
     temporal_resumen::UNSERV, temporal_resumen::NACIM, temporal_resumen::TIPO_USUARIO, temporal_resumen::FINALIDAD,
     temporal_resumen::LIBRE_304, temporal_resumen::ESPECIALIDAD},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_resumen::LLAVE, temporal_resumen::CL}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_RESUMEN);

inline const Layout ARCHIVO_TEMPORAL2_RESUMEN{
    "ARCHIVO-TEMPORAL2-RESUMEN",
    Organization::Indexed,
    178,
    {key(temporal2_resumen::LLAVE)},
    {temporal2_resumen::LLAVE, temporal2_resumen::ETIQUETA, temporal2_resumen::CONTRIBUTIVO,
     temporal2_resumen::SUBSIDIADO, temporal2_resumen::VINCULADO, temporal2_resumen::OTROS,
     temporal2_resumen::LIBRE_163},
    "C:\\ZELTRIO\\TEMP\\",
    {}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL2_RESUMEN);

}  // namespace ips::rec
