// ARCHIVO-COMPONENTES-LAB: the laboratory components (the parts a test
// reports, each with its name), for the whole installation; kept outside the
// system.  Only the code and the name are used here.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace componentes_lab {
inline constexpr Field CODIGO = text(0, 10, "CODIGO");
inline constexpr Field NOMBRE = text(10, 80, "NOMBRE");
}  // namespace componentes_lab

inline const Layout ARCHIVO_COMPONENTES_LAB{
    "ARCHIVO-COMPONENTES-LAB", Organization::Indexed, 31031,
    {key(componentes_lab::CODIGO), key(componentes_lab::NOMBRE)},
    {componentes_lab::CODIGO, componentes_lab::NOMBRE},
    "\\PROG\\DATOS\\KQ-COMPOLAB.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_COMPONENTES_LAB);

}  // namespace ips::rec
