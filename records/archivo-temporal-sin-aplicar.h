// ARCHIVO-TEMPORAL-SIN-APLICAR: the work file of the receivables aging with
// its payments split by year, one 148-byte record per invoice kept, as it
// stood at the cut-off date.  The program calls it ARCHIVO-TEMPORAL.  The key
// (activity code, customer name, invoice key, customer, activity class) lists
// the invoices by activity and customer name.  The amounts are whole pesos
// with their stored signs; the own-reference value and the activity class are
// written but read by no later step.
// Laid out like the other agings' work files but at offsets and widths of its own: each file is its program's.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_sin_aplicar {
inline constexpr Field TMP_ACTIVITY = unsigned_digits(0, 2, 0, "TMP-ACTIVITY");
inline constexpr Field TMP_CUSTOMER_NAME = text(2, 40, "TMP-CUSTOMER-NAME");
inline constexpr Field TMP_INVOICE_KEY = text(42, 7, "TMP-INVOICE-KEY");
inline constexpr Field TMP_CUSTOMER = unsigned_digits(49, 10, 0, "TMP-CUSTOMER");
inline constexpr Field TMP_ACTIVITY_CLASS = text(59, 1, "TMP-ACTIVITY-CLASS");
inline constexpr Field TMP_INVOICE_DATE = unsigned_digits(60, 8, 0, "TMP-INVOICE-DATE");
inline constexpr Field TMP_FILING_DATE = unsigned_digits(68, 8, 0, "TMP-FILING-DATE");
inline constexpr Field TMP_AGE_DAYS = signed_digits(76, 7, 0, "TMP-AGE-DAYS");
inline constexpr Field TMP_GROSS = signed_digits(83, 9, 0, "TMP-GROSS");
inline constexpr Field TMP_CURRENT_YEAR_PAYMENTS = signed_digits(92, 9, 0, "TMP-CURRENT-YEAR-PAYMENTS");
inline constexpr Field TMP_EARLIER_YEAR_PAYMENTS = signed_digits(101, 9, 0, "TMP-EARLIER-YEAR-PAYMENTS");
inline constexpr Field TMP_NOTES = signed_digits(110, 9, 0, "TMP-NOTES");
inline constexpr Field TMP_OBJECTIONS = signed_digits(119, 9, 0, "TMP-OBJECTIONS");
inline constexpr Field TMP_COPAYMENTS = signed_digits(128, 9, 0, "TMP-COPAYMENTS");
inline constexpr Field TMP_OWN_REFERENCE = signed_digits(137, 9, 0, "TMP-OWN-REFERENCE");
inline constexpr Field TMP_GROUP = unsigned_digits(146, 2, 0, "TMP-GROUP");
// The key, and the month of the filing date (00: not filed).
inline constexpr Field LLAVE = text(0, 60, "TMP-KEY");
inline constexpr Field TMP_FILING_MONTH = unsigned_digits(72, 2, 0, "TMP-FILING-MONTH");
}  // namespace temporal_sin_aplicar

inline const Layout ARCHIVO_TEMPORAL_SIN_APLICAR{
    "ARCHIVO-TEMPORAL-SIN-APLICAR",
    Organization::Indexed,
    148,
    {key(temporal_sin_aplicar::LLAVE)},
    {temporal_sin_aplicar::TMP_ACTIVITY, temporal_sin_aplicar::TMP_CUSTOMER_NAME,
     temporal_sin_aplicar::TMP_INVOICE_KEY, temporal_sin_aplicar::TMP_CUSTOMER,
     temporal_sin_aplicar::TMP_ACTIVITY_CLASS, temporal_sin_aplicar::TMP_INVOICE_DATE,
     temporal_sin_aplicar::TMP_FILING_DATE, temporal_sin_aplicar::TMP_AGE_DAYS, temporal_sin_aplicar::TMP_GROSS,
     temporal_sin_aplicar::TMP_CURRENT_YEAR_PAYMENTS, temporal_sin_aplicar::TMP_EARLIER_YEAR_PAYMENTS,
     temporal_sin_aplicar::TMP_NOTES, temporal_sin_aplicar::TMP_OBJECTIONS, temporal_sin_aplicar::TMP_COPAYMENTS,
     temporal_sin_aplicar::TMP_OWN_REFERENCE, temporal_sin_aplicar::TMP_GROUP},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_sin_aplicar::LLAVE, temporal_sin_aplicar::TMP_FILING_MONTH}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_SIN_APLICAR);

}  // namespace ips::rec
