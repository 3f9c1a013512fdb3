// ARCHIVO-TEMPORAL: one print line of the detailed invoice print, 560 bytes.
// Its 161-character key sorts the lines (order group, patient, date, order
// digit, voucher, concept, line code) and merges lines of one key into one
// with summed quantity and value.  A new line is INITIALIZE (blanks, zeros,
// plus zeros); 328, 349 to 374, 379, 395 to 400, 421 to 424 and 440 to the
// end are reserved.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal {
// The key.
inline constexpr Field ORDEN_SUC = text(0, 2, "ORDEN_SUC");
inline constexpr Field PACIENTE = text(2, 54, "DETALLE");         // name, or a text for the patient
inline constexpr Field ID_PACIENTE = text(56, 18, "DETALLE_ID");  // identification as printed
inline constexpr Field FECHA = unsigned_digits(74, 8, 0, "FECHA");
inline constexpr Field ORDEN = unsigned_digits(82, 1, 0, "ORDEN");
inline constexpr Field SUC = text(83, 2, "SUC");
inline constexpr Field CL = unsigned_digits(85, 1, 0, "CL");
inline constexpr Field NRO_COMP = unsigned_digits(86, 6, 0, "NRO_COMP");
inline constexpr Field CONCEPTO = text(92, 52, "CONCEPTO");
inline constexpr Field CUPS = text(144, 17, "CUPS");
// The data.
inline constexpr Field NIT = unsigned_digits(161, 10, 0, "NIT");
inline constexpr Field UNID_SERV = unsigned_digits(171, 2, 0, "UNID_SERV");
inline constexpr Field DV = text(173, 1, "DV");
inline constexpr Field CANTIDAD = signed_digits(174, 14, 2, "CANTIDAD");
inline constexpr Field VALOR = signed_digits(188, 14, 2, "VALOR");
inline constexpr Field COD_PACI = text(202, 15, "COD_PACI");
inline constexpr Field NOMBRE = text(217, 40, "NOMBRE");
inline constexpr Field MEDICO = unsigned_digits(257, 10, 0, "MEDICO");
inline constexpr Field NOM_MEDICO = text(267, 50, "NOM_MEDICO");
inline constexpr Field COPAGO = unsigned_digits(317, 10, 0, "COPAGO");
inline constexpr Field TIPO_COPAGO = text(327, 1, "TIPO_COPAGO");
inline constexpr Field EDAD = text(340, 4, "EDAD");
inline constexpr Field SEXO = text(344, 2, "SEXO");
inline constexpr Field ESPEC = text(346, 3, "ESPEC");
inline constexpr Field COSTO = text(375, 4, "COSTO");
inline constexpr Field CUM = text(380, 15, "CUM");
inline constexpr Field NRO_AUTOR = text(401, 20, "NRO_AUTOR");
inline constexpr Field REFER = text(425, 15, "REFER");
// The parts of the concept area.
inline constexpr Field DESCRIPCION = text(92, 31);
inline constexpr Field GR = text(123, 2);
inline constexpr Field GRUPO = text(125, 2);
inline constexpr Field CONCEPTO_PALABRA = text(128, 4);
inline constexpr Field CONCEPTO_CODIGO = text(132, 11);
inline constexpr Field LLAVE = text(0, 161, "LLAVE");
// The reserved stretches a new line holds as blanks and zeros.
inline constexpr Field RESERVADO_328 = text(328, 12);
inline constexpr Field RESERVADO_349 = text(349, 12);
inline constexpr Field RESERVADO_361 = signed_digits(361, 14, 2);
inline constexpr Field RESERVADO_379 = text(379, 1);
inline constexpr Field RESERVADO_395 = unsigned_digits(395, 6, 0);
inline constexpr Field RESERVADO_421 = unsigned_digits(421, 4, 0);
inline constexpr Field RESERVADO_440 = text(440, 120);
}  // namespace temporal

inline const Layout ARCHIVO_TEMPORAL{
    "ARCHIVO-TEMPORAL",
    Organization::Indexed,
    560,
    {key(temporal::LLAVE)},
    {temporal::ORDEN_SUC, temporal::PACIENTE, temporal::ID_PACIENTE, temporal::FECHA, temporal::ORDEN, temporal::SUC,
     temporal::CL, temporal::NRO_COMP, temporal::CONCEPTO, temporal::CUPS, temporal::NIT, temporal::UNID_SERV,
     temporal::DV, temporal::CANTIDAD, temporal::VALOR, temporal::COD_PACI, temporal::NOMBRE, temporal::MEDICO,
     temporal::NOM_MEDICO, temporal::COPAGO, temporal::TIPO_COPAGO, temporal::RESERVADO_328, temporal::EDAD,
     temporal::SEXO, temporal::ESPEC, temporal::RESERVADO_349, temporal::RESERVADO_361, temporal::COSTO,
     temporal::RESERVADO_379, temporal::CUM, temporal::RESERVADO_395, temporal::NRO_AUTOR, temporal::RESERVADO_421,
     temporal::REFER, temporal::RESERVADO_440},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal::LLAVE, temporal::DESCRIPCION, temporal::GR, temporal::GRUPO, temporal::CONCEPTO_PALABRA,
     temporal::CONCEPTO_CODIGO}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL);

}  // namespace ips::rec
