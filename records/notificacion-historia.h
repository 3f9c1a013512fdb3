// NOTIFICACION-HISTORIA: the clinical-record notifications, written outside
// the system; the notification list reads them.  Only what the list reads
// is named: the patient, the date key, the time shown after it, the
// operator, the text and the billing operator (blank while none).
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace notificacion {
inline constexpr Field PATIENT = text(0, 15, "patient identification");
inline constexpr Field KEY_15 = text(15, 8, "key part 15");
inline constexpr Field DATE_KEY = text(23, 8, "date key");  // alternate key 1
inline constexpr Field KEY_31 = text(31, 4, "key part 31");
inline constexpr Field OPERATOR = text(35, 4, "operator code");
inline constexpr Field CHAR_39 = text(39, 1, "char 39");
inline constexpr Field TEXT = text(40, 475, "notification text");
inline constexpr Field BYTES_515 = text(515, 500, "bytes 515");
inline constexpr Field BILLING_OPERATOR = text(1015, 4, "billing operator");
inline constexpr Field REST = text(1019, 1010, "rest");

// Groups.
inline constexpr Field KEY = text(0, 39, "notification key");
}  // namespace notificacion

inline const Layout NOTIFICACION_HISTORIA{
    "NOTIFICACION-HISTORIA", Organization::Indexed, 2029,
    {key(notificacion::KEY), key(notificacion::DATE_KEY, kDuplicates)},
    {notificacion::PATIENT, notificacion::KEY_15, notificacion::DATE_KEY, notificacion::KEY_31,
     notificacion::OPERATOR, notificacion::CHAR_39, notificacion::TEXT, notificacion::BYTES_515,
     notificacion::BILLING_OPERATOR, notificacion::REST},
    "PROG\\DATOS\\KQ-HCNOT.S17",
    {notificacion::KEY}};
IPS_REGISTER_LAYOUT(NOTIFICACION_HISTORIA);

}  // namespace ips::rec
