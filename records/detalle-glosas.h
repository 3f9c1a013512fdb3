// DETALLE-GLOSAS: the detail text of one state entry of an objection, keyed
// by the objection key, the reason-line number ("01" to "20") and the
// state-entry number ("1" to "8"): a text of 900 characters, a second half
// the screens keep blank, and an area no reader of objections uses.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace detalle_glosas {
inline constexpr Field LLAVE = text(0, 13, "DETG-LLAVE");
inline constexpr Field GLOSA = unsigned_digits(0, 10, 0, "DETG-GLOSA");
inline constexpr Field LINEA = unsigned_digits(10, 2, 0, "DETG-LINEA");
inline constexpr Field ESTADO = unsigned_digits(12, 1, 0, "DETG-ESTADO");
inline constexpr Field TEXTO = text(13, 900, "DETG-TEXTO");
inline constexpr Field TEXTO2 = text(913, 900, "DETG-TEXTO2");
inline constexpr Field AREA = text(13, 1800, "DETG-RENGLONES");  // 20 lines of 90 over both texts
inline constexpr Field RESERVADO = text(1813, 5000);
}  // namespace detalle_glosas

inline const Layout DETALLE_GLOSAS{
    "DETALLE-GLOSAS", Organization::Indexed, 6813,
    {key(detalle_glosas::LLAVE)},
    {detalle_glosas::GLOSA, detalle_glosas::LINEA, detalle_glosas::ESTADO, detalle_glosas::TEXTO,
     detalle_glosas::TEXTO2, detalle_glosas::RESERVADO},
    "\\CONTROL\\KQ-AR-GLOSA2.DAT",
    {detalle_glosas::LLAVE, detalle_glosas::AREA}};
IPS_REGISTER_LAYOUT(DETALLE_GLOSAS);

}  // namespace ips::rec
