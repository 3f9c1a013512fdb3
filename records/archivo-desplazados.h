// ARCHIVO-DESPLAZADOS: the displaced-persons register of a company, one
// 2182-byte record per person, keyed by the identity number; the four name
// parts together are the alternate key.  Only the fields the register list
// reads are named here.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace desplazados {
inline constexpr Field CEDULA = text(0, 15, "cedula");
inline constexpr Field _1ER_APEL = text(15, 15, "_1er_apel");
inline constexpr Field _2DO_APEL = text(30, 15, "_2do_apel");
inline constexpr Field _1ER_NOM = text(45, 12, "_1er_nom");
inline constexpr Field _2DO_NOM = text(57, 12, "_2do_nom");
inline constexpr Field NOMBRE = text(15, 54);  // the four parts (alternate key 1)
}  // namespace desplazados

inline const Layout ARCHIVO_DESPLAZADOS{
    "ARCHIVO-DESPLAZADOS", Organization::Indexed, 2182,
    {key(desplazados::CEDULA), key(desplazados::NOMBRE, kDuplicates)},
    {desplazados::CEDULA, desplazados::_1ER_APEL, desplazados::_2DO_APEL, desplazados::_1ER_NOM,
     desplazados::_2DO_NOM},
    "\\CONTROL\\KQ-DESPL.DAT",
    {desplazados::NOMBRE}};
IPS_REGISTER_LAYOUT(ARCHIVO_DESPLAZADOS);

}  // namespace ips::rec
