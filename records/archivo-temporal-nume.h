// ARCHIVO-TEMPORAL-NUME: the work files of the two-pass invoice header
// tools, indexed by the invoice key.  The annulment's (47 bytes: the key and
// the invoice's description) and the co-payment repair's (48 bytes: the
// key, the invoice's co-payment total as 12 whole digits and 2 decimals,
// the type-1 and type-2 totals and the estimated co-payment to store).
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_nume {
inline constexpr Field LLAVE = text(0, 7, "LLAVE");
inline constexpr Field DESCRIP = text(7, 40, "DESCRIP");
inline constexpr Field COPAGO_TOTAL = signed_digits(7, 14, 2, "COPAGO_TOTAL");
inline constexpr Field COPAGO_1 = unsigned_digits(21, 9, 0, "COPAGO_1");
inline constexpr Field COPAGO_2 = unsigned_digits(30, 9, 0, "COPAGO_2");
inline constexpr Field COPAGO_ESTIM = unsigned_digits(39, 9, 0, "COPAGO_ESTIM");
}  // namespace temporal_nume

inline const Layout ARCHIVO_TEMPORAL_NUME{"ARCHIVO-TEMPORAL-NUME", Organization::Indexed, 47,
                                          {key(temporal_nume::LLAVE)},
                                          {temporal_nume::LLAVE, temporal_nume::DESCRIP},
                                          "C:\\ZELTRIO\\TEMP\\"};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_NUME);

inline const Layout ARCHIVO_TEMPORAL_COPAGOS{"ARCHIVO-TEMPORAL-COPAGOS", Organization::Indexed, 48,
                                             {key(temporal_nume::LLAVE)},
                                             {temporal_nume::LLAVE, temporal_nume::COPAGO_TOTAL,
                                              temporal_nume::COPAGO_1, temporal_nume::COPAGO_2,
                                              temporal_nume::COPAGO_ESTIM},
                                             "C:\\ZELTRIO\\TEMP\\"};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_COPAGOS);

}  // namespace ips::rec
