// The service files of a RIPS export, line-sequential text files of the
// export folder, one line a record: consultations (AC), procedures (AP),
// emergency observation (AU) and other services (AT) of 164 characters,
// medicines (AM) of 184.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

inline const Layout ARCHIVO_PLANO_CONSUL{"ARCHIVO-PLANO-CONSUL", Organization::LineSequential, 164, {}, {}, ""};
inline const Layout ARCHIVO_PLANO_PROCED{"ARCHIVO-PLANO-PROCED", Organization::LineSequential, 164, {}, {}, ""};
inline const Layout ARCHIVO_PLANO_URGEN{"ARCHIVO-PLANO-URGEN", Organization::LineSequential, 164, {}, {}, ""};
inline const Layout ARCHIVO_PLANO_MEDIC{"ARCHIVO-PLANO-MEDIC", Organization::LineSequential, 184, {}, {}, ""};
inline const Layout ARCHIVO_PLANO_SERVIC{"ARCHIVO-PLANO-SERVIC", Organization::LineSequential, 164, {}, {}, ""};
IPS_REGISTER_LAYOUT(ARCHIVO_PLANO_CONSUL);
IPS_REGISTER_LAYOUT(ARCHIVO_PLANO_PROCED);
IPS_REGISTER_LAYOUT(ARCHIVO_PLANO_URGEN);
IPS_REGISTER_LAYOUT(ARCHIVO_PLANO_MEDIC);
IPS_REGISTER_LAYOUT(ARCHIVO_PLANO_SERVIC);

}  // namespace ips::rec
