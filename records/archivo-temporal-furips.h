// ARCHIVO-TEMPORAL-FURIPS: the service-line work file of the FURIPS export,
// emptied and refilled for each claim's invoice: one 106-byte record per
// voucher class, service code and article reference of the invoice's valued
// voucher lines, with the first line's description and drug code and the
// summed quantity and value.  Read back in key order into the FURIPS2 lines.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_furips {
inline constexpr Field CLASE = unsigned_digits(0, 1, 0, "CLASE-TMP");
inline constexpr Field CODIGO = text(1, 17, "CODIGO-TMP");
inline constexpr Field REFERENCIA = text(18, 15, "REFERENCIA-TMP");
inline constexpr Field DESCRIPCION = text(33, 30, "DESCRIPCION-TMP");
inline constexpr Field CUM = text(63, 15, "CUM-TMP");
inline constexpr Field CANTIDAD = signed_digits(78, 14, 2, "CANTIDAD-TMP");
inline constexpr Field VALOR = signed_digits(92, 14, 2, "VALOR-TMP");
// The key: class, code and reference.
inline constexpr Field LLAVE = text(0, 33, "LLAVE-TMP");
}  // namespace temporal_furips

inline const Layout ARCHIVO_TEMPORAL_FURIPS{
    "ARCHIVO-TEMPORAL-FURIPS",
    Organization::Indexed,
    106,
    {key(temporal_furips::LLAVE)},
    {temporal_furips::CLASE, temporal_furips::CODIGO, temporal_furips::REFERENCIA, temporal_furips::DESCRIPCION,
     temporal_furips::CUM, temporal_furips::CANTIDAD, temporal_furips::VALOR},
    "",
    {temporal_furips::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_FURIPS);

}  // namespace ips::rec
