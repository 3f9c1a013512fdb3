// ARCHIVO-TEMPORAL-FE: the e-invoice work file, one item line of an invoice's
// electronic document per 416-byte record.  The programs call it
// ARCHIVO-TEMPORAL; it is registered under a name of its own because the
// detailed print's work record already holds that name.  The data
// preparation writes it under "C:\ZELTRIO\TEMP\" + operator + HHMMSS + ".TEM"
// and the document build reads it in key order.  Its 156-character key (the
// voucher, the date, the patient, the service flag, the description area and
// the item code) merges lines of one key with summed quantity, value and VAT.
// 371, 388 and 402 are not set by the writer (zeros in a new record).
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_fe {
// The key.
inline constexpr Field SUC = text(0, 2, "SUC");
inline constexpr Field CL = unsigned_digits(2, 1, 0, "CL");
inline constexpr Field NRO_COMP = unsigned_digits(3, 6, 0, "NRO_COMP");
inline constexpr Field FECHA = unsigned_digits(9, 8, 0, "FECHA");
inline constexpr Field PACIENTE = text(17, 54, "PACIENTE");
inline constexpr Field ID_PACIENTE = text(71, 15, "ID_PACIENTE");
inline constexpr Field SERVICIO = unsigned_digits(86, 1, 0, "SERVICIO");
inline constexpr Field DESCRIPCION = text(87, 31, "DESCRIPCION");
inline constexpr Field GR = text(118, 2, "GR");
inline constexpr Field GRUPO = text(120, 3, "GRUPO");
inline constexpr Field CONCEPTO = text(123, 4, "CONCEPTO");
inline constexpr Field SOAT_1 = text(127, 3, "SOAT_1");
inline constexpr Field SOAT_2 = text(130, 4, "SOAT_2");
inline constexpr Field BLANCOS = text(134, 5);
inline constexpr Field CODIGO = text(139, 17, "CODIGO");
// The data.
inline constexpr Field NIT = unsigned_digits(156, 10, 0, "NIT");
inline constexpr Field UNID_SERV = unsigned_digits(166, 2, 0, "UNID_SERV");
inline constexpr Field DV = unsigned_digits(168, 1, 0, "DV");
inline constexpr Field CANTIDAD = signed_digits(169, 14, 2, "CANTIDAD");
inline constexpr Field VALOR = signed_digits(183, 14, 2, "VALOR");
inline constexpr Field TIPO_ID = text(197, 3, "TIPO_ID");
inline constexpr Field COD_PACI = text(200, 15, "COD_PACI");
inline constexpr Field NOMBRE = text(215, 40, "NOMBRE");
inline constexpr Field MEDICO = unsigned_digits(255, 10, 0, "MEDICO");
inline constexpr Field COPAGO = unsigned_digits(265, 10, 0, "COPAGO");
inline constexpr Field TIPO_COPAGO = text(275, 1, "TIPO_COPAGO");
inline constexpr Field COD_PROD = text(276, 12, "COD_PROD");
inline constexpr Field EDAD = text(288, 4, "EDAD");
inline constexpr Field SEXO = text(292, 2, "SEXO");
inline constexpr Field ESPEC = text(294, 3, "ESPEC");
inline constexpr Field AUTORIZ_8 = text(297, 8, "AUTORIZ_8");
inline constexpr Field DIAGNOSTICO = text(305, 4, "DIAGNOSTICO");
inline constexpr Field IVA = signed_digits(309, 14, 2, "IVA");
inline constexpr Field COSTO = text(323, 2, "COSTO");
inline constexpr Field RED_EXTERNA = text(325, 1, "RED_EXTERNA");
inline constexpr Field CUM = text(326, 15, "CUM");
inline constexpr Field FECHA_INGRESO = unsigned_digits(341, 8, 0, "FECHA_INGRESO");
inline constexpr Field NRO_AUTOR = text(349, 20, "NRO_AUTOR");
inline constexpr Field PORC_IVA = unsigned_digits(369, 2, 0, "PORC_IVA");
inline constexpr Field LIBRE_371 = unsigned_digits(371, 2, 0);
inline constexpr Field ATC = text(373, 15, "ATC");
inline constexpr Field LIBRE_388 = signed_digits(388, 14, 0);
inline constexpr Field LIBRE_402 = signed_digits(402, 14, 0);
// The whole key, and the description area of a medicine item (its article's
// 40-character name runs from 87 on).
inline constexpr Field LLAVE = text(0, 156, "LLAVE");
inline constexpr Field NOMBRE_ARTICULO = text(87, 40);
// As the document build reads them: the patient's name with the
// identification, the item's 52-character description, its short code
// (the SOAT code's seven characters) and the product code of a medicine.
inline constexpr Field PACIENTE_Y_ID = text(17, 69);
inline constexpr Field DESCRIPCION_ITEM = text(87, 52);
inline constexpr Field CODIGO_CORTO = text(127, 7);
inline constexpr Field CODIGO_MEDICAMENTO = text(141, 15);
}  // namespace temporal_fe

inline const Layout ARCHIVO_TEMPORAL_FE{
    "ARCHIVO-TEMPORAL-FE",
    Organization::Indexed,
    416,
    {key(temporal_fe::LLAVE)},
    {temporal_fe::SUC,         temporal_fe::CL,          temporal_fe::NRO_COMP,    temporal_fe::FECHA,
     temporal_fe::PACIENTE,    temporal_fe::ID_PACIENTE, temporal_fe::SERVICIO,    temporal_fe::DESCRIPCION,
     temporal_fe::GR,          temporal_fe::GRUPO,       temporal_fe::CONCEPTO,    temporal_fe::SOAT_1,
     temporal_fe::SOAT_2,      temporal_fe::BLANCOS,     temporal_fe::CODIGO,      temporal_fe::NIT,
     temporal_fe::UNID_SERV,   temporal_fe::DV,          temporal_fe::CANTIDAD,    temporal_fe::VALOR,
     temporal_fe::TIPO_ID,     temporal_fe::COD_PACI,    temporal_fe::NOMBRE,      temporal_fe::MEDICO,
     temporal_fe::COPAGO,      temporal_fe::TIPO_COPAGO, temporal_fe::COD_PROD,    temporal_fe::EDAD,
     temporal_fe::SEXO,        temporal_fe::ESPEC,       temporal_fe::AUTORIZ_8,   temporal_fe::DIAGNOSTICO,
     temporal_fe::IVA,         temporal_fe::COSTO,       temporal_fe::RED_EXTERNA, temporal_fe::CUM,
     temporal_fe::FECHA_INGRESO, temporal_fe::NRO_AUTOR, temporal_fe::PORC_IVA,    temporal_fe::LIBRE_371,
     temporal_fe::ATC,         temporal_fe::LIBRE_388,   temporal_fe::LIBRE_402},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_fe::LLAVE, temporal_fe::NOMBRE_ARTICULO, temporal_fe::PACIENTE_Y_ID, temporal_fe::DESCRIPCION_ITEM,
     temporal_fe::CODIGO_CORTO, temporal_fe::CODIGO_MEDICAMENTO}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_FE);

}  // namespace ips::rec
