// ARCHIVO-CLASIPACI: patient classification codes, one file per company.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace clasipaci {
inline constexpr Field CODIGO = text(0, 2, "COD");
inline constexpr Field NOMBRE = text(2, 40, "NOMBRE-CLASE");
}  // namespace clasipaci

inline const Layout ARCHIVO_CLASIPACI{
    "ARCHIVO-CLASIPACI", Organization::Indexed, 2042,
    {key(clasipaci::CODIGO)},
    {clasipaci::CODIGO, clasipaci::NOMBRE},
    "\\CONTROL\\KQ-CLASPACI.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_CLASIPACI);

}  // namespace ips::rec
