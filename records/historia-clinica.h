// HISTORIA-CLINICA: the clinical-history folios of the patients, one record
// per care episode, kept by the clinical editors; the key is the patient
// identification and the folio.  A folio in state "1" is the patient's open
// one, unless its mark is 1.  Besides the episode's heading (date, units,
// professional, insurer, account, billing mark) the record carries the
// statistical data of the consultation that the billing from clinical records
// copies into the voucher (causes, purpose, diagnoses, vital signs,
// laboratory values, screening indicators).  The front end marks a folio
// billed (operator and date YYMMDD) and records the account that bills it.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace historia_clinica {
inline constexpr Field ID_PACIENTE = text(0, 15, "ID_PACIENTE");
inline constexpr Field FOLIO_PREFIX = text(15, 2, "folio prefix");
inline constexpr Field FOLIO_NUMBER = unsigned_digits(17, 6, 0, "folio number");
inline constexpr Field DATE = unsigned_digits(23, 8, 0, "history date");  // the folio (admission) date
inline constexpr Field TIME = unsigned_digits(31, 4, 0, "history time");
inline constexpr Field UNIT_CODE_35 = unsigned_digits(35, 2, 0, "history unit code 35");  // first service unit
inline constexpr Field PROFESSIONAL = unsigned_digits(41, 10, 0, "history professional");
inline constexpr Field AGE_UNIT = text(55, 1, "age unit");  // "A" years, "M" months, "D" days
inline constexpr Field AGE_VALUE = unsigned_digits(56, 3, 0, "age value");
inline constexpr Field CODE_142 = text(142, 1, "history code 142");
// The reason for the consultation, up to the weight; the consultation
// billing copies its first 190 characters.
inline constexpr Field CONSULTATION_REASON = text(664, 380, "history reason");
inline constexpr Field WEIGHT = signed_digits(1045, 6, 0, "history weight");
inline constexpr Field MEASURE_A = signed_digits(1051, 3, 0, "history measure A");
inline constexpr Field MEASURE_B_1 = unsigned_digits(1072, 3, 0, "history measure B 1");
inline constexpr Field MEASURE_B_2 = unsigned_digits(1075, 3, 0, "history measure B 2");
inline constexpr Field CODE_1115 = unsigned_digits(1115, 2, 0, "history code 1115");
inline constexpr Field INDICATOR_1118 = text(1118, 1, "history indicator 1118");
// The congenital hypothyroidism flag of the folio and its creatinine value (two digits).
inline constexpr Field TSH_FLAG = unsigned_digits(1135, 1, 0, "history tsh flag");
inline constexpr Field CREATININE = unsigned_digits(1136, 2, 0, "history creatinine");
// The four indicators at 1145 to 1148 (i = 1..4).
constexpr Field indicator_1145(int i) { return text(static_cast<uint32_t>(1144 + i), 1, "history indicators 1145"); }
inline constexpr Field HEMO_GLICOSILADA = unsigned_digits(1155, 4, 0, "history hemo_glicosilada");
inline constexpr Field HEMO_GLICO_FECHA = unsigned_digits(1159, 8, 0, "history hemo_glico_fecha");
inline constexpr Field FECHA_MICROALBUMINURIA = unsigned_digits(1171, 8, 0, "history fecha_microalbuminuria");
inline constexpr Field MICROALBUMINURIA = unsigned_digits(1185, 5, 0, "history microalbuminuria");
inline constexpr Field CREATININA2 = unsigned_digits(1190, 4, 0, "history creatinina2");
inline constexpr Field FECHA_CREATININA = unsigned_digits(1352, 8, 0, "history fecha_creatinina");
inline constexpr Field CODE_3207 = unsigned_digits(3207, 1, 0, "history code 3207");
inline constexpr Field CODE_3208 = unsigned_digits(3208, 1, 0, "history code 3208");  // the triage class
inline constexpr Field EXTERNAL_CAUSE = unsigned_digits(3209, 2, 0, "history external cause");
inline constexpr Field PURPOSE = signed_digits(3211, 2, 0, "history purpose");
inline constexpr Field CONDITION_CODE = unsigned_digits(3213, 1, 0, "history condition code");
inline constexpr Field LEVEL_CODE = unsigned_digits(3214, 1, 0, "history level code");  // the episode indicator
inline constexpr Field CODE_3236 = text(3236, 1, "history code 3236");
inline constexpr Field INDICATOR_3240 = text(3240, 1, "history indicator 3240");
inline constexpr Field MEASURE_C = signed_digits(3241, 2, 0, "history measure C");
inline constexpr Field DIAGNOSIS_TYPE = text(3243, 1, "history diagnosis type");
// The ten diagnosis codes (n = 1..10); the first is the key of
// ARCHIVO-ENFERMEDAD behind a "2".
inline constexpr int kDiagnoses = 10;
constexpr Field diagnosis(int n) { return text(static_cast<uint32_t>(3244 + 4 * (n - 1)), 4, "history diagnoses"); }
inline constexpr Field CLASS_4284 = text(4284, 1, "history class");
inline constexpr Field ESTADO = text(4285, 1, "ESTADO");
inline constexpr Field MARCA = unsigned_digits(4286, 1, 0, "MARCA");
inline constexpr Field INSURER = unsigned_digits(4287, 10, 0, "insurer code");
inline constexpr Field ACCOUNT_PREFIX = text(4297, 1, "account prefix");
inline constexpr Field ACCOUNT_NUMBER = unsigned_digits(4298, 6, 0, "account number");
inline constexpr Field INSURER_ENTITY = text(4309, 6, "insurer entity code");
inline constexpr Field SERVICE_UNIT = unsigned_digits(4317, 2, 0, "history service unit");  // second service unit
inline constexpr Field DATE_4329 = unsigned_digits(4329, 8, 0, "history date 4329");  // discharge date
inline constexpr Field TIME_4337 = unsigned_digits(4337, 4, 0, "history time 4337");
inline constexpr Field CODE_4341 = text(4341, 4, "history code 4341");
inline constexpr Field BILLING_MARK_OPERATOR = text(6301, 4, "billing-mark operator");
inline constexpr Field BILLING_MARK_DATE = unsigned_digits(6305, 6, 0, "billing-mark date");  // YYMMDD
inline constexpr Field VISUAL_ACUITY_LEFT_1 = unsigned_digits(7358, 3, 0, "history visual acuity left");
inline constexpr Field VISUAL_ACUITY_LEFT_2 = unsigned_digits(7361, 3, 0, "history visual acuity left");
inline constexpr Field VISUAL_ACUITY_RIGHT_1 = unsigned_digits(7364, 3, 0, "history visual acuity right");
inline constexpr Field VISUAL_ACUITY_RIGHT_2 = unsigned_digits(7367, 3, 0, "history visual acuity right");

// Groups.
inline constexpr Field LLAVE = text(0, 23, "LLAVE");          // patient and folio: the prime key
inline constexpr Field FOLIO = text(15, 8, "FOLIO");          // prefix and number (alternate key 1)
inline constexpr Field ALTERNA_2 = text(23, 8);               // the folio date (alternate key 2)
inline constexpr Field ALTERNA_3 = text(41, 10);              // the professional (alternate key 3)
inline constexpr Field AGE = text(55, 4, "history age");      // unit and value
inline constexpr Field INDICATORS_1145 = text(1145, 4, "history indicators 1145");
inline constexpr Field MEASURE_B = text(1072, 6, "history measure B");
inline constexpr Field DIAGNOSES = text(3244, 40, "history diagnoses");
inline constexpr Field ACCOUNT = text(4297, 7, "account key");  // blank prefix and 000000: none
inline constexpr Field BILLING_MARK = text(6301, 10, "billing mark");
inline constexpr Field VISUAL_ACUITY_LEFT = text(7358, 6, "history visual acuity left");
inline constexpr Field VISUAL_ACUITY_RIGHT = text(7364, 6, "history visual acuity right");

inline std::vector<Field> fields() {
  std::vector<Field> f{ID_PACIENTE, FOLIO_PREFIX, FOLIO_NUMBER, DATE, TIME, UNIT_CODE_35, PROFESSIONAL, AGE_UNIT,
                       AGE_VALUE, CODE_142, CONSULTATION_REASON, WEIGHT, MEASURE_A, MEASURE_B_1, MEASURE_B_2,
                       CODE_1115, INDICATOR_1118};
  for (int i = 1; i <= 4; ++i) f.push_back(indicator_1145(i));
  for (Field x : {HEMO_GLICOSILADA, HEMO_GLICO_FECHA, FECHA_MICROALBUMINURIA, MICROALBUMINURIA, CREATININA2,
                  FECHA_CREATININA, CODE_3207, CODE_3208, EXTERNAL_CAUSE, PURPOSE, CONDITION_CODE, LEVEL_CODE,
                  CODE_3236, INDICATOR_3240, MEASURE_C, DIAGNOSIS_TYPE})
    f.push_back(x);
  for (int n = 1; n <= kDiagnoses; ++n) f.push_back(diagnosis(n));
  for (Field x : {CLASS_4284, ESTADO, MARCA, INSURER, ACCOUNT_PREFIX, ACCOUNT_NUMBER, INSURER_ENTITY, SERVICE_UNIT, DATE_4329,
                  TIME_4337, CODE_4341, BILLING_MARK_OPERATOR, BILLING_MARK_DATE, VISUAL_ACUITY_LEFT_1,
                  VISUAL_ACUITY_LEFT_2, VISUAL_ACUITY_RIGHT_1, VISUAL_ACUITY_RIGHT_2})
    f.push_back(x);
  return f;
}
}  // namespace historia_clinica

inline const Layout HISTORIA_CLINICA{
    "HISTORIA-CLINICA", Organization::Indexed, 22000,
    {key(historia_clinica::LLAVE), key(historia_clinica::FOLIO, kDuplicates),
     key(historia_clinica::ALTERNA_2, kDuplicates), key(historia_clinica::ALTERNA_3, kDuplicates),
     key(historia_clinica::ESTADO, kDuplicates)},
    historia_clinica::fields(),
    "PROG\\DATOS\\KQ-HCAPER.S17",
    {historia_clinica::LLAVE, historia_clinica::FOLIO, historia_clinica::ALTERNA_2, historia_clinica::ALTERNA_3,
     historia_clinica::AGE, historia_clinica::INDICATORS_1145, historia_clinica::MEASURE_B,
     historia_clinica::DIAGNOSES, historia_clinica::ACCOUNT, historia_clinica::BILLING_MARK,
     historia_clinica::VISUAL_ACUITY_LEFT, historia_clinica::VISUAL_ACUITY_RIGHT}};
IPS_REGISTER_LAYOUT(HISTORIA_CLINICA);

}  // namespace ips::rec
