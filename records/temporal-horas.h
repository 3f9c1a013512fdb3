// TEMPORAL-HORAS: the appointment activity report's hour grid, one 18-byte
// record per professional met in the report: the professional's code and
// the minutes booked in the report period.  The file is the request's own
// and is removed when it ends.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_horas {
inline constexpr Field PROFESIONAL = unsigned_digits(0, 10, 0, "professional");
inline constexpr Field MINUTOS = unsigned_digits(10, 8, 0, "minutes");
}  // namespace temporal_horas

inline const Layout TEMPORAL_HORAS{"TEMPORAL-HORAS",
                                   Organization::Indexed,
                                   18,
                                   {key(temporal_horas::PROFESIONAL)},
                                   {temporal_horas::PROFESIONAL, temporal_horas::MINUTOS},
                                   "C:\\ZELTRIO\\TEMP\\AAAAT1T1T1R.TMP"};
IPS_REGISTER_LAYOUT(TEMPORAL_HORAS);

}  // namespace ips::rec
