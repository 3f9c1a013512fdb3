// REGCONT: the accounting control record of a company, a record-sequential
// file of 26-byte records.
#pragma once
#include "frame/record.h"

namespace ips::rec {

namespace regcont {
// The control year without its century.
inline constexpr Field ANO = unsigned_digits(20, 2, 0, "ANO-REGCONT");
}  // namespace regcont

inline const Layout REGCONT{
    "REGCONT", Organization::RecordSequential, 26, {}, {regcont::ANO}, "\\CONTROL\\KQ-REGCONT.DAT"};
IPS_REGISTER_LAYOUT(REGCONT);

}  // namespace ips::rec
