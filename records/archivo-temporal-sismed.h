// ARCHIVO-TEMPORAL-SISMED: the work record of the drug-price report, 232
// bytes, one per article, third party, drug code, lot and month of the
// stock movements it totals (with the detail switch off, article and lot
// blank and the third party zero: one per drug code and month).  The prime
// key is the first 57 bytes; alternate key 1 the month (duplicates), read in
// month order with the records of one month in the order first written.
// Amounts are signed, 12 whole digits and 2 decimals.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_sismed {
inline constexpr Field ARTICULO = text(0, 18, "ARTICULO");
inline constexpr Field NIT = unsigned_digits(18, 10, 0, "NIT");
inline constexpr Field DROGA = text(28, 18, "DROGA");
inline constexpr Field LOTE = text(46, 9, "LOTE");
inline constexpr Field MES_LLAVE = unsigned_digits(55, 2, 0, "MES_LLAVE");
inline constexpr Field MES = unsigned_digits(57, 2, 0, "MES");
// The movement class of the movement applied last.
inline constexpr Field CLASE = text(59, 2, "CLASE");
inline constexpr Field VLR_MINIMO = signed_digits(66, 14, 2, "VLR_MINIMO");
inline constexpr Field VLR_MAXIMO = signed_digits(80, 14, 2, "VLR_MAXIMO");
inline constexpr Field CANTIDAD = signed_digits(94, 14, 2, "CANTIDAD");
inline constexpr Field VALOR = signed_digits(108, 14, 2, "VALOR");
// The invoice (7 characters, then blanks) of the voucher of the lowest and
// the highest unit value of the sale movements.
inline constexpr Field FACTURA_MINIMO = text(122, 20, "FACTURA_MINIMO");
inline constexpr Field FACTURA_MAXIMO = text(142, 20, "FACTURA_MAXIMO");
// The movement document (6 characters, then blanks) of the lowest and the
// highest unit value of the other movements.
inline constexpr Field DOCUMENTO_MINIMO = text(162, 20, "DOCUMENTO_MINIMO");
inline constexpr Field DOCUMENTO_MAXIMO = text(182, 20, "DOCUMENTO_MAXIMO");
// The reference of the reported lot (its sanitary registration).
inline constexpr Field REFERENCIA_LOTE = text(202, 20, "REFERENCIA_LOTE");
inline constexpr Field RELLENO = text(222, 10, "RELLENO");

inline constexpr Field LLAVE = text(0, 57, "LLAVE");
inline constexpr uint32_t kLength = 232;
}  // namespace temporal_sismed

inline const Layout ARCHIVO_TEMPORAL_SISMED{
    "ARCHIVO-TEMPORAL-SISMED", Organization::Indexed, temporal_sismed::kLength,
    {key(temporal_sismed::LLAVE), key(temporal_sismed::MES, kDuplicates)},
    {temporal_sismed::ARTICULO, temporal_sismed::NIT, temporal_sismed::DROGA, temporal_sismed::LOTE,
     temporal_sismed::MES_LLAVE, temporal_sismed::MES, temporal_sismed::CLASE, temporal_sismed::VLR_MINIMO,
     temporal_sismed::VLR_MAXIMO, temporal_sismed::CANTIDAD, temporal_sismed::VALOR, temporal_sismed::FACTURA_MINIMO,
     temporal_sismed::FACTURA_MAXIMO, temporal_sismed::DOCUMENTO_MINIMO, temporal_sismed::DOCUMENTO_MAXIMO,
     temporal_sismed::REFERENCIA_LOTE, temporal_sismed::RELLENO},
    "",
    {temporal_sismed::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_SISMED);

// PLANO-SISMED: the national drug-price file, "|"-separated lines of 300
// characters in the export folder ("MED100MPRE", the period's end date, "NI",
// "00" and the company's tax number, ".TXT").
inline const Layout PLANO_SISMED{"PLANO-SISMED", Organization::LineSequential, 300, {}, {}, ""};
IPS_REGISTER_LAYOUT(PLANO_SISMED);

}  // namespace ips::rec
