// The FURIPS files of the accident insurer, line-sequential text in the
// export folder: FURIPS1, one claim line of up to 2000 characters per claim,
// and FURIPS2, one service line of up to 139 characters per service billed
// on a claim's invoice.  Named by the export (the provider's habilitation
// code and the remittance date).
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

inline const Layout ARCHIVO_PLANO_FURIPS1{"ARCHIVO-SALIDA-FURIPS1", Organization::LineSequential, 2000, {}, {}, ""};
inline const Layout ARCHIVO_PLANO_FURIPS2{"ARCHIVO-PLANO-FACT-FURIPS2", Organization::LineSequential, 139, {}, {}, ""};
IPS_REGISTER_LAYOUT(ARCHIVO_PLANO_FURIPS1);
IPS_REGISTER_LAYOUT(ARCHIVO_PLANO_FURIPS2);

}  // namespace ips::rec
