// ARCHIVO-TEMPORAL3-CARTERA: the customer work file of the receivables aging
// by customer and journal, one 38-byte record per customer met: the
// customer's balance on the receivable accounts of the accounting journal
// (zero where the journal is not read) and a second amount the customer total
// adds to it.  The program calls it ARCHIVO-TEMPORAL3.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal3_cartera {
inline constexpr Field TMP3_CUSTOMER = unsigned_digits(0, 10, 0, "TMP3-CUSTOMER");
inline constexpr Field TMP3_JOURNAL_BALANCE = signed_digits(10, 14, 2, "TMP3-JOURNAL-BALANCE");
inline constexpr Field TMP3_OTHER_AMOUNT = signed_digits(24, 14, 2, "TMP3-OTHER-AMOUNT");
}  // namespace temporal3_cartera

inline const Layout ARCHIVO_TEMPORAL3_CARTERA{
    "ARCHIVO-TEMPORAL3-CARTERA",
    Organization::Indexed,
    38,
    {key(temporal3_cartera::TMP3_CUSTOMER)},
    {temporal3_cartera::TMP3_CUSTOMER, temporal3_cartera::TMP3_JOURNAL_BALANCE, temporal3_cartera::TMP3_OTHER_AMOUNT},
    "C:\\ZELTRIO\\TEMP\\"};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL3_CARTERA);

}  // namespace ips::rec
