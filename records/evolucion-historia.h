// EVOLUCION-HISTORIA: the evolution notes written in the clinical-history
// folios, one file per year ("KQ-HCEVOX1.S17" with the year's last two
// digits in place of "X1").  The key is the folio's key, the note's date and
// time and a suffix set by the note's writer.  A note carries its
// professional and unit, the orders written with it, its diagnoses and the
// statistical data of the consultation that the billing from clinical
// records copies into the voucher.  The front end marks a note billed
// (operator and date YYMMDD); the ward's dispensing records what was
// delivered against each order in the order's result block.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace evolucion_historia {
inline constexpr Field ID_PACIENTE = text(0, 15, "evolution patient id");
inline constexpr Field FOLIO_PREFIX = text(15, 2, "folio prefix");
inline constexpr Field FOLIO_NUMBER = unsigned_digits(17, 6, 0, "folio number");
inline constexpr Field DATE = unsigned_digits(23, 8, 0, "evolution date");
inline constexpr Field TIME = unsigned_digits(31, 4, 0, "evolution time");
inline constexpr Field KEY_SUFFIX = text(35, 4, "key suffix");  // the writer's operator code
inline constexpr Field TYPE = text(39, 1, "evolution type");  // "E": abbreviated development scale
inline constexpr Field PROFESSIONAL = unsigned_digits(40, 10, 0, "evolution professional");
inline constexpr Field SERVICE_UNIT = unsigned_digits(50, 2, 0, "evolution service unit");
inline constexpr Field WEIGHT = unsigned_digits(52, 3, 0, "evolution weight");  // whole kilograms
inline constexpr Field MEASURE_A = unsigned_digits(55, 3, 0, "evolution measure A");  // height
inline constexpr Field MEASURE_B_1 = unsigned_digits(76, 3, 0, "evolution measure B 1");  // blood pressure
inline constexpr Field MEASURE_B_2 = unsigned_digits(79, 3, 0, "evolution measure B 2");
inline constexpr Field WEIGHT_GRAMS = signed_digits(104, 5, 0, "evolution weight in grams");
// A cytology reading (type "4"): its result and sample-quality characters.
inline constexpr Field CYTOLOGY_RESULT = text(111, 1, "evolution cytology result");
inline constexpr Field SAMPLE_QUALITY = text(112, 1, "evolution sample quality");
// The macro the note was written from (ARCHIVO-MACRO-EVOL): its class digit
// and number ("000000" or blanks: none).
inline constexpr Field MACRO_CLASS = text(118, 1, "evolution macro class");
inline constexpr Field MACRO_NUMBER = unsigned_digits(119, 6, 0, "evolution macro number");
inline constexpr Field ACCESS_ROUTE = unsigned_digits(126, 2, 0, "evolution access route");  // zero: none

// The 30 order entries, 246 bytes apart (n = 1..30): kind (1 drug,
// 2 laboratory, 3 imaging, 4 other, 5 consultation), item code and quantity
// (four whole digits and tenths; an entry counts only when it is above zero).
inline constexpr int kOrders = 30;
constexpr uint32_t order_at(int n) { return static_cast<uint32_t>(328 + 246 * (n - 1)); }
constexpr Field order_kind(int n) { return unsigned_digits(order_at(n), 1, 0, "order kind"); }
constexpr Field order_item(int n) { return text(order_at(n) + 1, 13, "evolution item code"); }
// A drug order's item code is the key of ARCHIVO-POS: the article group and
// the article code.
constexpr Field order_group(int n) { return text(order_at(n) + 1, 2, "order article group"); }
constexpr Field order_article(int n) { return text(order_at(n) + 3, 11, "order article code"); }
constexpr Field order_quantity(int n) { return signed_digits(order_at(n) + 14, 5, 1, "order quantity"); }

// The 30 result blocks of the orders, 398 bytes each from 7708 (n = 1..30),
// block n belonging to order entry n: the interpretation code of its result
// (byte 190), the quantity delivered (four whole digits and tenths, byte
// 310), the care setting of the order ("1" in hospital, "2" ambulatory, byte
// 346), and what the delivery recorded: its voucher (364) and three items
// (373, 379, 386).
inline constexpr int kResults = 30;
constexpr uint32_t result_at(int n) { return static_cast<uint32_t>(7708 + 398 * (n - 1)); }
constexpr Field result_interpretation(int n) { return text(result_at(n) + 190, 1, "evolution result interpretation"); }
constexpr Field delivered_quantity(int n) { return unsigned_digits(result_at(n) + 310, 5, 1, "delivered quantity"); }
constexpr Field care_setting(int n) { return text(result_at(n) + 346, 1, "evolution care setting"); }
constexpr Field delivery_voucher(int n) { return text(result_at(n) + 364, 9, "delivery voucher"); }
constexpr Field delivery_item_373(int n) { return text(result_at(n) + 373, 6, "delivery item 373"); }
constexpr Field delivery_item_379(int n) { return text(result_at(n) + 379, 7, "delivery item 379"); }
constexpr Field delivery_item_386(int n) { return unsigned_digits(result_at(n) + 386, 4, 0, "delivery item 386"); }

inline constexpr int kDiagnoses = 10;
constexpr Field diagnosis(int n) {
  return text(static_cast<uint32_t>(19648 + 4 * (n - 1)), 4, "evolution diagnoses");
}
inline constexpr Field CONDITION_CODE = unsigned_digits(19688, 1, 0, "evolution condition code");  // pregnancy
inline constexpr Field EXTERNAL_CAUSE = unsigned_digits(19689, 2, 0, "evolution external cause");
inline constexpr Field PURPOSE = unsigned_digits(19691, 2, 0, "evolution purpose");
inline constexpr Field LEVEL_CODE = unsigned_digits(19693, 1, 0, "evolution level code");  // state at discharge
inline constexpr Field CODE_19714 = unsigned_digits(19714, 1, 0, "evolution code 19714");  // attending staff
inline constexpr Field AGE_UNIT = text(19715, 1, "age unit");
inline constexpr Field AGE_VALUE = unsigned_digits(19716, 3, 0, "age value");
inline constexpr Field CODE_19719 = text(19719, 4, "evolution code 19719");  // diagnosis of death
inline constexpr Field BILLING_MARK_OPERATOR = text(19733, 4, "billing-mark operator");
inline constexpr Field BILLING_MARK_DATE = unsigned_digits(19737, 6, 0, "billing-mark date");  // YYMMDD
inline constexpr Field INDICATOR_19797 = text(19797, 1, "evolution indicator 19797");  // respiratory symptom
inline constexpr Field INDICATOR_19798 = text(19798, 1, "evolution indicator 19798");  // first time
inline constexpr Field INDICATOR_19799 = text(19799, 1, "evolution indicator 19799");  // skin symptom
inline constexpr Field DIAGNOSIS_TYPE = text(19823, 1, "evolution diagnosis type");
inline constexpr Field CODE_19847 = unsigned_digits(19847, 2, 0, "evolution code 19847");  // gestational age
inline constexpr Field CODE_19858 = text(19858, 1, "evolution code 19858");  // family planning
inline constexpr Field MEASURE_C = unsigned_digits(19869, 2, 0, "evolution measure C");  // prenatal controls
// Mistreatment, violence and mental illness (i = 1..3).
constexpr Field indicator_20265(int i) {
  return text(static_cast<uint32_t>(20264 + i), 1, "evolution indicators 20265");
}
// The note's discharge date and time.
inline constexpr Field DISCHARGE_DATE = unsigned_digits(23604, 8, 0, "evolution discharge date");
inline constexpr Field DISCHARGE_TIME = unsigned_digits(23612, 4, 0, "evolution discharge time");
// The last move of the note to another folio (evolution-file-repair).
inline constexpr Field MOVE_OPERATOR = text(23663, 4, "operator of the last move");
inline constexpr Field MOVE_DATE = unsigned_digits(23667, 6, 0, "date of the last move");  // YYMMDD
inline constexpr Field MOVED_FROM = text(23673, 23, "history key the note was moved from");

// Groups.
inline constexpr Field LLAVE = text(0, 39, "evolution key");
inline constexpr Field FOLIO_KEY = text(0, 23, "folio key");  // the key of the folio the note is written in
inline constexpr Field FOLIO = text(15, 8, "folio");          // alternate key 1
inline constexpr Field ALTERNA_2 = text(23, 8);               // the note's date (alternate key 2)
inline constexpr Field ALTERNA_3 = text(40, 10);              // its professional (alternate key 3)
inline constexpr Field MEASURE_B = text(76, 6, "evolution measure B");
inline constexpr Field DIAGNOSES = text(19648, 40, "evolution diagnoses");
inline constexpr Field AGE = text(19715, 4, "age");
inline constexpr Field MACRO_REFERENCE = text(118, 7, "evolution macro reference");
inline constexpr Field BILLING_MARK = text(19733, 10, "billing mark");
inline constexpr Field INDICATORS_20265 = text(20265, 3, "evolution indicators 20265");
inline constexpr Field RESULT_BLOCK = text(7708, 398 * kResults, "evolution result block");

inline std::vector<Field> fields() {
  std::vector<Field> f{ID_PACIENTE, FOLIO_PREFIX, FOLIO_NUMBER, DATE, TIME, KEY_SUFFIX, TYPE, PROFESSIONAL,
                       SERVICE_UNIT, WEIGHT, MEASURE_A, MEASURE_B_1, MEASURE_B_2, WEIGHT_GRAMS, CYTOLOGY_RESULT, SAMPLE_QUALITY,
                       MACRO_CLASS, MACRO_NUMBER, ACCESS_ROUTE};
  for (int n = 1; n <= kOrders; ++n)
    for (Field x : {order_kind(n), order_item(n), order_quantity(n)}) f.push_back(x);
  for (int n = 1; n <= kResults; ++n)
    for (Field x : {result_interpretation(n), delivered_quantity(n), care_setting(n), delivery_voucher(n),
                    delivery_item_373(n), delivery_item_379(n), delivery_item_386(n)})
      f.push_back(x);
  for (int n = 1; n <= kDiagnoses; ++n) f.push_back(diagnosis(n));
  for (Field x : {CONDITION_CODE, EXTERNAL_CAUSE, PURPOSE, LEVEL_CODE, CODE_19714, AGE_UNIT, AGE_VALUE, CODE_19719,
                  BILLING_MARK_OPERATOR, BILLING_MARK_DATE, INDICATOR_19797, INDICATOR_19798, INDICATOR_19799,
                  DIAGNOSIS_TYPE, CODE_19847, CODE_19858, MEASURE_C})
    f.push_back(x);
  for (int i = 1; i <= 3; ++i) f.push_back(indicator_20265(i));
  f.push_back(DISCHARGE_DATE);
  f.push_back(DISCHARGE_TIME);
  for (Field x : {MOVE_OPERATOR, MOVE_DATE, MOVED_FROM}) f.push_back(x);
  return f;
}
}  // namespace evolucion_historia

inline const Layout EVOLUCION_HISTORIA{
    "EVOLUCION-HISTORIA", Organization::Indexed, 23696,
    {key(evolucion_historia::LLAVE), key(evolucion_historia::FOLIO, kDuplicates),
     key(evolucion_historia::ALTERNA_2, kDuplicates), key(evolucion_historia::ALTERNA_3, kDuplicates)},
    evolucion_historia::fields(),
    "PROG\\DATOS\\KQ-HCEVOX1.S17",
    {evolucion_historia::LLAVE, evolucion_historia::FOLIO_KEY, evolucion_historia::FOLIO,
     evolucion_historia::ALTERNA_2, evolucion_historia::ALTERNA_3, evolucion_historia::MEASURE_B,
     evolucion_historia::DIAGNOSES, evolucion_historia::AGE, evolucion_historia::BILLING_MARK,
     evolucion_historia::INDICATORS_20265, evolucion_historia::RESULT_BLOCK, evolucion_historia::MACRO_REFERENCE}};
IPS_REGISTER_LAYOUT(EVOLUCION_HISTORIA);

}  // namespace ips::rec
