// ARCHIVO-TEMPORAL-CONSULTA: the work record of the billing filter query, 300
// bytes, one per service voucher ("0") or authorization ("1") the query
// selects, keyed by that flag and the voucher key.  The query writes it from
// the voucher and its masters; the receipts routine completes it with the
// receipt the accounting journal holds for the voucher (lot, number, date,
// operator, value), deletes it when another operator took the receipt, and
// adds the vouchers of the period that have a receipt.  Amounts are whole
// units: the voucher value and the co-payment with ".00", the receipt value
// without decimals.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_consulta {
inline constexpr Field TIPO_FAC = text(0, 1, "TIPO_FAC");
inline constexpr Field SUC = text(1, 2, "SUC");
inline constexpr Field CL = text(3, 1, "CL");
inline constexpr Field NRO = text(4, 6, "NRO");
inline constexpr Field FACTURA = text(10, 7, "FACTURA");
inline constexpr Field DESCRIP_TER = text(17, 30, "DESCRIP_TER");
inline constexpr Field ID_PACIENTE = text(47, 15, "ID_PACIENTE");
inline constexpr Field EPS_PACIENTE = text(62, 6, "EPS_PACIENTE");
inline constexpr Field ESTRATO_PACIENTE = unsigned_digits(68, 1, 0, "ESTRATO_PACIENTE");
inline constexpr Field TIPO_AFILIACION = unsigned_digits(69, 1, 0, "TIPO_AFILIACION_PACI");
inline constexpr Field NOMBRE_1 = text(70, 15, "NOMBRE_1");
inline constexpr Field NOMBRE_BLANCO = text(85, 1);
inline constexpr Field NOMBRE_2 = text(86, 10, "NOMBRE_2");
inline constexpr Field RELLENO = text(96, 4);
inline constexpr Field FECHA = text(100, 8, "FECHA_COMPROBANTE");
inline constexpr Field VALOR = signed_digits(108, 14, 2, "VALOR_COMPROBANTE");
inline constexpr Field COPAGO = signed_digits(122, 14, 2, "COPAGO_COMPROBANTE");
inline constexpr Field OPER_CREO = text(136, 4, "OPERADOR_CREO");
inline constexpr Field DESCRIP_OPER = text(140, 30, "DECRIPOPER_CREO");
inline constexpr Field CIUDAD_OPER = text(170, 5, "CIUDOPER_CREO");
inline constexpr Field OPER_MOD = text(175, 4, "OPERADOR_MOD");
inline constexpr Field FECHA_MOD = text(179, 8, "FECHA_ELAB");
inline constexpr Field LOTE_REC = text(187, 2, "LOTE_REC");
inline constexpr Field NRO_REC = text(189, 7, "NRO_REC");
inline constexpr Field FECHA_REC = text(196, 6, "FECHA_REC");
inline constexpr Field BLANCOS_REC = text(202, 2);
inline constexpr Field OPER_REC = text(204, 4, "OPERADOR_REC");
inline constexpr Field VALOR_REC = signed_digits(208, 11, 0, "VALOR_REC");
inline constexpr Field TIPO_COPAGO = text(219, 1, "TIPO_COPAGO");
inline constexpr Field TIPO_PACIENTE = text(220, 1, "TIPO_PACIENTE");
inline constexpr Field OBSERV = text(221, 40, "OBSERV");
inline constexpr Field AUTORIZACION = text(261, 20, "AUTORIZACION");
inline constexpr Field ARTICULO = text(281, 17, "ARTICULO");
inline constexpr Field UNIDAD = text(298, 2, "UNIDAD_SERVICIO");

inline constexpr Field LLAVE = text(0, 10, "LLAVE");
inline constexpr Field COMPROBANTE = text(1, 9, "COMPROBANTE");
// The patient's name as answered: first part, blank, second part, filler.
inline constexpr Field NOMBRE_PACIENTE = text(70, 30);
// The receipt's lot and number, and its date with the blanks after it.
inline constexpr Field RECIBO = text(187, 9);
inline constexpr Field FECHA_REC_8 = text(196, 8);
}  // namespace temporal_consulta

inline const Layout ARCHIVO_TEMPORAL_CONSULTA{
    "ARCHIVO-TEMPORAL-CONSULTA", Organization::Indexed, 300,
    {key(temporal_consulta::LLAVE)},
    {temporal_consulta::TIPO_FAC, temporal_consulta::SUC, temporal_consulta::CL, temporal_consulta::NRO,
     temporal_consulta::FACTURA, temporal_consulta::DESCRIP_TER, temporal_consulta::ID_PACIENTE,
     temporal_consulta::EPS_PACIENTE, temporal_consulta::ESTRATO_PACIENTE, temporal_consulta::TIPO_AFILIACION,
     temporal_consulta::NOMBRE_1, temporal_consulta::NOMBRE_BLANCO, temporal_consulta::NOMBRE_2,
     temporal_consulta::RELLENO, temporal_consulta::FECHA, temporal_consulta::VALOR, temporal_consulta::COPAGO,
     temporal_consulta::OPER_CREO, temporal_consulta::DESCRIP_OPER, temporal_consulta::CIUDAD_OPER,
     temporal_consulta::OPER_MOD, temporal_consulta::FECHA_MOD, temporal_consulta::LOTE_REC,
     temporal_consulta::NRO_REC, temporal_consulta::FECHA_REC, temporal_consulta::BLANCOS_REC,
     temporal_consulta::OPER_REC, temporal_consulta::VALOR_REC, temporal_consulta::TIPO_COPAGO,
     temporal_consulta::TIPO_PACIENTE, temporal_consulta::OBSERV, temporal_consulta::AUTORIZACION,
     temporal_consulta::ARTICULO, temporal_consulta::UNIDAD},
    "",
    {temporal_consulta::LLAVE, temporal_consulta::COMPROBANTE, temporal_consulta::NOMBRE_PACIENTE,
     temporal_consulta::RECIBO, temporal_consulta::FECHA_REC_8}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_CONSULTA);

}  // namespace ips::rec
