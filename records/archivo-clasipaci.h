// ARCHIVO-CLASIPACI: patient classification codes, one file per company.
#pragma once
#include "frame/record.h"

namespace ips::rec {

inline const Layout ARCHIVO_CLASIPACI{
    "ARCHIVO-CLASIPACI", Organization::Indexed, 2042, {{0, 2, false}}, {}, "\\CONTROL\\KQ-CLASPACI.DAT"};

namespace clasipaci {
inline constexpr Field CODIGO = text(0, 2, "COD");
inline constexpr Field NOMBRE = text(2, 40, "NOMBRE-CLASE");
}  // namespace clasipaci

}  // namespace ips::rec
