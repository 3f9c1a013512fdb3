// The files of the closing step of a RIPS export, line-sequential text
// files of the export folder, one line a record: transactions (AF), grouped
// services (AD) and copayments (PU) of 230 characters, the control file (CT)
// of 43; and the reading description through which the step counts the
// lines of every RIPS file of the remittance, 350 characters a line.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

inline const Layout ARCHIVO_PLANO_TRANS{"ARCHIVO-PLANO-TRANS", Organization::LineSequential, 230, {}, {}, ""};
inline const Layout ARCHIVO_PLANO_AGRUP{"ARCHIVO-PLANO-AGRUP", Organization::LineSequential, 230, {}, {}, ""};
inline const Layout ARCHIVO_PLANO_COPA{"ARCHIVO-PLANO-COPA", Organization::LineSequential, 230, {}, {}, ""};
inline const Layout ARCHIVO_PLANO_CONTROL{"ARCHIVO-PLANO-CONTROL", Organization::LineSequential, 43, {}, {}, ""};
inline const Layout ARCHIVO_PLANO_PROVIS{"ARCHIVO-PLANO-PROVIS", Organization::LineSequential, 350, {}, {}, ""};
IPS_REGISTER_LAYOUT(ARCHIVO_PLANO_TRANS);
IPS_REGISTER_LAYOUT(ARCHIVO_PLANO_AGRUP);
IPS_REGISTER_LAYOUT(ARCHIVO_PLANO_COPA);
IPS_REGISTER_LAYOUT(ARCHIVO_PLANO_CONTROL);
IPS_REGISTER_LAYOUT(ARCHIVO_PLANO_PROVIS);

}  // namespace ips::rec
