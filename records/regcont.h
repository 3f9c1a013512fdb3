// REGCONT: the accounting control record of a company, a record-sequential
// file of 26-byte records.
#pragma once
#include "frame/record.h"

namespace ips::rec {

inline const Layout REGCONT{
    "REGCONT", Organization::RecordSequential, 26, {}, {}, "\\CONTROL\\KQ-REGCONT.DAT"};
IPS_REGISTER_LAYOUT(REGCONT);

}  // namespace ips::rec
