// ARCHIVO-TEMPORAL-DESGLOSE: the work file of the invoice value breakdown,
// one 189-byte record per invoice, per payer, per payer and invoice, or one
// for the whole selection.  The program calls it ARCHIVO-TEMPORAL.  Its
// 17-character key is the group (the payer's NIT when grouped by payer,
// else blanks) and the invoice key (a blank and six zeros when the values
// of several invoices are summed).  The nine service columns, the
// receivable value and the reserved field hold whole pesos, nine signed
// digits.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_desglose {
inline constexpr Field GRUPO = text(0, 10, "GRUPO-TMP");
inline constexpr Field FACTURA = text(10, 7, "FACT-TMP");
inline constexpr Field NIT = unsigned_digits(17, 10, 0, "NIT-TMP");
inline constexpr Field ENTIDAD = text(27, 40, "ENTIDAD-TMP");
inline constexpr Field FECHA_ING = unsigned_digits(67, 8, 0, "FECHA-ING-TMP");
inline constexpr Field FECHA_RET = unsigned_digits(75, 8, 0, "FECHA-RET-TMP");
inline constexpr Field FACT_CAPIT = text(83, 7, "FACT-CAPIT-TMP");
// The nine service columns, in the order of the answer: drugs, surgery,
// laboratory, imaging, stays, transfers, others, consultations, prevention.
inline constexpr int kColumns = 9;
constexpr Field COLUMNA(int n) { return signed_digits(90 + 9 * static_cast<uint32_t>(n - 1), 9, 0, "VLR-TMP"); }
inline constexpr Field CARTERA = signed_digits(171, 9, 0, "VLR-CARTERA-TMP");
inline constexpr Field RESERVADO = signed_digits(180, 9, 0, "VLR-RESERVA-TMP");
inline constexpr Field LLAVE = text(0, 17, "LLAVE-TMP");
}  // namespace temporal_desglose

inline const Layout ARCHIVO_TEMPORAL_DESGLOSE{
    "ARCHIVO-TEMPORAL-DESGLOSE",
    Organization::Indexed,
    189,
    {key(temporal_desglose::LLAVE)},
    {temporal_desglose::GRUPO, temporal_desglose::FACTURA, temporal_desglose::NIT, temporal_desglose::ENTIDAD,
     temporal_desglose::FECHA_ING, temporal_desglose::FECHA_RET, temporal_desglose::FACT_CAPIT,
     temporal_desglose::COLUMNA(1), temporal_desglose::COLUMNA(2), temporal_desglose::COLUMNA(3),
     temporal_desglose::COLUMNA(4), temporal_desglose::COLUMNA(5), temporal_desglose::COLUMNA(6),
     temporal_desglose::COLUMNA(7), temporal_desglose::COLUMNA(8), temporal_desglose::COLUMNA(9),
     temporal_desglose::CARTERA, temporal_desglose::RESERVADO},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_desglose::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_DESGLOSE);

}  // namespace ips::rec
