// ARCHIVO-TEMPORAL-POR-ACTIVIDAD: the work file of the receivables aging by
// activity of the invoices filed in a range, one 120-byte record per invoice
// kept, as it stood at the cut-off date.  The program calls it
// ARCHIVO-TEMPORAL.  The key (activity code, customer name, invoice key,
// customer) lists the invoices by activity and customer name.  The amounts
// are whole pesos with their stored signs.
// Laid out like the other agings' work files but at offsets and widths of its own: each file is its program's.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_por_actividad {
inline constexpr Field TMP_ACTIVITY = unsigned_digits(0, 2, 0, "TMP-ACTIVITY");
inline constexpr Field TMP_CUSTOMER_NAME = text(2, 40, "TMP-CUSTOMER-NAME");
inline constexpr Field TMP_INVOICE_KEY = text(42, 7, "TMP-INVOICE-KEY");
inline constexpr Field TMP_CUSTOMER = unsigned_digits(49, 10, 0, "TMP-CUSTOMER");
inline constexpr Field TMP_INVOICE_DATE = unsigned_digits(59, 8, 0, "TMP-INVOICE-DATE");
inline constexpr Field TMP_FILING_DATE = unsigned_digits(67, 8, 0, "TMP-FILING-DATE");
inline constexpr Field TMP_AGE_DAYS = signed_digits(75, 7, 0, "TMP-AGE-DAYS");
inline constexpr Field TMP_GROSS = signed_digits(82, 9, 0, "TMP-GROSS");
inline constexpr Field TMP_PAYMENTS = signed_digits(91, 9, 0, "TMP-PAYMENTS");
inline constexpr Field TMP_NOTES = signed_digits(100, 9, 0, "TMP-NOTES");
inline constexpr Field TMP_COPAYMENTS = signed_digits(109, 9, 0, "TMP-COPAYMENTS");
inline constexpr Field TMP_GROUP = unsigned_digits(118, 2, 0, "TMP-GROUP");
// The key, and the month of the filing date (00: not filed).
inline constexpr Field LLAVE = text(0, 59, "TMP-KEY");
inline constexpr Field TMP_FILING_MONTH = unsigned_digits(71, 2, 0, "TMP-FILING-MONTH");
}  // namespace temporal_por_actividad

inline const Layout ARCHIVO_TEMPORAL_POR_ACTIVIDAD{
    "ARCHIVO-TEMPORAL-POR-ACTIVIDAD",
    Organization::Indexed,
    120,
    {key(temporal_por_actividad::LLAVE)},
    {temporal_por_actividad::TMP_ACTIVITY, temporal_por_actividad::TMP_CUSTOMER_NAME,
     temporal_por_actividad::TMP_INVOICE_KEY, temporal_por_actividad::TMP_CUSTOMER,
     temporal_por_actividad::TMP_INVOICE_DATE, temporal_por_actividad::TMP_FILING_DATE,
     temporal_por_actividad::TMP_AGE_DAYS, temporal_por_actividad::TMP_GROSS, temporal_por_actividad::TMP_PAYMENTS,
     temporal_por_actividad::TMP_NOTES, temporal_por_actividad::TMP_COPAYMENTS, temporal_por_actividad::TMP_GROUP},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_por_actividad::LLAVE, temporal_por_actividad::TMP_FILING_MONTH}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_POR_ACTIVIDAD);

}  // namespace ips::rec
