// EQUIVALENCIAS-OPERADOR: the laboratory system's user codes, one 1019-byte
// record per five-character code, each naming the system's operator code and
// a ten-digit identification number.  One file for the whole data share
// ("PROG\DATOS\KQ-EQUI-OPE.DAT" under the data root).  The number is an
// alternate key without duplicates: no two codes carry the same number, and
// a write or rewrite that would is refused with "22".  Several codes may name
// one operator.  The reserve is blank and nothing reads it.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace equi_ope {
inline constexpr Field LAB = text(0, 5, "lab-code");
inline constexpr Field OPERADOR = text(5, 4, "operator-code");
inline constexpr Field ID = unsigned_digits(9, 10, 0, "operator-id");
inline constexpr Field RESERVA = text(19, 1000, "equivalence-reserve");
}  // namespace equi_ope

inline const Layout EQUIVALENCIAS_OPERADOR{"EQUIVALENCIAS-OPERADOR",
                                           Organization::Indexed,
                                           1019,
                                           {key(equi_ope::LAB), key(equi_ope::ID)},
                                           {equi_ope::LAB, equi_ope::OPERADOR, equi_ope::ID, equi_ope::RESERVA},
                                           "PROG\\DATOS\\KQ-EQUI-OPE.DAT"};
IPS_REGISTER_LAYOUT(EQUIVALENCIAS_OPERADOR);

}  // namespace ips::rec
