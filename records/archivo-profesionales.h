// ARCHIVO-PROFESIONALES: the professionals who attend patients.  Its fields
// beyond the code and the name belong to the professionals register.
#pragma once
#include "frame/record.h"

namespace ips::rec {

inline const Layout ARCHIVO_PROFESIONALES{
    "ARCHIVO-PROFESIONALES", Organization::Indexed, 2576,
    {{0, 10, false}, {10, 50, true}, {506, 1, true}, {557, 7, true}},
    {unsigned_digits(0, 10)},
    "\\CONTROL\\KQ-ARCHPROF.DAT"};

// The older 2556-byte layout of the same file, whose name has 30 characters.
inline const Layout ARCHIVO_PROFESIONALES_2556{
    "ARCHIVO-PROFESIONALES-2556", Organization::Indexed, 2556,
    {{0, 10, false}, {10, 30, true}, {486, 1, true}, {537, 7, true}},
    {unsigned_digits(0, 10)},
    "\\CONTROL\\KQ-ARCHPROF.DAT"};

namespace profesionales {
inline constexpr Field CODIGO = unsigned_digits(0, 10, 0, "COD-PROF");
inline constexpr Field NOMBRE = text(10, 50, "NOMBRE-PROF");
inline constexpr Field NOMBRE_2556 = text(10, 30, "NOMBRE-PROF");
}  // namespace profesionales

}  // namespace ips::rec
