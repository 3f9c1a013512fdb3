// FACTURA-SERVICIOS as the older screens describe it: the 31500-byte voucher
// record of 83-byte service lines, so that everything after the 140 lines
// lies 1260 bytes earlier than in today's record (the discharge and delivery
// dates, alternate keys 7 and 8, at 13263 and 13323).  The first 57 bytes are
// today's; the older voucher lookup reads only the key.  A file of today's
// record opened through this description answers "39".
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace factura_servicios_31500 {
inline constexpr Field LLAVE = text(0, 9, "llave");
inline constexpr Field SUC = text(0, 2, "suc");
inline constexpr Field CL = text(2, 1, "cl");
inline constexpr Field NRO = text(3, 6, "nro");
inline constexpr Field FECHA = unsigned_digits(9, 8, 0, "fecha");
inline constexpr Field FACTURA = text(17, 7, "cta");
inline constexpr Field NIT = unsigned_digits(24, 10, 0, "nit");
inline constexpr Field ID_HISTORIA = text(34, 15, "id_historia");
inline constexpr Field FECHA_ING_ESTAD = unsigned_digits(49, 8, 0, "fecha_ing_estad");
inline constexpr Field FECHA_SAL_ESTAD = unsigned_digits(13263, 8, 0, "fecha_sal_estad");
inline constexpr Field FECHA_ENTR_RX = unsigned_digits(13323, 8, 0, "fecha_entr_rx");
}  // namespace factura_servicios_31500

inline const Layout FACTURA_SERVICIOS_31500{
    "FACTURA-SERVICIOS-31500", Organization::Indexed, 31500,
    {{0, 9, false}, {3, 6, true}, {9, 8, true}, {17, 7, true}, {24, 10, true}, {34, 15, true}, {49, 8, true},
     {13263, 8, true}, {13323, 8, true}},
    {factura_servicios_31500::SUC, factura_servicios_31500::CL, factura_servicios_31500::NRO,
     factura_servicios_31500::FECHA, factura_servicios_31500::FACTURA, factura_servicios_31500::NIT,
     factura_servicios_31500::ID_HISTORIA, factura_servicios_31500::FECHA_ING_ESTAD,
     factura_servicios_31500::FECHA_SAL_ESTAD, factura_servicios_31500::FECHA_ENTR_RX},
    "\\CONTROL\\KQ-FACSA.DAT",
    {factura_servicios_31500::LLAVE}};
IPS_REGISTER_LAYOUT(FACTURA_SERVICIOS_31500);

}  // namespace ips::rec
