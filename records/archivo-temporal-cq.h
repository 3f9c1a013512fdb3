// ARCHIVO-TEMPORAL-CQ: the work file of the surgical-concepts invoice print,
// one accumulated billing concept per 170-byte record.  The programs call
// it ARCHIVO-TEMPORAL; it is registered under a name of its own because the
// detailed print's work record already holds that name.  Its 71-character
// key (the surgery's order digit, the patient, the concept and, for the
// concepts listed line by line, the line code) groups the concept amounts,
// and the answer lists the records in key order.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_cq {
// The key.
inline constexpr Field ORDEN = text(0, 1, "ORDEN");
inline constexpr Field PACIENTE = text(1, 50, "PACIENTE");
inline constexpr Field CONCEPTO = text(51, 2, "CONCEPTO");
inline constexpr Field CODIGO_LINEA = text(53, 17, "CODIGO-LINEA");
inline constexpr Field RELLENO = text(70, 1);
inline constexpr Field LLAVE = text(0, 71, "LLAVE");
// The data.
inline constexpr Field DESCRIPCION = text(71, 30, "DESCRIPCION");
inline constexpr Field EQUIVALENCIA = text(101, 10, "EQUIVALENCIA");
inline constexpr Field FECHA = text(111, 8, "FECHA");
inline constexpr Field PROCEDIMIENTO = text(119, 12, "PROCEDIMIENTO");
inline constexpr Field ID_PACIENTE = text(131, 15, "ID-PACIENTE");
inline constexpr Field VALOR = signed_digits(146, 14, 2, "VALOR");
inline constexpr Field COPAGO = unsigned_digits(160, 10, 0, "COPAGO");
}  // namespace temporal_cq

inline const Layout ARCHIVO_TEMPORAL_CQ{
    "ARCHIVO-TEMPORAL-CQ",
    Organization::Indexed,
    170,
    {key(temporal_cq::LLAVE)},
    {temporal_cq::ORDEN, temporal_cq::PACIENTE, temporal_cq::CONCEPTO, temporal_cq::CODIGO_LINEA,
     temporal_cq::RELLENO, temporal_cq::DESCRIPCION, temporal_cq::EQUIVALENCIA, temporal_cq::FECHA,
     temporal_cq::PROCEDIMIENTO, temporal_cq::ID_PACIENTE, temporal_cq::VALOR, temporal_cq::COPAGO},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_cq::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_CQ);

}  // namespace ips::rec
