// ARCHIVO-TEMPORAL of the revenue by payment report (registered as
// ARCHIVO-TEMPORAL-INGRESOS-PAGO): one 198-byte record per service line (the
// voucher class) and voucher number ("000000" without detail), with five
// payment entries (E, C, P, A, T) of a voucher count and a whole-peso amount,
// the period, and the patient, entity and doctor of the voucher that made it.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_ingresos_pago {
inline constexpr int kPayments = 5;
inline constexpr Field LLAVE = text(0, 7, "LLAVE-INGRESOS");
inline constexpr Field LINEA = text(0, 1, "LINEA");
inline constexpr Field FACT = unsigned_digits(1, 6, 0, "FACT");
constexpr size_t pago_at(int n) { return 7 + 16 * static_cast<size_t>(n - 1); }
constexpr Field CANTIDAD(int n) { return signed_digits(pago_at(n), 5, 0, "CANTIDAD"); }
constexpr Field VALOR(int n) { return signed_digits(pago_at(n) + 5, 11, 0, "VALOR"); }
inline constexpr Field PERIODO = text(87, 6, "PERIODO");
inline constexpr Field PACIENTE = text(93, 30, "PACIENTE");
inline constexpr Field ENTIDAD = text(123, 30, "ENTIDAD");
inline constexpr Field MEDICO = text(153, 30, "MEDICO");
inline constexpr Field IDENTIFICACION = text(183, 15, "IDENTIFICACION");

inline std::vector<Field> fields() {
  std::vector<Field> f{LINEA, FACT};
  for (int n = 1; n <= kPayments; ++n) {
    f.push_back(CANTIDAD(n));
    f.push_back(VALOR(n));
  }
  for (Field x : {PERIODO, PACIENTE, ENTIDAD, MEDICO, IDENTIFICACION}) f.push_back(x);
  return f;
}
}  // namespace temporal_ingresos_pago

inline const Layout ARCHIVO_TEMPORAL_INGRESOS_PAGO{"ARCHIVO-TEMPORAL-INGRESOS-PAGO",
                                                   Organization::Indexed,
                                                   198,
                                                   {key(temporal_ingresos_pago::LLAVE)},
                                                   temporal_ingresos_pago::fields(),
                                                   "C:\\ZELTRIO\\TEMP\\TEMPORAL.TMP",
                                                   {temporal_ingresos_pago::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_INGRESOS_PAGO);

}  // namespace ips::rec
