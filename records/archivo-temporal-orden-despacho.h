// ARCHIVO-TEMPORAL of the dispensing order report (registered as
// ARCHIVO-TEMPORAL-ORDEN-DESPACHO): one 202-byte record per discharge order,
// third party, article (or group), voucher class or prefix and voucher or
// invoice number, as the report groups them, with the description, the
// count or dispensed quantity, the value in five payment columns (E, C, P,
// A, T), the patient and the operator of the voucher that made it.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_orden_despacho {
inline constexpr Field LLAVE = text(0, 45, "LLAVE-ORDEN");
inline constexpr Field ORDEN_SALID = text(0, 10, "ORDEN_SALID");
inline constexpr Field CLIENTE = unsigned_digits(10, 10, 0, "CLIENTE");
inline constexpr Field ARTICULO = text(20, 18, "ARTICULO");
inline constexpr Field CLASE = text(38, 1, "CLASE");
inline constexpr Field NRO_COMPROBANTE = unsigned_digits(39, 6, 0, "NRO_COMPROBANTE");
inline constexpr Field DESCRIPCION = text(45, 30, "DESCRIPCION");
inline constexpr Field CUENTA = text(75, 7, "CUENTA");
inline constexpr Field CANTIDAD = signed_digits(82, 6, 0, "CANTIDAD");
inline constexpr Field VALOR_CONT = signed_digits(88, 14, 2, "VALOR_CONT");
inline constexpr Field VALOR_CRED = signed_digits(102, 14, 2, "VALOR_CRED");
inline constexpr Field VALOR_HOSP = signed_digits(116, 14, 2, "VALOR_HOSP");
inline constexpr Field VALOR_AMBU = signed_digits(130, 14, 2, "VALOR_AMBU");
inline constexpr Field VALOR_TRAN = signed_digits(144, 14, 2, "VALOR_TRAN");
inline constexpr Field ID_PACIENTE = text(158, 15, "ID_PACIENTE");
inline constexpr Field DESCRIPCION_PACIENTE = text(173, 25, "DESCRIPCION_PACIENTE");
inline constexpr Field OPERADOR = text(198, 4, "OPERADOR");
}  // namespace temporal_orden_despacho

inline const Layout ARCHIVO_TEMPORAL_ORDEN_DESPACHO{
    "ARCHIVO-TEMPORAL-ORDEN-DESPACHO",
    Organization::Indexed,
    202,
    {key(temporal_orden_despacho::LLAVE)},
    {temporal_orden_despacho::ORDEN_SALID, temporal_orden_despacho::CLIENTE, temporal_orden_despacho::ARTICULO,
     temporal_orden_despacho::CLASE, temporal_orden_despacho::NRO_COMPROBANTE, temporal_orden_despacho::DESCRIPCION,
     temporal_orden_despacho::CUENTA, temporal_orden_despacho::CANTIDAD, temporal_orden_despacho::VALOR_CONT,
     temporal_orden_despacho::VALOR_CRED, temporal_orden_despacho::VALOR_HOSP, temporal_orden_despacho::VALOR_AMBU,
     temporal_orden_despacho::VALOR_TRAN, temporal_orden_despacho::ID_PACIENTE,
     temporal_orden_despacho::DESCRIPCION_PACIENTE, temporal_orden_despacho::OPERADOR},
    "C:\\ZELTRIO\\TEMP\\TEMPORAL.TMP",
    {temporal_orden_despacho::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_ORDEN_DESPACHO);

}  // namespace ips::rec
