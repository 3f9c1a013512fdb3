// ARCHIVO-TEMPORAL-CARTERA: the invoice work file of the receivables aging by
// customer and journal, one 169-byte record per invoice kept, as it stood at
// the cut-off date.  The program calls it ARCHIVO-TEMPORAL; it is registered
// under a name of its own because the detailed print's work record holds that
// name.  The key (category after recoding, customer name, invoice key,
// identification, a blank) lists the invoices by category and customer.  The
// amounts are 12 whole digits and 2 decimals with their stored signs, so an
// invoice's balance is the plain sum of the value-table sum, receipts, other
// postings, objections and deductions (the invoice value stays outside it).
// Laid out like the other agings' work files but at offsets and widths of its own: each file is its program's.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_cartera {
inline constexpr Field TMP_GROUP = unsigned_digits(0, 2, 0, "TMP-GROUP");
inline constexpr Field TMP_CUSTOMER_NAME = text(2, 40, "TMP-CUSTOMER-NAME");
inline constexpr Field TMP_INVOICE_KEY = text(42, 7, "TMP-INVOICE-KEY");
inline constexpr Field TMP_ENTITY_ID = unsigned_digits(49, 10, 0, "TMP-ENTITY-ID");
inline constexpr Field TMP_KEY_FILL = text(59, 1, "TMP-KEY-FILL");
inline constexpr Field TMP_INVOICE_DATE = unsigned_digits(60, 8, 0, "TMP-INVOICE-DATE");
inline constexpr Field TMP_FILING_DATE = unsigned_digits(68, 8, 0, "TMP-FILING-DATE");
inline constexpr Field TMP_AGE_DAYS = signed_digits(76, 7, 0, "TMP-AGE-DAYS");
inline constexpr Field TMP_VALUE_TABLE_SUM = signed_digits(83, 14, 2, "TMP-VALUE-TABLE-SUM");
inline constexpr Field TMP_RECEIPTS = signed_digits(97, 14, 2, "TMP-RECEIPTS");
inline constexpr Field TMP_OTHER_POSTINGS = signed_digits(111, 14, 2, "TMP-OTHER-POSTINGS");
inline constexpr Field TMP_OBJECTIONS = signed_digits(125, 14, 2, "TMP-OBJECTIONS");
inline constexpr Field TMP_INVOICE_VALUE = signed_digits(139, 14, 2, "TMP-INVOICE-VALUE");
inline constexpr Field TMP_DEDUCTIONS = signed_digits(153, 14, 2, "TMP-DEDUCTIONS");
inline constexpr Field TMP_GROUP_BEFORE = unsigned_digits(167, 2, 0, "TMP-GROUP-BEFORE");
// The key, and the month of the filing date (00: not filed).
inline constexpr Field LLAVE = text(0, 60, "TMP-KEY");
inline constexpr Field TMP_FILING_MONTH = unsigned_digits(72, 2, 0, "TMP-FILING-MONTH");
}  // namespace temporal_cartera

inline const Layout ARCHIVO_TEMPORAL_CARTERA{
    "ARCHIVO-TEMPORAL-CARTERA",
    Organization::Indexed,
    169,
    {key(temporal_cartera::LLAVE)},
    {temporal_cartera::TMP_GROUP, temporal_cartera::TMP_CUSTOMER_NAME, temporal_cartera::TMP_INVOICE_KEY,
     temporal_cartera::TMP_ENTITY_ID, temporal_cartera::TMP_KEY_FILL, temporal_cartera::TMP_INVOICE_DATE,
     temporal_cartera::TMP_FILING_DATE, temporal_cartera::TMP_AGE_DAYS, temporal_cartera::TMP_VALUE_TABLE_SUM,
     temporal_cartera::TMP_RECEIPTS, temporal_cartera::TMP_OTHER_POSTINGS, temporal_cartera::TMP_OBJECTIONS,
     temporal_cartera::TMP_INVOICE_VALUE, temporal_cartera::TMP_DEDUCTIONS, temporal_cartera::TMP_GROUP_BEFORE},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_cartera::LLAVE, temporal_cartera::TMP_FILING_MONTH}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_CARTERA);

}  // namespace ips::rec
