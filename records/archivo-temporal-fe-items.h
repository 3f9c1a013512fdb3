// ARCHIVO-TEMPORAL-FE-ITEMS: the e-invoice item work file of the electronic
// invoice document, one item per 387-byte record: a drug or supply line, a
// service line or one fee concept of a surgery voucher, of the vouchers of
// one period and invoice prefix.  The programs call it ARCHIVO-TEMPORAL; it
// is registered under a name of its own.  The item preparation writes it
// under "C:\ZELTRIO\TEMP\" + operator + HHMMSS + ".TEM", the document build
// reads it.  Its 136-character key (the voucher, date and time, service
// unit, patient, class flag, description and code) merges lines of one item
// of one voucher, with summed quantity, value and VAT.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_fe_items {
// The key.
inline constexpr Field SUC = text(0, 2, "SUC");
inline constexpr Field CL = unsigned_digits(2, 1, 0, "CL");
inline constexpr Field NRO_COMP = unsigned_digits(3, 6, 0, "NRO_COMP");
inline constexpr Field FECHA = unsigned_digits(9, 8, 0, "FECHA");
inline constexpr Field HORA = text(17, 2, "HORA");
inline constexpr Field MINUTO = text(19, 2, "MINUTO");
inline constexpr Field UNID_SERV_LLAVE = text(21, 2, "UNSERV");
inline constexpr Field PACIENTE = text(23, 25, "PACIENTE");
inline constexpr Field ID_IMPRESO = text(48, 18, "ID_PACIENTE");
inline constexpr Field SERVICIO = unsigned_digits(66, 1, 0, "SERVICIO");
inline constexpr Field DESCRIPCION = text(67, 52, "DESCRIPCION");
inline constexpr Field CODIGO = text(119, 17, "CODIGO");
// The data.
inline constexpr Field LIBRE_136 = unsigned_digits(136, 10);
inline constexpr Field UNID_SERV = unsigned_digits(146, 2, 0, "UNID_SERV");
inline constexpr Field LIBRE_148 = text(148, 1);
inline constexpr Field CANTIDAD = signed_digits(149, 7, 2, "CANTIDAD");
inline constexpr Field VALOR = signed_digits(156, 14, 2, "VALOR");
inline constexpr Field COD_PACI = text(170, 15, "COD_PACI");
inline constexpr Field LIBRE_185 = text(185, 40);
inline constexpr Field MEDICO = unsigned_digits(225, 10, 0, "MEDICO");
inline constexpr Field COPAGO = unsigned_digits(235, 10, 0, "COPAGO");
inline constexpr Field TIPO_COPAGO = text(245, 1, "TIPO_COPAGO");
inline constexpr Field COD_PROD = text(246, 12, "COD_PROD");
inline constexpr Field EDAD = text(258, 4, "EDAD");
inline constexpr Field SEXO = text(262, 2, "SEXO");
inline constexpr Field ESPEC = text(264, 3, "ESPEC");
inline constexpr Field AUTORIZ_8 = text(267, 8, "AUTORIZ_8");
inline constexpr Field LIBRE_275 = text(275, 4);
inline constexpr Field IVA = signed_digits(279, 10, 0, "IVA");
inline constexpr Field COSTO = text(289, 2, "COSTO");
inline constexpr Field LIBRE_291 = text(291, 1);
inline constexpr Field LOTE = text(292, 15, "LOTE");
inline constexpr Field LIBRE_307 = unsigned_digits(307, 6);
inline constexpr Field NRO_AUTOR = text(313, 20, "NRO_AUTOR");
inline constexpr Field PORC_IVA = unsigned_digits(333, 2, 0, "PORC_IVA");
inline constexpr Field LIBRE_335 = unsigned_digits(335, 2);
inline constexpr Field ATC = text(337, 15, "ATC");
inline constexpr Field LIBRE_352 = signed_digits(352, 14, 2);
inline constexpr Field LIBRE_366 = signed_digits(366, 14, 2);
inline constexpr Field FACTURA = text(380, 7, "FACTURA");
// Laid over the fields above: the whole key, the voucher key, the voucher
// time, the patient's name and identification, and the parts of the
// description (the 30-character name, the group text, the concept and the
// alternative code).
inline constexpr Field LLAVE = text(0, 136, "LLAVE");
inline constexpr Field COMPROBANTE = text(0, 9);
inline constexpr Field HORA_MINUTO = text(17, 4);
inline constexpr Field PACIENTE_Y_ID = text(23, 43);
inline constexpr Field DESCRIPCION_30 = text(67, 30);
inline constexpr Field GRUPO_TEXTO = text(97, 6);
inline constexpr Field CONCEPTO = text(103, 4);
inline constexpr Field CODIGO_ALTERNO = text(107, 12);
}  // namespace temporal_fe_items

inline const Layout ARCHIVO_TEMPORAL_FE_ITEMS{
    "ARCHIVO-TEMPORAL-FE-ITEMS",
    Organization::Indexed,
    387,
    {key(temporal_fe_items::LLAVE)},
    {temporal_fe_items::SUC,        temporal_fe_items::CL,          temporal_fe_items::NRO_COMP,
     temporal_fe_items::FECHA,      temporal_fe_items::HORA,        temporal_fe_items::MINUTO,
     temporal_fe_items::UNID_SERV_LLAVE, temporal_fe_items::PACIENTE, temporal_fe_items::ID_IMPRESO,
     temporal_fe_items::SERVICIO,   temporal_fe_items::DESCRIPCION, temporal_fe_items::CODIGO,
     temporal_fe_items::LIBRE_136,  temporal_fe_items::UNID_SERV,   temporal_fe_items::LIBRE_148,
     temporal_fe_items::CANTIDAD,   temporal_fe_items::VALOR,       temporal_fe_items::COD_PACI,
     temporal_fe_items::LIBRE_185,  temporal_fe_items::MEDICO,      temporal_fe_items::COPAGO,
     temporal_fe_items::TIPO_COPAGO, temporal_fe_items::COD_PROD,   temporal_fe_items::EDAD,
     temporal_fe_items::SEXO,       temporal_fe_items::ESPEC,       temporal_fe_items::AUTORIZ_8,
     temporal_fe_items::LIBRE_275,  temporal_fe_items::IVA,         temporal_fe_items::COSTO,
     temporal_fe_items::LIBRE_291,  temporal_fe_items::LOTE,        temporal_fe_items::LIBRE_307,
     temporal_fe_items::NRO_AUTOR,  temporal_fe_items::PORC_IVA,    temporal_fe_items::LIBRE_335,
     temporal_fe_items::ATC,        temporal_fe_items::LIBRE_352,   temporal_fe_items::LIBRE_366,
     temporal_fe_items::FACTURA},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_fe_items::LLAVE, temporal_fe_items::COMPROBANTE, temporal_fe_items::HORA_MINUTO,
     temporal_fe_items::PACIENTE_Y_ID, temporal_fe_items::DESCRIPCION_30, temporal_fe_items::GRUPO_TEXTO,
     temporal_fe_items::CONCEPTO, temporal_fe_items::CODIGO_ALTERNO}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_FE_ITEMS);

}  // namespace ips::rec
