// FACTURA-SERVICIOS-EXT: the authorizations kept in the service voucher's
// own layout, "\CONTROL\KQ-FACEX.DAT": the same 32760-byte record and keys
// as FACTURA-SERVICIOS.  The billing filter query lists them beside the
// vouchers; a company without the file has no authorizations.
#pragma once
#include "records/factura-servicios.h"

namespace ips::rec {

inline const Layout FACTURA_SERVICIOS_EXT{"FACTURA-SERVICIOS-EXT",
                                          Organization::Indexed,
                                          FACTURA_SERVICIOS.length,
                                          FACTURA_SERVICIOS.keys,
                                          factura_servicios::fields(),
                                          "\\CONTROL\\KQ-FACEX.DAT",
                                          {factura_servicios::LLAVE, factura_servicios::FACTURA}};
IPS_REGISTER_LAYOUT(FACTURA_SERVICIOS_EXT);

}  // namespace ips::rec
