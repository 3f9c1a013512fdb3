// ARCHIVO-TEMPORAL-VACUNACION: the prepared work file the vaccination care
// export pages through, one 966-byte record per attended service with the
// patient's demographics, the invoice values and the vaccination data (dose
// number, vaccine, dose kind, priority-population stage).  It is prepared
// outside the system and only read: prime key the first 30 bytes (code 18,
// specialty 3, voucher key 9), alternate key 1 the voucher date at 195
// (duplicates).  The fields are read where the export's entry takes them.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_vacunacion {
inline constexpr Field LLAVE = text(0, 30, "LLAVE");
inline constexpr Field FECHA = text(195, 8, "FECHA_FACT");
inline constexpr uint32_t kLength = 966;
}  // namespace temporal_vacunacion

inline const Layout ARCHIVO_TEMPORAL_VACUNACION{"ARCHIVO-TEMPORAL-VACUNACION",
                                                Organization::Indexed,
                                                temporal_vacunacion::kLength,
                                                {key(temporal_vacunacion::LLAVE),
                                                 key(temporal_vacunacion::FECHA, kDuplicates)},
                                                {temporal_vacunacion::LLAVE, temporal_vacunacion::FECHA},
                                                ""};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_VACUNACION);

}  // namespace ips::rec
