// ARCHIVO-PLANO-LOG: the log text file the routine LOG appends to, one
// 100-character line per call, no keys.  Its name is the caller's (the log
// of the day by default, temp folder + "LOG-" + YYYYMMDD + ".TXT").
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

inline const Layout ARCHIVO_PLANO_LOG{"ARCHIVO-PLANO-LOG", Organization::LineSequential, 100, {}, {}, ""};
IPS_REGISTER_LAYOUT(ARCHIVO_PLANO_LOG);

}  // namespace ips::rec
