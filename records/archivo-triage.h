// ARCHIVO-TRIAGE: one record per triage of a patient, for the whole
// installation: the arrival moment and the patient (the key), the age, the
// attention moment, the account it was billed under, the priority, cause and
// disposition of the case, the health entity, the clinical-history folio
// that followed, the indicators of the triage desk and the voucher linked to
// the triage.  Every field is listed, so that INITIALIZE of the data part
// (offset 27 on) gives a new record: blanks in the text fields and reserved
// stretches, zeros in the digit fields.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace triage {
inline constexpr Field KEY = text(0, 27, "KEY");
inline constexpr Field ARRIVAL_DATE = unsigned_digits(0, 8, 0, "ARRIVAL_DATE");
inline constexpr Field ARRIVAL_HOUR = unsigned_digits(8, 2, 0, "ARRIVAL_HOUR");
inline constexpr Field ARRIVAL_MINUTE = unsigned_digits(10, 2, 0, "ARRIVAL_MINUTE");
inline constexpr Field PATIENT_IDENTIFIER = text(12, 15, "PATIENT_IDENTIFIER");
inline constexpr Field AGE_UNIT = text(27, 1, "AGE_UNIT");  // "A" years, "M" months, "D" days
inline constexpr Field AGE = unsigned_digits(28, 3, 0, "AGE");
inline constexpr Field ATTENTION_DATE = unsigned_digits(31, 8, 0, "ATTENTION_DATE");
inline constexpr Field ATTENTION_HOUR = unsigned_digits(39, 2, 0, "ATTENTION_HOUR");
inline constexpr Field ATTENTION_MINUTE = unsigned_digits(41, 2, 0, "ATTENTION_MINUTE");
inline constexpr Field DIGIT_43 = unsigned_digits(43, 1, 0, "DIGIT_43");
// Ten text lines of 95 characters (n = 1..10).
constexpr Field text_line_44(int n) { return text(static_cast<uint32_t>(44 + 95 * (n - 1)), 95, "TEXT_LINE_44"); }
// Seven values of three digits (n = 1..7).
constexpr Field value_994(int n) {
  return unsigned_digits(static_cast<uint32_t>(994 + 3 * (n - 1)), 3, 0, "VALUE_994");
}
inline constexpr Field DIGIT_1015 = unsigned_digits(1015, 1, 0, "DIGIT_1015");
inline constexpr Field DIGIT_1016 = unsigned_digits(1016, 1, 0, "DIGIT_1016");
inline constexpr Field DIGIT_1017 = unsigned_digits(1017, 1, 0, "DIGIT_1017");
inline constexpr Field DIGITS_1018 = unsigned_digits(1018, 2, 0, "DIGITS_1018");
inline constexpr Field RESERVED_1020 = text(1020, 200, "RESERVED_1020");
// Twenty values of five digits (n = 1..20).
constexpr Field value_1220(int n) {
  return unsigned_digits(static_cast<uint32_t>(1220 + 5 * (n - 1)), 5, 0, "VALUE_1220");
}
// Fifteen entries of 411 characters: one character, 30, four lines of 95.
constexpr Field entry_1320(int n) { return text(static_cast<uint32_t>(1320 + 411 * (n - 1)), 411, "ENTRY_1320"); }
constexpr Field text_line_7485(int n) {
  return text(static_cast<uint32_t>(7485 + 95 * (n - 1)), 95, "TEXT_LINE_7485");
}
inline constexpr Field RESERVED_8435 = text(8435, 468, "RESERVED_8435");
inline constexpr Field ACCOUNT_PREFIX = text(8903, 1, "ACCOUNT_PREFIX");
inline constexpr Field ACCOUNT_NUMBER = unsigned_digits(8904, 6, 0, "ACCOUNT_NUMBER");
constexpr Field text_line_8910(int n) {
  return text(static_cast<uint32_t>(8910 + 95 * (n - 1)), 95, "TEXT_LINE_8910");
}
inline constexpr Field CHAR_9385 = text(9385, 1, "CHAR_9385");
inline constexpr Field DATE_9386 = unsigned_digits(9386, 8, 0, "DATE_9386");
inline constexpr Field DIGITS_9394 = unsigned_digits(9394, 3, 0, "DIGITS_9394");
// Ten entries of 95 characters (50 and 45).
constexpr Field entry_9397(int n) { return text(static_cast<uint32_t>(9397 + 95 * (n - 1)), 95, "ENTRY_9397"); }
inline constexpr Field PREGNANCY_INDICATOR = unsigned_digits(10347, 1, 0, "PREGNANCY_INDICATOR");
// A priority of 0 is read as annulled.
inline constexpr Field PRIORITY = unsigned_digits(10348, 1, 0, "PRIORITY");
inline constexpr Field CAUSE_CODE = unsigned_digits(10349, 2, 0, "CAUSE_CODE");
inline constexpr Field CHAR_10351 = text(10351, 1, "CHAR_10351");
inline constexpr Field DIGITS_10352 = unsigned_digits(10352, 2, 0, "DIGITS_10352");
// 1 urgent-care consultation, 2 outpatient consultation, 3 hospitalised,
// 4 referred, 5 not attended, 6 annulled.
inline constexpr Field DISPOSITION = unsigned_digits(10354, 1, 0, "DISPOSITION");
inline constexpr Field REFERRAL = text(10355, 20, "REFERRAL");
inline constexpr Field HEALTH_ENTITY = text(10375, 6, "HEALTH_ENTITY");
inline constexpr Field BILLING_TAX_NUMBER = unsigned_digits(10381, 10, 0, "BILLING_TAX_NUMBER");
inline constexpr Field FOLIO_PREFIX = text(10391, 2, "FOLIO_PREFIX");
inline constexpr Field FOLIO_NUMBER = unsigned_digits(10393, 6, 0, "FOLIO_NUMBER");
inline constexpr Field UMI_INDICATOR = text(10399, 1, "UMI_INDICATOR");  // blank reads "N"
inline constexpr Field INDICATOR_A = text(10400, 1, "INDICATOR_A");
inline constexpr Field READMISSION_INDICATOR = text(10401, 1, "READMISSION_INDICATOR");
inline constexpr Field COMPANY_CODE = text(10402, 2, "COMPANY_CODE");
// "S": the patient is younger than six years or older than 65.
inline constexpr Field AGE_PRIORITY_FLAG = text(10404, 1, "AGE_PRIORITY_FLAG");
inline constexpr Field ERA_INDICATOR = text(10405, 1, "ERA_INDICATOR");  // blank reads "N"
inline constexpr Field RESERVED_10406 = text(10406, 2, "RESERVED_10406");
inline constexpr Field DIGIT_10408 = unsigned_digits(10408, 1, 0, "DIGIT_10408");
inline constexpr Field DIGITS_10409 = unsigned_digits(10409, 4, 0, "DIGITS_10409");
inline constexpr Field DIGIT_10413 = unsigned_digits(10413, 1, 0, "DIGIT_10413");
inline constexpr Field TRAUMA_INDICATOR = text(10414, 1, "TRAUMA_INDICATOR");
inline constexpr Field VALUE_B = unsigned_digits(10415, 1, 0, "VALUE_B");
inline constexpr Field REFERRED_ADMISSION_INDICATOR = text(10416, 1, "REFERRED_ADMISSION_INDICATOR");
inline constexpr Field VALUE_C = unsigned_digits(10417, 3, 0, "VALUE_C");
// The service voucher linked to the triage, in the voucher key's form
// (branch, class, six-digit number); number zero: none linked.
inline constexpr Field VOUCHER_BRANCH = text(10420, 2, "VOUCHER_BRANCH");
inline constexpr Field VOUCHER_CLASS = unsigned_digits(10422, 1, 0, "VOUCHER_CLASS");
inline constexpr Field VOUCHER_NUMBER = unsigned_digits(10423, 6, 0, "VOUCHER_NUMBER");
inline constexpr Field OBSERVATION = text(10429, 30, "OBSERVATION");
inline constexpr Field RESERVED_10459 = text(10459, 441, "RESERVED_10459");
inline constexpr Field CHAR_10900 = text(10900, 1, "CHAR_10900");
inline constexpr Field DIGITS_10901 = unsigned_digits(10901, 3, 0, "DIGITS_10901");
inline constexpr Field CHANGING_OPERATOR = text(10904, 4, "CHANGING_OPERATOR");
inline constexpr Field CREATING_OPERATOR = text(10908, 4, "CREATING_OPERATOR");
inline constexpr Field TEXT_10912 = text(10912, 8, "TEXT_10912");
inline constexpr Field RESERVED_10920 = text(10920, 7182, "RESERVED_10920");

// Groups.
inline constexpr Field AGE_WITH_UNIT = text(27, 4);
inline constexpr Field ACCOUNT_KEY = text(8903, 7);
inline constexpr Field FOLIO = text(10391, 8);
inline constexpr Field VOUCHER_KEY = text(10420, 9, "VOUCHER_KEY");
inline constexpr Field DATA = text(27, 18102 - 27);

// Every elementary field in record order.
inline std::vector<Field> fields() {
  std::vector<Field> f{ARRIVAL_DATE, ARRIVAL_HOUR, ARRIVAL_MINUTE, PATIENT_IDENTIFIER, AGE_UNIT, AGE,
                       ATTENTION_DATE, ATTENTION_HOUR, ATTENTION_MINUTE, DIGIT_43};
  for (int n = 1; n <= 10; ++n) f.push_back(text_line_44(n));
  for (int n = 1; n <= 7; ++n) f.push_back(value_994(n));
  for (Field x : {DIGIT_1015, DIGIT_1016, DIGIT_1017, DIGITS_1018, RESERVED_1020}) f.push_back(x);
  for (int n = 1; n <= 20; ++n) f.push_back(value_1220(n));
  for (int n = 1; n <= 15; ++n) f.push_back(entry_1320(n));
  for (int n = 1; n <= 10; ++n) f.push_back(text_line_7485(n));
  for (Field x : {RESERVED_8435, ACCOUNT_PREFIX, ACCOUNT_NUMBER}) f.push_back(x);
  for (int n = 1; n <= 5; ++n) f.push_back(text_line_8910(n));
  for (Field x : {CHAR_9385, DATE_9386, DIGITS_9394}) f.push_back(x);
  for (int n = 1; n <= 10; ++n) f.push_back(entry_9397(n));
  for (Field x : {PREGNANCY_INDICATOR, PRIORITY, CAUSE_CODE, CHAR_10351, DIGITS_10352, DISPOSITION, REFERRAL,
                  HEALTH_ENTITY, BILLING_TAX_NUMBER, FOLIO_PREFIX, FOLIO_NUMBER, UMI_INDICATOR, INDICATOR_A,
                  READMISSION_INDICATOR, COMPANY_CODE, AGE_PRIORITY_FLAG, ERA_INDICATOR, RESERVED_10406,
                  DIGIT_10408, DIGITS_10409, DIGIT_10413, TRAUMA_INDICATOR, VALUE_B, REFERRED_ADMISSION_INDICATOR,
                  VALUE_C, VOUCHER_BRANCH, VOUCHER_CLASS, VOUCHER_NUMBER, OBSERVATION, RESERVED_10459, CHAR_10900,
                  DIGITS_10901, CHANGING_OPERATOR, CREATING_OPERATOR, TEXT_10912, RESERVED_10920})
    f.push_back(x);
  return f;
}
}  // namespace triage

inline const Layout ARCHIVO_TRIAGE{
    "ARCHIVO-TRIAGE", Organization::Indexed, 18102,
    {key(triage::KEY), key(triage::PATIENT_IDENTIFIER, kDuplicates), key(triage::FOLIO, kDuplicates)},
    triage::fields(),
    "PROG\\DATOS\\KQ-TRIAG.S17",
    {triage::KEY, triage::AGE_WITH_UNIT, triage::ACCOUNT_KEY, triage::FOLIO, triage::VOUCHER_KEY, triage::DATA}};
IPS_REGISTER_LAYOUT(ARCHIVO_TRIAGE);

}  // namespace ips::rec
