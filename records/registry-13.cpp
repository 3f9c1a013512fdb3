// Registers the layouts of the invoice header field lookups: the capitation
// contracts.
#include "records/archivo-cont-cap.h"

namespace ips::rec {
IPS_REGISTER_LAYOUT(ARCHIVO_CONT_CAP);
}  // namespace ips::rec
