// ARCHIVO-TEMPORAL-DIFERENCIAS: the work file of the invoice totals report,
// one 108-byte record per selected invoice: the header's data, the sum of
// its vouchers and its gross value from the value table, both in whole
// pesos.  The program calls it ARCHIVO-TEMPORAL.  The 17-character key is the
// group (the payer's NIT when grouped by payer, else blanks) and the
// invoice key.
#pragma once
#include "records/archivo-temporal-desglose.h"
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_diferencias {
// The header's data and the key lie as in the value breakdown's work record.
using temporal_desglose::GRUPO, temporal_desglose::FACTURA, temporal_desglose::NIT,
      temporal_desglose::ENTIDAD, temporal_desglose::FECHA_ING, temporal_desglose::FECHA_RET,
      temporal_desglose::FACT_CAPIT;
inline constexpr Field COMPROBANTES = signed_digits(90, 9, 0, "VLR-COMP-TMP");
inline constexpr Field BRUTO = signed_digits(99, 9, 0, "VLR-BRUTO-TMP");
using temporal_desglose::LLAVE;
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
