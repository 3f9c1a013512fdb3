// ARCHIVO-TRIAGE: one record per triage of a patient, for the whole
// installation: the arrival moment and the patient (the key), the age, the
// attention moment, the account it was billed under, the priority, cause and
// disposition of the case, the health entity and the clinical-history folio
// that followed.  Only the fields the triage readers use are named here.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace triage {
inline constexpr Field KEY = text(0, 27, "KEY");
inline constexpr Field ARRIVAL_DATE = unsigned_digits(0, 8, 0, "ARRIVAL_DATE");
inline constexpr Field ARRIVAL_HOUR = unsigned_digits(8, 2, 0, "ARRIVAL_HOUR");
inline constexpr Field ARRIVAL_MINUTE = unsigned_digits(10, 2, 0, "ARRIVAL_MINUTE");
inline constexpr Field PATIENT_IDENTIFIER = text(12, 15, "PATIENT_IDENTIFIER");
inline constexpr Field AGE_UNIT = text(27, 1, "AGE_UNIT");
inline constexpr Field AGE = unsigned_digits(28, 3, 0, "AGE");
inline constexpr Field AGE_WITH_UNIT = text(27, 4);
inline constexpr Field ATTENTION_DATE = unsigned_digits(31, 8, 0, "ATTENTION_DATE");
inline constexpr Field ATTENTION_HOUR = unsigned_digits(39, 2, 0, "ATTENTION_HOUR");
inline constexpr Field ATTENTION_MINUTE = unsigned_digits(41, 2, 0, "ATTENTION_MINUTE");
inline constexpr Field ACCOUNT_KEY = text(8903, 7);
inline constexpr Field ACCOUNT_PREFIX = text(8903, 1, "ACCOUNT_PREFIX");
inline constexpr Field ACCOUNT_NUMBER = unsigned_digits(8904, 6, 0, "ACCOUNT_NUMBER");
inline constexpr Field PREGNANCY_INDICATOR = unsigned_digits(10347, 1, 0, "PREGNANCY_INDICATOR");
inline constexpr Field PRIORITY = unsigned_digits(10348, 1, 0, "PRIORITY");
inline constexpr Field CAUSE_CODE = unsigned_digits(10349, 2, 0, "CAUSE_CODE");
inline constexpr Field DISPOSITION = unsigned_digits(10354, 1, 0, "DISPOSITION");
inline constexpr Field REFERRAL = text(10355, 20, "REFERRAL");
inline constexpr Field HEALTH_ENTITY = text(10375, 6, "HEALTH_ENTITY");
inline constexpr Field FOLIO = text(10391, 8);
inline constexpr Field FOLIO_PREFIX = text(10391, 2, "FOLIO_PREFIX");
inline constexpr Field FOLIO_NUMBER = unsigned_digits(10393, 6, 0, "FOLIO_NUMBER");
inline constexpr Field TRAUMA_INDICATOR = text(10414, 1, "TRAUMA_INDICATOR");
inline constexpr Field REFERRED_ADMISSION_INDICATOR = text(10416, 1, "REFERRED_ADMISSION_INDICATOR");
inline constexpr Field CREATING_OPERATOR = text(10908, 4, "CREATING_OPERATOR");
}  // namespace triage

inline const Layout ARCHIVO_TRIAGE{
    "ARCHIVO-TRIAGE", Organization::Indexed, 18102,
    {key(triage::KEY), key(triage::PATIENT_IDENTIFIER, kDuplicates), key(triage::FOLIO, kDuplicates)},
    {triage::ARRIVAL_DATE, triage::ARRIVAL_HOUR, triage::ARRIVAL_MINUTE, triage::PATIENT_IDENTIFIER,
     triage::AGE_UNIT, triage::AGE, triage::ATTENTION_DATE, triage::ATTENTION_HOUR, triage::ATTENTION_MINUTE,
     triage::ACCOUNT_PREFIX, triage::ACCOUNT_NUMBER, triage::PREGNANCY_INDICATOR, triage::PRIORITY,
     triage::CAUSE_CODE, triage::DISPOSITION, triage::REFERRAL, triage::HEALTH_ENTITY, triage::FOLIO_PREFIX,
     triage::FOLIO_NUMBER, triage::TRAUMA_INDICATOR, triage::REFERRED_ADMISSION_INDICATOR,
     triage::CREATING_OPERATOR},
    "PROG\\DATOS\\KQ-TRIAG.S17",
    {triage::KEY, triage::AGE_WITH_UNIT, triage::ACCOUNT_KEY, triage::FOLIO}};
IPS_REGISTER_LAYOUT(ARCHIVO_TRIAGE);

}  // namespace ips::rec
