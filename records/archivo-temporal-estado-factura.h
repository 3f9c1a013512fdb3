// ARCHIVO-TEMPORAL of the invoice-state report (registered as
// ARCHIVO-TEMPORAL-ESTADO-FACTURA): one 96-byte record per invoice, keyed by
// its prefix letter and number, with the third party, the journal's
// accounting value, the billing value of the period, the state digit, the
// last voucher that touched it, the invoice class and the entry and exit
// dates.  Its name is the one the front end posts.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_estado_factura {
inline constexpr Field LLAVE = text(0, 7, "LLAVE-ESTADO");
inline constexpr Field PREFIJO = text(0, 1, "PREFIJO-ESTADO");
inline constexpr Field NUMERO = unsigned_digits(1, 6, 0, "NUMERO-ESTADO");
inline constexpr Field NIT = unsigned_digits(7, 10, 0, "NIT-ESTADO");
inline constexpr Field VALOR_CONTABLE = signed_digits(17, 13, 2, "VALOR-CONTABLE");
inline constexpr Field VALOR_FACTURADO = signed_digits(30, 13, 2, "VALOR-FACTURADO");
inline constexpr Field CEROS = unsigned_digits(43, 6, 0, "CEROS-ESTADO");
inline constexpr Field ESTADO = unsigned_digits(49, 1, 0, "DIGITO-ESTADO");
inline constexpr Field SUC = text(50, 2, "SUC-ESTADO");
inline constexpr Field CL = unsigned_digits(52, 1, 0, "CL-ESTADO");
inline constexpr Field NRO = unsigned_digits(53, 6, 0, "NRO-ESTADO");
inline constexpr Field SECUENCIA = text(59, 9, "SECUENCIA-ESTADO");
inline constexpr Field CLASE = text(68, 12, "CLASE-ESTADO");
inline constexpr Field FECHA_INGRESO = text(80, 8, "FECHA-INGRESO-ESTADO");
inline constexpr Field FECHA_RETIRO = text(88, 8, "FECHA-RETIRO-ESTADO");
inline constexpr Field COMPROBANTE = text(50, 9, "COMPROBANTE-ESTADO");
}  // namespace temporal_estado_factura

inline const Layout ARCHIVO_TEMPORAL_ESTADO_FACTURA{
    "ARCHIVO-TEMPORAL-ESTADO-FACTURA", Organization::Indexed, 96,
    {key(temporal_estado_factura::LLAVE)},
    {temporal_estado_factura::PREFIJO, temporal_estado_factura::NUMERO, temporal_estado_factura::NIT,
     temporal_estado_factura::VALOR_CONTABLE, temporal_estado_factura::VALOR_FACTURADO, temporal_estado_factura::CEROS,
     temporal_estado_factura::ESTADO, temporal_estado_factura::SUC, temporal_estado_factura::CL,
     temporal_estado_factura::NRO, temporal_estado_factura::SECUENCIA, temporal_estado_factura::CLASE,
     temporal_estado_factura::FECHA_INGRESO, temporal_estado_factura::FECHA_RETIRO},
    "C:\\ZELTRIO\\TEMP\\TEMPORAL.DAT",
    {temporal_estado_factura::LLAVE, temporal_estado_factura::COMPROBANTE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_ESTADO_FACTURA);

}  // namespace ips::rec
