// TEMPORAL-DROGA: the work file of the billed-drug list in the temp folder,
// one 124-byte entry per article and batch of a patient's drug vouchers on
// one invoice: the article's description, use-code text, reference and bar
// code, and the summed quantity and (discounted) value of its lines.  The
// quantity and value are signed, 12 whole digits and 2 decimals.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_droga {
inline constexpr Field GRUPO = text(0, 2, "GRUPO");
inline constexpr Field COD_ART = text(2, 13, "COD_ART");
inline constexpr Field CLASE_ART = text(15, 2, "CLASE_ART");
inline constexpr Field COD_LOTE = text(17, 4, "COD_LOTE");
inline constexpr Field LLAVE = text(0, 21, "ARTICULO");
inline constexpr Field DESCRIPCION = text(21, 30, "DESCRIPCION");
inline constexpr Field LABORATORIO = text(51, 20, "LABORATORIO");
inline constexpr Field REFERENCIA = text(71, 10, "REF");
inline constexpr Field CANTIDAD = signed_digits(81, 14, 2, "CANTIDAD");
inline constexpr Field VALOR = signed_digits(95, 14, 2, "VALOR");
inline constexpr Field COD_BARRAS = text(109, 15, "COD_BARRAS");
}  // namespace temporal_droga

inline const Layout TEMPORAL_DROGA{
    "TEMPORAL-DROGA",
    Organization::Indexed,
    124,
    {key(temporal_droga::LLAVE), key(temporal_droga::COD_BARRAS, kDuplicates)},
    {temporal_droga::GRUPO, temporal_droga::COD_ART, temporal_droga::CLASE_ART, temporal_droga::COD_LOTE,
     temporal_droga::DESCRIPCION, temporal_droga::LABORATORIO, temporal_droga::REFERENCIA, temporal_droga::CANTIDAD,
     temporal_droga::VALOR, temporal_droga::COD_BARRAS},
    "C:\\ZELTRIO\\TEMP\\KQ-MEDICAMENTOS.DAT",
    {temporal_droga::LLAVE}};
IPS_REGISTER_LAYOUT(TEMPORAL_DROGA);

}  // namespace ips::rec
