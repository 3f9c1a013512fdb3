// ARCHIVO-FIRMA: the signature file of the electronic invoice, fixed 5619-byte
// records without key.  The print data only opens it for input and closes
// it; no endpoint reads or writes its records.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace firma {
inline constexpr Field REGISTRO = text(0, 5619);
}  // namespace firma

inline const Layout ARCHIVO_FIRMA{"ARCHIVO-FIRMA", Organization::RecordSequential, 5619, {}, {firma::REGISTRO},
                                  "\\CONTROL\\KQ-ARCHFIRM.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_FIRMA);

}  // namespace ips::rec
