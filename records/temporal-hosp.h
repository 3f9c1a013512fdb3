// TEMPORAL-HOSP: the readmission list's work file, one 956-byte record per
// patient: the identification, an indicator digit and twenty episode slots of
// 47 bytes (account key, two diagnoses, admission and discharge dates, the
// interval in signed digits and the professional).  A slot is free while the
// month of its admission date is zero.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_hosp {
inline constexpr Field ID_PACIENTE = text(0, 15, "patient id");
inline constexpr Field INDICADOR = unsigned_digits(15, 1, 0, "indicator");
inline constexpr int kSlots = 20;
constexpr uint32_t slot_at(int n) { return static_cast<uint32_t>(16 + 47 * (n - 1)); }
constexpr Field cuenta(int n) { return text(slot_at(n), 7, "slot account"); }
constexpr Field diag1(int n) { return text(slot_at(n) + 7, 4, "slot diagnosis 1"); }
constexpr Field diag2(int n) { return text(slot_at(n) + 11, 4, "slot diagnosis 2"); }
constexpr Field ingreso(int n) { return unsigned_digits(slot_at(n) + 15, 8, 0, "slot admission"); }
constexpr Field retiro(int n) { return unsigned_digits(slot_at(n) + 23, 8, 0, "slot discharge"); }
constexpr Field intervalo(int n) { return signed_digits(slot_at(n) + 31, 6, 0, "slot interval"); }
constexpr Field medico(int n) { return unsigned_digits(slot_at(n) + 37, 10, 0, "slot professional"); }
// The month of a slot's admission date (zero: the slot is free).
constexpr Field ingreso_mes(int n) { return text(slot_at(n) + 19, 2); }

inline std::vector<Field> fields() {
  std::vector<Field> f{ID_PACIENTE, INDICADOR};
  for (int n = 1; n <= kSlots; ++n)
    for (Field x : {cuenta(n), diag1(n), diag2(n), ingreso(n), retiro(n), intervalo(n), medico(n)}) f.push_back(x);
  return f;
}
}  // namespace temporal_hosp

inline const Layout TEMPORAL_HOSP{"TEMPORAL-HOSP", Organization::Indexed, 956,
                                  {key(temporal_hosp::ID_PACIENTE)}, temporal_hosp::fields(),
                                  "C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TMP"};
IPS_REGISTER_LAYOUT(TEMPORAL_HOSP);

}  // namespace ips::rec
