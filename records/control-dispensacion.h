// CONTROL-DISPENSACION: the ward's dispensing records, one file per calendar
// year ("KQ-A1A1DISPE.S17" with the four-digit year in place of "A1A1"),
// one record per dispensing key: the voucher the drugs were delivered under
// (number zero while pending) and the clinical context of the prescription
// (the prescribing evolution's key, unit, doctor and account).  A key whose
// first nine digits are zero names the clinical order (PEDIDOS-HISTORIA)
// numbered by its last seven.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace dispensacion {
inline constexpr Field KEY = unsigned_digits(0, 16, 0, "dispensing key");
inline constexpr Field KEY_HIGH = unsigned_digits(0, 9, 0, "key high part");  // zero: a clinical order
inline constexpr Field ORDER_NUMBER = unsigned_digits(9, 7, 0, "order number");
inline constexpr Field VOUCHER_BRANCH = text(16, 2, "voucher branch");
inline constexpr Field VOUCHER_CLASS = unsigned_digits(18, 1, 0, "voucher class");
// Not zero: the record is dispensed.
inline constexpr Field VOUCHER_NUMBER = unsigned_digits(19, 6, 0, "voucher number");
inline constexpr Field PATIENT = text(25, 15, "patient");
inline constexpr Field FOLIO_PREFIX = text(40, 2, "folio prefix");
inline constexpr Field FOLIO_NUMBER = unsigned_digits(42, 6, 0, "folio number");
inline constexpr Field EVOLUTION_DATE = unsigned_digits(48, 8, 0, "evolution date");
inline constexpr Field EVOLUTION_TIME = unsigned_digits(56, 4, 0, "evolution time");
inline constexpr Field OPERATOR = text(60, 4, "operator");
inline constexpr Field SERVICE_UNIT = text(64, 2, "service unit");
// The prescribing doctor's third-party code; zero: none.
inline constexpr Field DOCTOR = unsigned_digits(66, 10, 0, "doctor");
inline constexpr Field ACCOUNT = text(76, 7, "account");
inline constexpr Field REMAINDER = text(83, 4917, "remainder");

// Groups.
inline constexpr Field VOUCHER = text(16, 9, "voucher");
inline constexpr Field EVOLUTION_KEY = text(25, 39, "evolution key");
inline constexpr Field FOLIO = text(40, 8, "folio");             // alternate key 1
inline constexpr Field DATE_KEY = text(48, 8, "evolution date key");  // alternate key 2
// From the unit on, blank in a record the dispensing control starts.
inline constexpr Field CONTEXT_TAIL = text(64, 5000 - 64);
}  // namespace dispensacion

inline const Layout CONTROL_DISPENSACION{
    "CONTROL-DISPENSACION", Organization::Indexed, 5000,
    {key(dispensacion::KEY), key(dispensacion::FOLIO, kDuplicates), key(dispensacion::DATE_KEY, kDuplicates)},
    {dispensacion::KEY_HIGH, dispensacion::ORDER_NUMBER, dispensacion::VOUCHER_BRANCH, dispensacion::VOUCHER_CLASS,
     dispensacion::VOUCHER_NUMBER, dispensacion::PATIENT, dispensacion::FOLIO_PREFIX, dispensacion::FOLIO_NUMBER,
     dispensacion::EVOLUTION_DATE, dispensacion::EVOLUTION_TIME, dispensacion::OPERATOR, dispensacion::SERVICE_UNIT,
     dispensacion::DOCTOR, dispensacion::ACCOUNT, dispensacion::REMAINDER},
    "PROG\\DATOS\\KQ-A1A1DISPE.S17",
    {dispensacion::KEY, dispensacion::VOUCHER, dispensacion::EVOLUTION_KEY, dispensacion::FOLIO,
     dispensacion::DATE_KEY, dispensacion::CONTEXT_TAIL}};
IPS_REGISTER_LAYOUT(CONTROL_DISPENSACION);

}  // namespace ips::rec
