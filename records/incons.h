// INCONS: the inconsistency text list of the budget income from the ledger,
// a line-sequential file of 91-character lines in the temp folder (operator
// code, the time HHMMSS and ".TXT"): one line for each credit journal line
// that finds no budget item, with the line's lot, voucher, document, date,
// account, third party, reference and amount between commas.
#pragma once

#include "vocabulary/record.h"

namespace ips::rec {

namespace incons_txt {
inline constexpr Field LINEA = text(0, 91, "INCONS-LINEA");
}  // namespace incons_txt

inline const Layout INCONS{"INCONS", Organization::LineSequential, 91, {}, {incons_txt::LINEA},
                           "C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TXT"};
IPS_REGISTER_LAYOUT(INCONS);

}  // namespace ips::rec
