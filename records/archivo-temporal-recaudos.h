// ARCHIVO-TEMPORAL-RECAUDOS: the work file of the collections by activity,
// one 128-byte record per collection entry of the period's journal, keyed by
// the third party's activity code, the third party, the voucher (lot and
// number) and the invoice: the third party's name, the collection and
// invoice dates and the collected value in one of four columns (co-payments,
// invoices of the current year, of the previous year, of older years).  The
// program calls it ARCHIVO-TEMPORAL.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_recaudos {
inline constexpr Field LLAVE = text(0, 30, "TMP-LLAVE");
inline constexpr Field ACTIVIDAD = unsigned_digits(0, 2, 0, "TMP-ACTIVIDAD");
inline constexpr Field NIT = unsigned_digits(2, 10, 0, "TMP-NIT");
inline constexpr Field LOTE = text(12, 2, "TMP-LOTE");
inline constexpr Field COMPROBANTE = text(14, 9, "TMP-COMPROBANTE");
inline constexpr Field FACTURA = text(23, 7, "TMP-FACTURA");
inline constexpr Field PREFIJO = text(23, 1, "TMP-PREFIJO");
inline constexpr Field NRO_FACTURA = text(24, 6, "TMP-NRO-FACTURA");
inline constexpr Field NOMBRE = text(30, 30, "TMP-NOMBRE");
inline constexpr Field FECHA_RECAUDO = unsigned_digits(60, 8, 0, "TMP-FECHA-RECAUDO");
inline constexpr Field FECHA_FACTURA = unsigned_digits(68, 8, 0, "TMP-FECHA-FACTURA");
inline constexpr Field COPAGOS = signed_digits(76, 13, 2, "TMP-COPAGOS");
inline constexpr Field ACTUAL = signed_digits(89, 13, 2, "TMP-ACTUAL");
inline constexpr Field ANTERIOR = signed_digits(102, 13, 2, "TMP-ANTERIOR");
inline constexpr Field RECUPERADO = signed_digits(115, 13, 2, "TMP-RECUPERADO");
}  // namespace temporal_recaudos

inline const Layout ARCHIVO_TEMPORAL_RECAUDOS{
    "ARCHIVO-TEMPORAL-RECAUDOS",
    Organization::Indexed,
    128,
    {key(temporal_recaudos::LLAVE)},
    {temporal_recaudos::ACTIVIDAD, temporal_recaudos::NIT, temporal_recaudos::LOTE, temporal_recaudos::COMPROBANTE,
     temporal_recaudos::PREFIJO, temporal_recaudos::NRO_FACTURA, temporal_recaudos::NOMBRE,
     temporal_recaudos::FECHA_RECAUDO, temporal_recaudos::FECHA_FACTURA, temporal_recaudos::COPAGOS,
     temporal_recaudos::ACTUAL, temporal_recaudos::ANTERIOR, temporal_recaudos::RECUPERADO},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_recaudos::LLAVE, temporal_recaudos::FACTURA}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_RECAUDOS);

}  // namespace ips::rec
