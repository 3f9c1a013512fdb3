// EVOLUCION-ODONTOLOGIA: the dental evolution notes, filed under their folio
// (key: patient identification, folio number, date, time and four further
// characters), created outside this system; the dental billing reads a
// note's date, time, diagnoses, external cause, billing flag, staff type,
// procedure type and fluorosis mark.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace evolucion_odontologia {
inline constexpr Field ID_PACIENTE = text(0, 15, "patient identification");
inline constexpr Field FOLIO_PREFIX = text(15, 2, "folio prefix");
inline constexpr Field FOLIO_NUMBER = unsigned_digits(17, 6, 0, "folio number");
inline constexpr Field DATE = unsigned_digits(23, 8, 0, "date");
inline constexpr Field TIME = unsigned_digits(31, 4, 0, "time of attention");
inline constexpr Field KEY_SUFFIX = text(35, 4);
inline constexpr Field ALTERNA_3 = text(40, 10);
inline constexpr int kDiagnoses = 10;
constexpr Field diagnosis(int n) { return text(static_cast<uint32_t>(13761 + 4 * (n - 1)), 4, "diagnosis"); }
inline constexpr Field CODE_13801 = unsigned_digits(13801, 1, 0);
inline constexpr Field EXTERNAL_CAUSE = unsigned_digits(13802, 2, 0, "external cause");
inline constexpr Field BILLING_FLAG = text(13804, 1, "billing flag");
inline constexpr Field CODE_13807 = unsigned_digits(13807, 1, 0);
inline constexpr Field TEXT_13808 = text(13808, 20);
inline constexpr Field STAFF_TYPE = unsigned_digits(13828, 1, 0, "staff type");
inline constexpr Field CODE_13829 = text(13829, 4);
inline constexpr Field CODE_13833 = text(13833, 4);
inline constexpr Field FINISHED = text(13837, 1, "finished treatment");  // "S": the treatment is finished
inline constexpr Field PROCEDURE_TYPE = unsigned_digits(13838, 1, 0, "procedure type");
inline constexpr Field FLUOROSIS = text(13840, 1, "fluorosis mark");  // "0".."3" pass to the voucher
// Groups.
inline constexpr Field LLAVE = text(0, 39, "evolution key");
inline constexpr Field FOLIO_KEY = text(0, 23, "folio key");
inline constexpr Field FOLIO = text(15, 8, "folio");
inline constexpr Field ALTERNA_2 = text(23, 8);
inline constexpr Field DIAGNOSES = text(13761, 40, "diagnoses");

inline std::vector<Field> fields() {
  std::vector<Field> f{ID_PACIENTE, FOLIO_PREFIX, FOLIO_NUMBER, DATE, TIME, KEY_SUFFIX, ALTERNA_3};
  for (int n = 1; n <= kDiagnoses; ++n) f.push_back(diagnosis(n));
  for (Field x : {CODE_13801, EXTERNAL_CAUSE, BILLING_FLAG, CODE_13807, TEXT_13808, STAFF_TYPE, CODE_13829,
                  CODE_13833, FINISHED, PROCEDURE_TYPE, FLUOROSIS})
    f.push_back(x);
  return f;
}
}  // namespace evolucion_odontologia

inline const Layout EVOLUCION_ODONTOLOGIA{
    "EVOLUCION-ODONTOLOGIA", Organization::Indexed, 25002,
    {key(evolucion_odontologia::LLAVE), key(evolucion_odontologia::FOLIO, kDuplicates),
     key(evolucion_odontologia::ALTERNA_2, kDuplicates), key(evolucion_odontologia::ALTERNA_3, kDuplicates)},
    evolucion_odontologia::fields(),
    "PROG\\DATOS\\KQ-ODEVO.S17",
    {evolucion_odontologia::LLAVE, evolucion_odontologia::FOLIO_KEY, evolucion_odontologia::FOLIO,
     evolucion_odontologia::ALTERNA_2, evolucion_odontologia::DIAGNOSES}};
IPS_REGISTER_LAYOUT(EVOLUCION_ODONTOLOGIA);

}  // namespace ips::rec
