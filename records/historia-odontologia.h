// HISTORIA-ODONTOLOGIA: the dental history folios, one record per folio of a
// patient (key: patient identification and folio number), created outside
// this system; the dental billing reads a folio's date, time, reason for
// consultation, diagnoses, external cause, billing flag and staff type.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace historia_odontologia {
inline constexpr Field ID_PACIENTE = text(0, 15, "patient identification");
inline constexpr Field FOLIO_PREFIX = text(15, 2, "folio prefix");
inline constexpr Field FOLIO_NUMBER = unsigned_digits(17, 6, 0, "folio number");  // all zero: no folio
inline constexpr Field DATE = unsigned_digits(23, 8, 0, "date");
inline constexpr Field TIME = unsigned_digits(31, 4, 0, "time of attention");
inline constexpr Field ALTERNA_3 = text(39, 10);
inline constexpr Field CONSULTATION_REASON = text(49, 190, "reason for consultation");
inline constexpr int kDiagnoses = 10;
constexpr Field diagnosis(int n) { return text(static_cast<uint32_t>(10300 + 4 * (n - 1)), 4, "diagnosis"); }
inline constexpr Field EXTERNAL_CAUSE = unsigned_digits(12241, 2, 0, "external cause");
inline constexpr Field BILLING_FLAG = text(12243, 1, "billing flag");  // "S": completes a promotion voucher
inline constexpr Field CODE_12246 = unsigned_digits(12246, 1, 0);
inline constexpr Field TEXT_12247 = text(12247, 20);
inline constexpr Field STAFF_TYPE = unsigned_digits(12267, 1, 0, "staff type");
inline constexpr Field CODE_12268 = text(12268, 4);
inline constexpr Field ALTERNA_4 = text(12301, 1);
// Groups.
inline constexpr Field LLAVE = text(0, 23, "folio key");
inline constexpr Field FOLIO = text(15, 8, "folio");
inline constexpr Field ALTERNA_2 = text(23, 8);
inline constexpr Field DIAGNOSES = text(10300, 40, "diagnoses");

inline std::vector<Field> fields() {
  std::vector<Field> f{ID_PACIENTE, FOLIO_PREFIX, FOLIO_NUMBER, DATE, TIME, ALTERNA_3, CONSULTATION_REASON};
  for (int n = 1; n <= kDiagnoses; ++n) f.push_back(diagnosis(n));
  for (Field x : {EXTERNAL_CAUSE, BILLING_FLAG, CODE_12246, TEXT_12247, STAFF_TYPE, CODE_12268, ALTERNA_4})
    f.push_back(x);
  return f;
}
}  // namespace historia_odontologia

inline const Layout HISTORIA_ODONTOLOGIA{
    "HISTORIA-ODONTOLOGIA", Organization::Indexed, 18000,
    {key(historia_odontologia::LLAVE), key(historia_odontologia::FOLIO, kDuplicates),
     key(historia_odontologia::ALTERNA_2, kDuplicates), key(historia_odontologia::ALTERNA_3, kDuplicates),
     key(historia_odontologia::ALTERNA_4, kDuplicates)},
    historia_odontologia::fields(),
    "PROG\\DATOS\\KQ-HISOD.S17",
    {historia_odontologia::LLAVE, historia_odontologia::FOLIO, historia_odontologia::ALTERNA_2,
     historia_odontologia::DIAGNOSES}};
IPS_REGISTER_LAYOUT(HISTORIA_ODONTOLOGIA);

}  // namespace ips::rec
