// ARCHIVO-TEMPORAL-ACTIVIDAD: the work file of the receivables aging by
// activity with journal, one 139-byte record per invoice kept, as it stood at
// the cut-off date.  The program calls it ARCHIVO-TEMPORAL.  The key
// (activity code, customer name, invoice key, customer, subaccount class)
// lists the invoices by activity and customer name.  The amounts are whole
// pesos with their stored signs.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_actividad {
inline constexpr Field TMP_ACTIVITY = unsigned_digits(0, 2, 0, "TMP-ACTIVITY");
inline constexpr Field TMP_CUSTOMER_NAME = text(2, 40, "TMP-CUSTOMER-NAME");
inline constexpr Field TMP_INVOICE_KEY = text(42, 7, "TMP-INVOICE-KEY");
inline constexpr Field TMP_CUSTOMER = unsigned_digits(49, 10, 0, "TMP-CUSTOMER");
inline constexpr Field TMP_SUBACCOUNT_CLASS = text(59, 1, "TMP-SUBACCOUNT-CLASS");
inline constexpr Field TMP_INVOICE_DATE = unsigned_digits(60, 8, 0, "TMP-INVOICE-DATE");
inline constexpr Field TMP_FILING_DATE = unsigned_digits(68, 8, 0, "TMP-FILING-DATE");
inline constexpr Field TMP_AGE_DAYS = signed_digits(76, 7, 0, "TMP-AGE-DAYS");
inline constexpr Field TMP_INVOICE_VALUE = signed_digits(83, 9, 0, "TMP-INVOICE-VALUE");
inline constexpr Field TMP_EARLIER_RECEIPTS = signed_digits(92, 9, 0, "TMP-EARLIER-RECEIPTS");
inline constexpr Field TMP_CURRENT_RECEIPTS = signed_digits(101, 9, 0, "TMP-CURRENT-RECEIPTS");
inline constexpr Field TMP_NOTES = signed_digits(110, 9, 0, "TMP-NOTES");
inline constexpr Field TMP_OBJECTIONS = signed_digits(119, 9, 0, "TMP-OBJECTIONS");
inline constexpr Field TMP_COPAYMENTS = signed_digits(128, 9, 0, "TMP-COPAYMENTS");
inline constexpr Field TMP_GROUP = unsigned_digits(137, 2, 0, "TMP-GROUP");
// The key, and the month of the filing date (00: not filed).
inline constexpr Field LLAVE = text(0, 60, "TMP-KEY");
inline constexpr Field TMP_FILING_MONTH = unsigned_digits(72, 2, 0, "TMP-FILING-MONTH");
}  // namespace temporal_actividad

inline const Layout ARCHIVO_TEMPORAL_ACTIVIDAD{
    "ARCHIVO-TEMPORAL-ACTIVIDAD",
    Organization::Indexed,
    139,
    {key(temporal_actividad::LLAVE)},
    {temporal_actividad::TMP_ACTIVITY, temporal_actividad::TMP_CUSTOMER_NAME, temporal_actividad::TMP_INVOICE_KEY,
     temporal_actividad::TMP_CUSTOMER, temporal_actividad::TMP_SUBACCOUNT_CLASS, temporal_actividad::TMP_INVOICE_DATE,
     temporal_actividad::TMP_FILING_DATE, temporal_actividad::TMP_AGE_DAYS, temporal_actividad::TMP_INVOICE_VALUE,
     temporal_actividad::TMP_EARLIER_RECEIPTS, temporal_actividad::TMP_CURRENT_RECEIPTS, temporal_actividad::TMP_NOTES,
     temporal_actividad::TMP_OBJECTIONS, temporal_actividad::TMP_COPAYMENTS, temporal_actividad::TMP_GROUP},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_actividad::LLAVE, temporal_actividad::TMP_FILING_MONTH}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_ACTIVIDAD);

}  // namespace ips::rec
