// The users, stays and newborns files of a RIPS export, line-sequential text
// files of the export folder, one line a record: users (US) of 162
// characters, hospital stays (AH) and newborns (AN) of 164.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

inline const Layout ARCHIVO_PLANO_PACIEN{"ARCHIVO-PLANO-PACIEN", Organization::LineSequential, 162, {}, {}, ""};
inline const Layout ARCHIVO_PLANO_HOSPIT{"ARCHIVO-PLANO-HOSPIT", Organization::LineSequential, 164, {}, {}, ""};
inline const Layout ARCHIVO_PLANO_NACIM{"ARCHIVO-PLANO-NACIM", Organization::LineSequential, 164, {}, {}, ""};
IPS_REGISTER_LAYOUT(ARCHIVO_PLANO_PACIEN);
IPS_REGISTER_LAYOUT(ARCHIVO_PLANO_HOSPIT);
IPS_REGISTER_LAYOUT(ARCHIVO_PLANO_NACIM);

}  // namespace ips::rec
