// ARCHIVO-TXT: the voucher line text, a line-sequential file that the front
// end puts into the temp folder before a voucher is sent back or sent new:
// one service line of the voucher per text line, up to 500 characters, seven
// "|"-separated fields (warehouse, article code, lot, quantity, value,
// treatment days, one digit).  Named by the request: the temp folder, the
// name item and ".TXT".
#pragma once

#include "vocabulary/record.h"

namespace ips::rec {

namespace txt {
inline constexpr Field LINEA = text(0, 500, "linea");
}  // namespace txt

inline const Layout ARCHIVO_TXT{"ARCHIVO-TXT", Organization::LineSequential, 500, {}, {txt::LINEA}, ""};
IPS_REGISTER_LAYOUT(ARCHIVO_TXT);

}  // namespace ips::rec
