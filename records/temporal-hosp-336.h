// TEMPORAL-HOSP-336: the hospital-stay work file of the quality-indicator
// summary, one 336-byte record per patient: the identification, a discharge
// state digit (that of the first stay stored, "2" once a stay with a death is
// stored) and twenty stay entries of admission and discharge date (YYYYMMDD
// each).  An entry is free while the month of its admission date is zero.
// (The readmission list's work file of the same program name is TEMPORAL-HOSP,
// of 956 bytes.)
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_hosp_336 {
inline constexpr Field ID_PACIENTE = text(0, 15, "patient id");
inline constexpr Field ESTADO = unsigned_digits(15, 1, 0, "discharge state");
inline constexpr int kStays = 20;
constexpr uint32_t stay_at(int n) { return static_cast<uint32_t>(16 + 16 * (n - 1)); }
constexpr Field ingreso(int n) { return unsigned_digits(stay_at(n), 8, 0, "stay admission"); }
constexpr Field egreso(int n) { return unsigned_digits(stay_at(n) + 8, 8, 0, "stay discharge"); }
// The month of a stay's admission date (zero: the entry is free).
constexpr Field ingreso_mes(int n) { return text(stay_at(n) + 4, 2); }

inline std::vector<Field> fields() {
  std::vector<Field> f{ID_PACIENTE, ESTADO};
  for (int n = 1; n <= kStays; ++n)
    for (Field x : {ingreso(n), egreso(n)}) f.push_back(x);
  return f;
}
}  // namespace temporal_hosp_336

inline const Layout TEMPORAL_HOSP_336{"TEMPORAL-HOSP-336", Organization::Indexed, 336,
                                      {key(temporal_hosp_336::ID_PACIENTE)}, temporal_hosp_336::fields(),
                                      "C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TMP"};
IPS_REGISTER_LAYOUT(TEMPORAL_HOSP_336);

}  // namespace ips::rec
