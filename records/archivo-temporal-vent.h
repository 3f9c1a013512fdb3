// ARCHIVO-TEMPORAL-VENT: the work file of the journal extract by account
// (SER504C), one 91-byte record per voucher line of a customer's journal
// entries on the receivable accounts: lot, voucher number and line (the key),
// the entry's date, reference, document mark and document, the summed amount
// (11 whole digits and 2 decimals) and the entry's detail.  The routine calls
// it ARCHIVO-TEMPORAL; nothing reads it back.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_vent {
inline constexpr Field VEN_LOT = text(0, 2, "VEN-LOT");
inline constexpr Field VEN_VOUCHER = text(2, 5, "VEN-VOUCHER");
inline constexpr Field VEN_LINE = text(7, 2, "VEN-LINE");
inline constexpr Field VEN_DATE = text(9, 6, "VEN-DATE");
inline constexpr Field VEN_REFERENCE = text(15, 6, "VEN-REFERENCE");
inline constexpr Field VEN_DOCUMENT_MARK = text(21, 1, "VEN-DOCUMENT-MARK");
inline constexpr Field VEN_DOCUMENT = text(22, 6, "VEN-DOCUMENT");
inline constexpr Field VEN_AMOUNT = signed_digits(28, 13, 2, "VEN-AMOUNT");
inline constexpr Field VEN_DETAIL = text(41, 50, "VEN-DETAIL");
inline constexpr Field LLAVE = text(0, 9, "VEN-KEY");
}  // namespace temporal_vent

inline const Layout ARCHIVO_TEMPORAL_VENT{
    "ARCHIVO-TEMPORAL-VENT",
    Organization::Indexed,
    91,
    {key(temporal_vent::LLAVE)},
    {temporal_vent::VEN_LOT, temporal_vent::VEN_VOUCHER, temporal_vent::VEN_LINE, temporal_vent::VEN_DATE,
     temporal_vent::VEN_REFERENCE, temporal_vent::VEN_DOCUMENT_MARK, temporal_vent::VEN_DOCUMENT,
     temporal_vent::VEN_AMOUNT, temporal_vent::VEN_DETAIL},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_vent::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_VENT);

}  // namespace ips::rec
