// ARCHIVO-TEMPORAL-DIFERENCIAS: the work file of the invoice totals report,
// one 108-byte record per selected invoice: the header's data, the sum of
// its vouchers and its gross value from the value table, both in whole
// pesos.  The program calls it ARCHIVO-TEMPORAL.  The 17-character key is the
// group (the payer's NIT when grouped by payer, else blanks) and the
// invoice key.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_diferencias {
inline constexpr Field GRUPO = text(0, 10, "GRUPO-TMP");
inline constexpr Field FACTURA = text(10, 7, "FACT-TMP");
inline constexpr Field NIT = unsigned_digits(17, 10, 0, "NIT-TMP");
inline constexpr Field ENTIDAD = text(27, 40, "ENTIDAD-TMP");
inline constexpr Field FECHA_ING = unsigned_digits(67, 8, 0, "FECHA-ING-TMP");
inline constexpr Field FECHA_RET = unsigned_digits(75, 8, 0, "FECHA-RET-TMP");
inline constexpr Field FACT_CAPIT = text(83, 7, "FACT-CAPIT-TMP");
inline constexpr Field COMPROBANTES = signed_digits(90, 9, 0, "VLR-COMP-TMP");
inline constexpr Field BRUTO = signed_digits(99, 9, 0, "VLR-BRUTO-TMP");
inline constexpr Field LLAVE = text(0, 17, "LLAVE-TMP");
}  // namespace temporal_diferencias

inline const Layout ARCHIVO_TEMPORAL_DIFERENCIAS{
    "ARCHIVO-TEMPORAL-DIFERENCIAS",
    Organization::Indexed,
    108,
    {key(temporal_diferencias::LLAVE)},
    {temporal_diferencias::GRUPO, temporal_diferencias::FACTURA, temporal_diferencias::NIT,
     temporal_diferencias::ENTIDAD, temporal_diferencias::FECHA_ING, temporal_diferencias::FECHA_RET,
     temporal_diferencias::FACT_CAPIT, temporal_diferencias::COMPROBANTES, temporal_diferencias::BRUTO},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_diferencias::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_DIFERENCIAS);

}  // namespace ips::rec
