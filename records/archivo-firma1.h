// ARCHIVO-FIRMA1: the signatures printed on an invoice, a record-sequential
// file of 8755-byte records without key ("KQ-ARCHFIRM1.DAT" in the
// company's "\CONTROL\" folder), kept outside the system.  The signed print
// reads its first record only, and of it these three fields.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace firma1 {
inline constexpr Field ID_GERENTE = text(44, 10, "ID-GER1");
inline constexpr Field ID_GLOSAS = text(404, 10, "ID-GLOSA2");
inline constexpr Field FIRMA_FACTURA = text(5329, 1, "FIRM-FAC");
}  // namespace firma1

inline const Layout ARCHIVO_FIRMA1{"ARCHIVO-FIRMA1",
                                   Organization::RecordSequential,
                                   8755,
                                   {},
                                   {firma1::ID_GERENTE, firma1::ID_GLOSAS, firma1::FIRMA_FACTURA},
                                   "\\CONTROL\\KQ-ARCHFIRM1.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_FIRMA1);

}  // namespace ips::rec
