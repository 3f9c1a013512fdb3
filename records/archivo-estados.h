// ARCHIVO-ESTADOS: a company's collection states, the states that an account
// or invoice header can carry; one 563-byte record per two-digit state code
// with its description.  The records are entered outside the system; no
// endpoint writes one.  The 541 bytes after the description carry no field.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace estados {
inline constexpr Field ID = unsigned_digits(0, 2, 0, "ID");
inline constexpr Field DESCRIPCION = text(2, 20, "DESCRIPCION");
inline constexpr Field RESERVADO = text(22, 541);
}  // namespace estados

inline const Layout ARCHIVO_ESTADOS{"ARCHIVO-ESTADOS",
                                    Organization::Indexed,
                                    563,
                                    {key(estados::ID), key(estados::DESCRIPCION, kDuplicates)},
                                    {estados::ID, estados::DESCRIPCION},
                                    "\\CONTROL\\KQ-ESTADOS.DAT",
                                    {estados::RESERVADO}};
IPS_REGISTER_LAYOUT(ARCHIVO_ESTADOS);

}  // namespace ips::rec
