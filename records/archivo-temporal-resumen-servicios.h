// The two work files of the invoice service digest.  The program calls them
// ARCHIVO-TEMPORAL1 and ARCHIVO-TEMPORAL2; they are registered under names
// of their own.
//
// ARCHIVO-TEMPORAL1-RESUMEN-SERVICIOS (138 bytes): one record per summary
// key (the voucher date and service unit when asked, the class, the line's
// name and code, the warehouse when asked) with the summed quantity and
// prorated value (12 whole digits and 2 decimals), and the reference and
// account code of the line that made it.
//
// ARCHIVO-TEMPORAL2-RESUMEN-SERVICIOS (146 bytes): the same records
// regrouped by folio (a new folio for each service unit in key order), the
// folio standing where the date stood in the key; the date, reference and
// account code of the folio record's first summary record.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal1_resumen_servicios {
inline constexpr Field FECHA = text(0, 8, "FECHA");
inline constexpr Field UNIDAD = text(8, 2, "UNIDAD");
inline constexpr Field CL = text(10, 1, "CL");
inline constexpr Field DESCRIP = text(11, 50, "DESCRIP");
inline constexpr Field COD = text(61, 17, "COD");
inline constexpr Field SEPARADOR = text(78, 1);
inline constexpr Field ALM = text(79, 5, "ALM");
inline constexpr Field REF = text(84, 15, "REF");
inline constexpr Field CANT = signed_digits(99, 14, 2, "CANT");
inline constexpr Field VLR = signed_digits(113, 14, 2, "VLR");
inline constexpr Field CTA = text(127, 11, "CTA");
// The key, and its part after the date.
inline constexpr Field LLAVE = text(0, 84, "LLAVE");
inline constexpr Field RESTO_LLAVE = text(8, 76);
}  // namespace temporal1_resumen_servicios

inline const Layout ARCHIVO_TEMPORAL1_RESUMEN_SERVICIOS{
    "ARCHIVO-TEMPORAL1-RESUMEN-SERVICIOS", Organization::Indexed, 138,
    {key(temporal1_resumen_servicios::LLAVE)},
    {temporal1_resumen_servicios::FECHA, temporal1_resumen_servicios::UNIDAD, temporal1_resumen_servicios::CL,
     temporal1_resumen_servicios::DESCRIP, temporal1_resumen_servicios::COD, temporal1_resumen_servicios::SEPARADOR,
     temporal1_resumen_servicios::ALM, temporal1_resumen_servicios::REF, temporal1_resumen_servicios::CANT,
     temporal1_resumen_servicios::VLR, temporal1_resumen_servicios::CTA},
    "C:\\ZELTRIO\\TEMP\\AAAAHHMMSS.TEM",
    {temporal1_resumen_servicios::LLAVE, temporal1_resumen_servicios::RESTO_LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL1_RESUMEN_SERVICIOS);

namespace temporal2_resumen_servicios {
inline constexpr Field FOLIO = text(0, 8, "FOLIO");
inline constexpr Field UNIDAD = text(8, 2, "UNIDAD");
inline constexpr Field CL = text(10, 1, "CL");
inline constexpr Field DESCRIP = text(11, 50, "DESCRIP");
inline constexpr Field COD = text(61, 18, "COD");  // the line code and its blank
inline constexpr Field ALM = text(79, 5, "ALM");
inline constexpr Field FECHA = text(84, 8, "FECHA");
inline constexpr Field REF = text(92, 15, "REF");
inline constexpr Field CANT = signed_digits(107, 14, 2, "CANT");
inline constexpr Field VLR = signed_digits(121, 14, 2, "VLR");
inline constexpr Field CTA = text(135, 11, "CTA");
inline constexpr Field LLAVE = text(0, 84, "LLAVE");
inline constexpr Field RESTO_LLAVE = text(8, 76);
}  // namespace temporal2_resumen_servicios

inline const Layout ARCHIVO_TEMPORAL2_RESUMEN_SERVICIOS{
    "ARCHIVO-TEMPORAL2-RESUMEN-SERVICIOS", Organization::Indexed, 146,
    {key(temporal2_resumen_servicios::LLAVE)},
    {temporal2_resumen_servicios::FOLIO, temporal2_resumen_servicios::UNIDAD, temporal2_resumen_servicios::CL,
     temporal2_resumen_servicios::DESCRIP, temporal2_resumen_servicios::COD, temporal2_resumen_servicios::ALM,
     temporal2_resumen_servicios::FECHA, temporal2_resumen_servicios::REF, temporal2_resumen_servicios::CANT,
     temporal2_resumen_servicios::VLR, temporal2_resumen_servicios::CTA},
    "C:\\ZELTRIO\\TEMP\\AAAAHHMMSS.TMP",
    {temporal2_resumen_servicios::LLAVE, temporal2_resumen_servicios::RESTO_LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL2_RESUMEN_SERVICIOS);

}  // namespace ips::rec
