// ARCHIVO-TEMPORAL-CUENTAS: the work file of the receivables aging by
// account, one 129-byte record per invoice kept: category after recoding,
// customer name, invoice key and customer (the key), the invoice and filing
// dates, the age in days at the cut-off date and five amounts in whole pesos
// (each addition of a table amount drops its cents), with the category before
// recoding.  The program calls it ARCHIVO-TEMPORAL.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_cuentas {
inline constexpr Field TMP_GROUP = unsigned_digits(0, 2, 0, "TMP-GROUP");
inline constexpr Field TMP_CUSTOMER_NAME = text(2, 40, "TMP-CUSTOMER-NAME");
inline constexpr Field TMP_INVOICE_KEY = text(42, 7, "TMP-INVOICE-KEY");
inline constexpr Field TMP_CUSTOMER_NIT = unsigned_digits(49, 10, 0, "TMP-CUSTOMER-NIT");
inline constexpr Field TMP_INVOICE_DATE = unsigned_digits(59, 8, 0, "TMP-INVOICE-DATE");
inline constexpr Field TMP_FILING_DATE = unsigned_digits(67, 8, 0, "TMP-FILING-DATE");
inline constexpr Field TMP_AGE_DAYS = signed_digits(75, 7, 0, "TMP-AGE-DAYS");
inline constexpr Field TMP_VALUE_TABLE_SUM = signed_digits(82, 9, 0, "TMP-VALUE-TABLE-SUM");
inline constexpr Field TMP_RECEIPTS = signed_digits(91, 9, 0, "TMP-RECEIPTS");
inline constexpr Field TMP_OTHER_POSTINGS = signed_digits(100, 9, 0, "TMP-OTHER-POSTINGS");
inline constexpr Field TMP_OBJECTIONS = signed_digits(109, 9, 0, "TMP-OBJECTIONS");
inline constexpr Field TMP_COPAYMENT = signed_digits(118, 9, 0, "TMP-COPAYMENT");
inline constexpr Field TMP_GROUP_BEFORE = unsigned_digits(127, 2, 0, "TMP-GROUP-BEFORE");
// The key, and the month of the filing date (00: not filed).
inline constexpr Field LLAVE = text(0, 59, "TMP-KEY");
inline constexpr Field TMP_FILING_MONTH = unsigned_digits(71, 2, 0, "TMP-FILING-MONTH");
}  // namespace temporal_cuentas

inline const Layout ARCHIVO_TEMPORAL_CUENTAS{
    "ARCHIVO-TEMPORAL-CUENTAS",
    Organization::Indexed,
    129,
    {key(temporal_cuentas::LLAVE)},
    {temporal_cuentas::TMP_GROUP, temporal_cuentas::TMP_CUSTOMER_NAME, temporal_cuentas::TMP_INVOICE_KEY,
     temporal_cuentas::TMP_CUSTOMER_NIT, temporal_cuentas::TMP_INVOICE_DATE, temporal_cuentas::TMP_FILING_DATE,
     temporal_cuentas::TMP_AGE_DAYS, temporal_cuentas::TMP_VALUE_TABLE_SUM, temporal_cuentas::TMP_RECEIPTS,
     temporal_cuentas::TMP_OTHER_POSTINGS, temporal_cuentas::TMP_OBJECTIONS, temporal_cuentas::TMP_COPAYMENT,
     temporal_cuentas::TMP_GROUP_BEFORE},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_cuentas::LLAVE, temporal_cuentas::TMP_FILING_MONTH}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_CUENTAS);

}  // namespace ips::rec
