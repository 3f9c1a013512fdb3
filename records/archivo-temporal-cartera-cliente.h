// The work files of the receivables by customer, one set per request: the
// invoices kept (ARCHIVO-TEMPORAL-CARTERA-CLIENTE, 404 bytes, keyed by sort
// prefix, customer and invoice), the members of a customer group
// (ARCHIVO-TEMPORAL2-CARTERA-CLIENTE, 10 bytes) and the customers met
// (ARCHIVO-TEMPORAL3-CARTERA-CLIENTE, 40 bytes).  The program calls them
// ARCHIVO-TEMPORAL, ARCHIVO-TEMPORAL2 and ARCHIVO-TEMPORAL3.  Amounts of 14
// digits carry two decimals and their stored signs.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace cartera_cliente {
// The sort prefix leads the 27-byte key, so it outranks the customer number: records come out by
// prefix first, then customer, then invoice. Since it is part of the key, the same customer and
// invoice under two prefixes make two separate records.
inline constexpr Field TMP_SORT = text(0, 10, "TMP-SORT");
inline constexpr Field TMP_CUSTOMER = unsigned_digits(10, 10, 0, "TMP-CUSTOMER");
// Prefix and number together name the invoice, bytes 20-26, and close the key. The number is
// zero-filled to six digits, so 000099 sorts before 000100; blank padding would break that order.
inline constexpr Field TMP_PREFIX = text(20, 1, "TMP-PREFIX");
inline constexpr Field TMP_NUMBER = unsigned_digits(21, 6, 0, "TMP-NUMBER");
inline constexpr Field TMP_TARIFF = text(27, 3, "TMP-TARIFF");
// From the tariff at byte 27 onward nothing belongs to the key, so these fields can change without
// moving the record in the listing.
inline constexpr Field TMP_CUSTOMER_NAME = text(30, 40, "TMP-CUSTOMER-NAME");
inline constexpr Field TMP_PATIENT_NAME = text(70, 40, "TMP-PATIENT-NAME");
inline constexpr Field TMP_CLOSING_DATE = unsigned_digits(110, 8, 0, "TMP-CLOSING-DATE");
inline constexpr Field TMP_FILING_DATE = unsigned_digits(118, 8, 0, "TMP-FILING-DATE");
// The objection amounts are nine digits with no decimals, unlike the 14-digit amounts below. The
// digits 000050000 mean 50000 here, while the same value in TMP_BALANCE is 00000005000000, so the
// scales must be matched before the two are combined.
inline constexpr Field TMP_INITIAL_OBJECTION = unsigned_digits(126, 9, 0, "TMP-INITIAL-OBJECTION");
inline constexpr Field TMP_SECOND_OBJECTION = unsigned_digits(135, 9, 0, "TMP-SECOND-OBJECTION");
// Signed, unlike the two objection amounts before it, so it can hold a value below zero.
inline constexpr Field TMP_PENDING_OBJECTION = signed_digits(144, 9, 0, "TMP-PENDING-OBJECTION");
inline constexpr Field TMP_OBJECTION_DATE = unsigned_digits(153, 8, 0, "TMP-OBJECTION-DATE");
inline constexpr Field TMP_OBJECTION_FILING = unsigned_digits(161, 8, 0, "TMP-OBJECTION-FILING");
inline constexpr Field TMP_POLICY = text(169, 30, "TMP-POLICY");
// The sign takes no byte of its own: 199 + 14 = 213, where the next amount starts. Twelve whole
// digits and two decimals fit.
inline constexpr Field TMP_BALANCE = signed_digits(199, 14, 2, "TMP-BALANCE");
inline constexpr Field TMP_GROSS = signed_digits(213, 14, 2, "TMP-GROSS");
inline constexpr Field TMP_PAYMENTS = signed_digits(227, 14, 2, "TMP-PAYMENTS");
inline constexpr Field TMP_COPAYMENTS = signed_digits(241, 14, 2, "TMP-COPAYMENTS");
inline constexpr Field TMP_ACCEPTED_OBJECTIONS = signed_digits(255, 14, 2, "TMP-ACCEPTED-OBJECTIONS");
inline constexpr Field TMP_UNFILED = signed_digits(269, 14, 2, "TMP-UNFILED");
inline constexpr Field TMP_AGING_START = unsigned_digits(283, 8, 0, "TMP-AGING-START");
// Declared as text although it has the width of the other dates, so it is read as characters and
// not as a number.
inline constexpr Field TMP_INVOICE_DATE = text(291, 8, "TMP-INVOICE-DATE");
inline constexpr Field TMP_REMITTANCE = unsigned_digits(299, 6, 0, "TMP-REMITTANCE");
inline constexpr Field TMP_FILED_AS_READ = unsigned_digits(305, 8, 0, "TMP-FILED-AS-READ");
inline constexpr Field TMP_AGREEMENT = text(313, 20, "TMP-AGREEMENT");
inline constexpr Field TMP_STATUS_NAME = text(333, 20, "TMP-STATUS-NAME");
inline constexpr Field TMP_ACTIVITY_NAME = text(353, 25, "TMP-ACTIVITY-NAME");
inline constexpr Field TMP_FILING_NUMBER = text(378, 15, "TMP-FILING-NUMBER");
inline constexpr Field TMP_ACCOUNT = text(393, 11, "TMP-ACCOUNT");
// The key, and the month of the filing date as of the cut-off (00: not filed).
inline constexpr Field LLAVE = text(0, 27, "TMP-KEY");
// Lies over TMP_FILING_DATE: 118 + 4 year digits = 122, so 20240315 gives 03. It does not look at
// TMP_FILED_AS_READ, and it moves if the filing date moves.
inline constexpr Field TMP_FILING_MONTH = unsigned_digits(122, 2, 0, "TMP-FILING-MONTH");

// Offsets restart at 0 because this is a record of its own; the customer number is all it holds.
inline constexpr Field TMP2_CUSTOMER = unsigned_digits(0, 10, 0, "TMP2-CUSTOMER");

// Another separate record: 10 + 14 + 14 + 2 bytes fill its 40.
inline constexpr Field TMP3_CUSTOMER = unsigned_digits(0, 10, 0, "TMP3-CUSTOMER");
inline constexpr Field TMP3_UNIDENTIFIED = signed_digits(10, 14, 2, "TMP3-UNIDENTIFIED");
inline constexpr Field TMP3_SECOND = signed_digits(24, 14, 2, "TMP3-SECOND");
inline constexpr Field TMP3_ACTIVITY = unsigned_digits(38, 2, 0, "TMP3-ACTIVITY");
}  // namespace cartera_cliente

// The field list covers bytes 0-403 without gap or overlap. LLAVE and the month stand in the last
// list because they lie over bytes already covered there. A field that changes width shifts each
// offset after it and the record length.
inline const Layout ARCHIVO_TEMPORAL_CARTERA_CLIENTE{
    "ARCHIVO-TEMPORAL-CARTERA-CLIENTE",
    Organization::Indexed,
    404,
    {key(cartera_cliente::LLAVE)},
    {cartera_cliente::TMP_SORT,           cartera_cliente::TMP_CUSTOMER,          cartera_cliente::TMP_PREFIX,
     cartera_cliente::TMP_NUMBER,         cartera_cliente::TMP_TARIFF,            cartera_cliente::TMP_CUSTOMER_NAME,
     cartera_cliente::TMP_PATIENT_NAME,   cartera_cliente::TMP_CLOSING_DATE,      cartera_cliente::TMP_FILING_DATE,
     cartera_cliente::TMP_INITIAL_OBJECTION, cartera_cliente::TMP_SECOND_OBJECTION,
     cartera_cliente::TMP_PENDING_OBJECTION, cartera_cliente::TMP_OBJECTION_DATE,
     cartera_cliente::TMP_OBJECTION_FILING, cartera_cliente::TMP_POLICY,          cartera_cliente::TMP_BALANCE,
     cartera_cliente::TMP_GROSS,          cartera_cliente::TMP_PAYMENTS,          cartera_cliente::TMP_COPAYMENTS,
     cartera_cliente::TMP_ACCEPTED_OBJECTIONS, cartera_cliente::TMP_UNFILED,      cartera_cliente::TMP_AGING_START,
     cartera_cliente::TMP_INVOICE_DATE,   cartera_cliente::TMP_REMITTANCE,        cartera_cliente::TMP_FILED_AS_READ,
     cartera_cliente::TMP_AGREEMENT,      cartera_cliente::TMP_STATUS_NAME,       cartera_cliente::TMP_ACTIVITY_NAME,
     cartera_cliente::TMP_FILING_NUMBER,  cartera_cliente::TMP_ACCOUNT},
    "C:\\ZELTRIO\\TEMP\\",
    {cartera_cliente::LLAVE, cartera_cliente::TMP_FILING_MONTH}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_CARTERA_CLIENTE);

// Key and record are the same ten bytes, so a lookup by customer answers whether it belongs to the
// group. The path is a folder without a file name, the same in all three layouts, so it does not
// tell the files apart.
inline const Layout ARCHIVO_TEMPORAL2_CARTERA_CLIENTE{"ARCHIVO-TEMPORAL2-CARTERA-CLIENTE",
                                                      Organization::Indexed,
                                                      10,
                                                      {key(cartera_cliente::TMP2_CUSTOMER)},
                                                      {cartera_cliente::TMP2_CUSTOMER},
                                                      "C:\\ZELTRIO\\TEMP\\"};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL2_CARTERA_CLIENTE);

// The key is the customer alone and is not marked kDuplicates, so one record carries both amounts
// and the activity of a customer.
inline const Layout ARCHIVO_TEMPORAL3_CARTERA_CLIENTE{
    "ARCHIVO-TEMPORAL3-CARTERA-CLIENTE",
    Organization::Indexed,
    40,
    {key(cartera_cliente::TMP3_CUSTOMER)},
    {cartera_cliente::TMP3_CUSTOMER, cartera_cliente::TMP3_UNIDENTIFIED, cartera_cliente::TMP3_SECOND,
     cartera_cliente::TMP3_ACTIVITY},
    "C:\\ZELTRIO\\TEMP\\"};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL3_CARTERA_CLIENTE);

}  // namespace ips::rec
