// TEMPORAL-AUD2: the patient change audit report's work file, one whole copy
// of each selected audit record (ARCHIVO-AUD) under the audit record's own
// 39-character key, so that a pass over it gives them in the audit order.
// The file is the request's own and is removed when it ends.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_aud2 {
inline constexpr Field LLAVE = text(0, 39, "LLAVE");
inline constexpr Field RESTO = text(39, 31101);
}  // namespace temporal_aud2

inline const Layout TEMPORAL_AUD2{"TEMPORAL-AUD2", Organization::Indexed, 31140,
                                  {key(temporal_aud2::LLAVE)},        {temporal_aud2::LLAVE, temporal_aud2::RESTO},
                                  "C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TMP"};
IPS_REGISTER_LAYOUT(TEMPORAL_AUD2);

}  // namespace ips::rec
