// ARCHIVO-TEMPORAL-DISPENSA: the work file of the dispensation report, one
// selected dispensing record a record: the first 64 bytes of the
// CONTROL-DISPENSACION record, byte for byte, under its 16-character key.
// The program calls it ARCHIVO-TEMPORAL; it is registered under a name of
// its own because other work records hold that name.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_dispensa {
inline constexpr Field KEY = text(0, 16, "dispensation key");
inline constexpr Field VOUCHER = text(16, 9, "voucher key");
inline constexpr Field PATIENT = text(25, 15, "patient identification");
inline constexpr Field FOLIO = text(40, 8, "folio");
inline constexpr Field DATE = text(48, 8, "dispensation date");
inline constexpr Field HOUR = text(56, 2, "dispensation hour");
inline constexpr Field MINUTE = text(58, 2, "dispensation minute");
inline constexpr Field CARRIED = text(60, 4, "carried");
}  // namespace temporal_dispensa

inline const Layout ARCHIVO_TEMPORAL_DISPENSA{
    "ARCHIVO-TEMPORAL-DISPENSA",
    Organization::Indexed,
    64,
    {key(temporal_dispensa::KEY)},
    {temporal_dispensa::KEY, temporal_dispensa::VOUCHER, temporal_dispensa::PATIENT, temporal_dispensa::FOLIO,
     temporal_dispensa::DATE, temporal_dispensa::HOUR, temporal_dispensa::MINUTE, temporal_dispensa::CARRIED},
    "C:\\ZELTRIO\\TEMP\\"};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_DISPENSA);

}  // namespace ips::rec
