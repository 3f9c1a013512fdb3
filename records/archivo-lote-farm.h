// ARCHIVO-LOTE-FARM: the pharmacy batches of a company's articles, one
// 2220-byte record per nine-digit batch code, kept outside the system.  Every
// alternate key allows duplicates: several batches share an article, a
// description, a printed batch number, a month or a product code.  Bytes 120
// to the end hold no field of the billing but the sanitary registration.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace lote_farm {
inline constexpr Field COD_LOTE = unsigned_digits(0, 9, 0, "COD_LOTE");
// The batch's article: the prime key of MAESTRO-ARTICULOS.
inline constexpr Field ARTICULO = text(9, 18, "ART_LOTE");
inline constexpr Field DESCRIP = text(27, 30, "DESCRIP_LOTE");
inline constexpr Field LABORATORIO = text(57, 30, "LAB_LOTE");
// The batch number as the maker prints it.
inline constexpr Field LOTE = text(87, 12, "LOTE");
inline constexpr Field ANO_MES = unsigned_digits(99, 6, 0, "ANO_MES_LOTE");
inline constexpr Field PRODUCTO = text(105, 15, "PRODUCTO_LOTE");
// The batch's sanitary registration (INVIMA).
// The batch's date of entry, YYMMDD.
inline constexpr Field FECHA = text(176, 6, "FECHA_LOTE");
inline constexpr Field INVIMA = text(200, 20, "INVIMA_LOTE");
}  // namespace lote_farm

inline const Layout ARCHIVO_LOTE_FARM{
    "ARCHIVO-LOTE-FARM",
    Organization::Indexed,
    2220,
    {{0, 9, false}, {9, 18, true}, {27, 30, true}, {87, 12, true}, {99, 6, true}, {105, 15, true}},
    {lote_farm::COD_LOTE, lote_farm::ARTICULO, lote_farm::DESCRIP, lote_farm::LABORATORIO, lote_farm::LOTE,
     lote_farm::ANO_MES, lote_farm::PRODUCTO, lote_farm::FECHA, lote_farm::INVIMA},
    "\\CONTROL\\KQ-LOTEF.DAT"};

IPS_REGISTER_LAYOUT(ARCHIVO_LOTE_FARM);

}  // namespace ips::rec
