// ARCHIVO-TEMPORAL-TOTALES: the work file of the invoice totals per third
// party, one 1582-byte record per listed invoice, keyed by the first ten
// characters of the payer's name on the header, the third party and the
// invoice: the header's codes, names and dates, its sums (balance figure,
// value, paid before and in the period, the second-character G movements,
// the co-payment reversed, the accepted objections), the due date by credit
// days and copies of the header's value and movement tables.  The program
// calls it ARCHIVO-TEMPORAL.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_totales {
inline constexpr Field LLAVE = text(0, 27, "TMP-LLAVE");
inline constexpr Field NOMBRE_CORTO = text(0, 10, "TMP-NOMBRE-CORTO");
inline constexpr Field NIT = unsigned_digits(10, 10, 0, "TMP-NIT");
inline constexpr Field FACTURA = text(20, 7, "TMP-FACTURA");
inline constexpr Field CONVENIO = text(27, 2, "TMP-CONVENIO");
inline constexpr Field ESTADO = text(29, 1, "TMP-ESTADO");
inline constexpr Field NOMBRE = text(30, 40, "TMP-NOMBRE");
inline constexpr Field DETALLE = text(70, 40, "TMP-DETALLE");
inline constexpr Field FECHA_FACT = unsigned_digits(110, 8, 0, "TMP-FECHA-FACT");
inline constexpr Field FECHA_PRES = unsigned_digits(118, 8, 0, "TMP-FECHA-PRES");
inline constexpr Field GLOSA = unsigned_digits(126, 9, 0, "TMP-GLOSA");
inline constexpr Field SALDO = signed_digits(135, 13, 2, "TMP-SALDO");
inline constexpr Field VALOR = signed_digits(148, 13, 2, "TMP-VALOR");
inline constexpr Field ABONO_ANT = signed_digits(161, 13, 2, "TMP-ABONO-ANT");
inline constexpr Field ABONO_PER = signed_digits(174, 13, 2, "TMP-ABONO-PER");
inline constexpr Field SEGUNDA_G = signed_digits(187, 13, 2, "TMP-SEGUNDA-G");
inline constexpr Field COPAGO = signed_digits(200, 13, 2, "TMP-COPAGO");
inline constexpr Field GLOSA_ACEP = signed_digits(213, 13, 2, "TMP-GLOSA-ACEP");
inline constexpr Field VENCE = unsigned_digits(226, 8, 0, "TMP-VENCE");
inline constexpr Field TABLA_FACT = text(234, 400, "TMP-TABLA-FACT");
inline constexpr Field TABLA_ABON = text(634, 948, "TMP-TABLA-ABON");
// Payment entry n (1 to 28) of the copied movement table: date, lot code,
// reference and amount.
constexpr uint32_t abono_at(int n) { return 634 + 33 * static_cast<uint32_t>(n - 1); }
constexpr Field FECHA_ABON(int n) { return text(abono_at(n), 8, "TMP-FECHA-ABON"); }
constexpr Field LOTE_ABON(int n) { return text(abono_at(n) + 8, 2, "TMP-LOTE-ABON"); }
constexpr Field REFER_ABON(int n) { return text(abono_at(n) + 11, 5, "TMP-REFER-ABON"); }
constexpr Field VLR_ABON(int n) { return signed_digits(abono_at(n) + 19, 14, 2, "TMP-VLR-ABON"); }
}  // namespace temporal_totales

inline const Layout ARCHIVO_TEMPORAL_TOTALES{
    "ARCHIVO-TEMPORAL-TOTALES",
    Organization::Indexed,
    1582,
    {key(temporal_totales::LLAVE)},
    {temporal_totales::NOMBRE_CORTO, temporal_totales::NIT, temporal_totales::FACTURA, temporal_totales::CONVENIO,
     temporal_totales::ESTADO, temporal_totales::NOMBRE, temporal_totales::DETALLE, temporal_totales::FECHA_FACT,
     temporal_totales::FECHA_PRES, temporal_totales::GLOSA, temporal_totales::SALDO, temporal_totales::VALOR,
     temporal_totales::ABONO_ANT, temporal_totales::ABONO_PER, temporal_totales::SEGUNDA_G, temporal_totales::COPAGO,
     temporal_totales::GLOSA_ACEP, temporal_totales::VENCE, temporal_totales::TABLA_FACT, temporal_totales::TABLA_ABON},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_totales::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_TOTALES);

}  // namespace ips::rec
