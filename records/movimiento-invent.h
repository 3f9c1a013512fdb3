// MOVIMIENTO-INVENT: the stock movements of a company, one 2304-byte record
// per quantity of one article moved in one warehouse and lot on one date
// under one document.  The file "KQ-MOVINV.DAT" lies beside the balances
// ("KQ-SALDO.DAT") in the "\CONTROL\" folder of the company or in a month
// folder.
//
// The prime key is warehouse, article, lot, date and document key; its first
// 32 characters are the key of the item's balance record (ARCHIVO-SALDOS),
// its first 40 the item-day that the day settle works on.  The document key
// (alternate key 2, no duplicates) is the transaction code, the series ("1"
// in the movements of a voucher), the document number and the line sequence;
// the movements of one voucher share its first nine characters.  A record
// whose transaction code is "99" is no movement: with the document key "999",
// "999999" and a transaction type it is that type's document counter, whose
// MOV-TIPO-DOC holds the last document number given out.
//
// Quantities and values are signed, 12 whole digits and 2 decimals, the sign
// in the high half of the last byte; MOV-VALOR is the cost value that the
// balance programs compute, MOV-VLR-VENTA the billed or document amount.
// Bytes 52 to 57 and 374 to 2275 hold no field.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace movinv {
inline constexpr Field ALMACEN = text(0, 5, "MOV-ALMACEN");
inline constexpr Field TIPO_ART = unsigned_digits(5, 1, 0, "MOV-TIPO-ART");
inline constexpr Field GRUPO_ART = text(6, 2, "MOV-GRUPO-ART");
inline constexpr Field NUMERO_ART = text(8, 13, "MOV-NUMERO-ART");
inline constexpr Field CLASE_ART = text(21, 2, "MOV-CLASE-ART");
inline constexpr Field LOTE = unsigned_digits(23, 9, 0, "MOV-LOTE");
inline constexpr Field ANO = unsigned_digits(32, 4, 0, "MOV-ANO");
inline constexpr Field MES = unsigned_digits(36, 2, 0, "MOV-MES");
inline constexpr Field DIA = unsigned_digits(38, 2, 0, "MOV-DIA");
inline constexpr Field COD_TRANS = text(40, 2, "MOV-COD-TRANS");
inline constexpr Field SUBCOD = text(42, 1, "MOV-SUBCOD");
inline constexpr Field NUMERO_DOC = text(43, 6, "MOV-NUMERO-DOC");
inline constexpr Field SECUENCIA = unsigned_digits(49, 3, 0, "MOV-SECUENCIA");
inline constexpr Field CANTIDAD = signed_digits(58, 14, 2, "MOV-CANTIDAD");
inline constexpr Field VALOR = signed_digits(72, 14, 2, "MOV-VALOR");
inline constexpr Field VLR_VENTA = signed_digits(86, 14, 2, "MOV-VLR-VENTA");
inline constexpr Field NIT = unsigned_digits(100, 10, 0, "MOV-NIT");
inline constexpr Field FACTURA = text(110, 7, "MOV-FACTURA");
inline constexpr Field REFERENCIA = text(117, 43, "MOV-REFERENCIA");
inline constexpr Field CENTRO_COSTO = text(160, 4, "MOV-CENTRO-COSTO");
inline constexpr Field TIPO_DOC = text(164, 6, "MOV-TIPO-DOC");
inline constexpr Field DIGITO_170 = unsigned_digits(170, 1, 0, "MOV-DIGITO-170");
inline constexpr Field TEXTO_171 = text(171, 2, "MOV-TEXTO-171");
inline constexpr Field DETALLE = text(173, 30, "MOV-DETALLE");
inline constexpr Field NUM_2 = unsigned_digits(203, 10, 0, "MOV-NUM-2");
inline constexpr Field TIPO_COMPROB = text(213, 1, "MOV-TIPO-COMPROB");
inline constexpr Field TEXTO_214 = text(214, 30, "MOV-TEXTO-214");
inline constexpr Field NUMERO_244 = unsigned_digits(244, 6, 0, "MOV-NUMERO-244");
inline constexpr Field TEXTO_250 = text(250, 1, "MOV-TEXTO-250");
inline constexpr Field TEXTO_251 = text(251, 5, "MOV-TEXTO-251");
inline constexpr Field TEXTO_256 = text(256, 4, "MOV-TEXTO-256");
inline constexpr Field NUMERO_260 = unsigned_digits(260, 10, 0, "MOV-NUMERO-260");
inline constexpr Field NUMERO_270 = unsigned_digits(270, 6, 0, "MOV-NUMERO-270");
inline constexpr Field TEXTO_276 = text(276, 4, "MOV-TEXTO-276");
inline constexpr Field DIGITO_280 = unsigned_digits(280, 1, 0, "MOV-DIGITO-280");
inline constexpr Field NUMERO_281 = unsigned_digits(281, 4, 0, "MOV-NUMERO-281");
inline constexpr Field DIGITO_285 = unsigned_digits(285, 1, 0, "MOV-DIGITO-285");
inline constexpr Field TEXTO_286 = text(286, 10, "MOV-TEXTO-286");
inline constexpr Field FECHA_2 = unsigned_digits(296, 8, 0, "MOV-FECHA-2");
inline constexpr Field TEXTO_304 = text(304, 60, "MOV-TEXTO-304");
inline constexpr Field TEXTO_364 = text(364, 10, "MOV-TEXTO-364");
inline constexpr Field EXT_1 = text(2276, 4, "MOV-EXT-1");
inline constexpr Field EXT_2 = text(2280, 6, "MOV-EXT-2");
inline constexpr Field EXT_3 = text(2286, 4, "MOV-EXT-3");
inline constexpr Field EXT_4 = text(2290, 4, "MOV-EXT-4");
inline constexpr Field EXT_5 = text(2294, 6, "MOV-EXT-5");
inline constexpr Field EXT_6 = text(2300, 4, "MOV-EXT-6");

// Groups: several fields read or written as one.
inline constexpr Field LLAVE = text(0, 52, "MOV-LLAVE");
inline constexpr Field ARTICULO = text(5, 18, "MOV-ARTICULO");
// Warehouse, article and lot: the key of the item's balance record.
inline constexpr Field ITEM = text(0, 32);
// Warehouse and article.
inline constexpr Field ALMACEN_ARTICULO = text(0, 23);
// Warehouse, article, lot and date: the item-day.
inline constexpr Field ITEM_DIA = text(0, 40);
inline constexpr Field FECHA = unsigned_digits(32, 8, 0, "MOV-FECHA");
inline constexpr Field DOCUMENTO = text(40, 12, "MOV-DOCUMENTO");
// Transaction code, series and document number: the document's prefix.
inline constexpr Field DOCUMENTO_PREFIJO = text(40, 9);
// Transaction code and series: the transaction type's key.
inline constexpr Field COD_SUBCOD = text(40, 3);
// The reference area after the invoice: the voucher number and " FAC" in
// the movements of a voucher.
inline constexpr Field FACTURA_REF = text(110, 10);
// MOV-FACTURA and MOV-REFERENCIA together.
inline constexpr Field REFERENCIA_50 = text(110, 50);
inline constexpr Field NUMERO_281_5 = unsigned_digits(281, 5);
// The operator and year-month of the voucher's last correction.
inline constexpr Field EXT_1_2 = text(2276, 10);
inline constexpr Field ALTERNA_5 = text(256, 20);

inline constexpr uint32_t kLength = 2304;
}  // namespace movinv

inline const Layout MOVIMIENTO_INVENT{
    "MOVIMIENTO-INVENT", Organization::Indexed, movinv::kLength,
    {key(movinv::LLAVE), key(movinv::ARTICULO, kDuplicates), key(movinv::DOCUMENTO), key(movinv::NIT, kDuplicates),
     key(movinv::FECHA, kDuplicates), key(movinv::ALTERNA_5, kDuplicates)},
    {movinv::ALMACEN,      movinv::TIPO_ART,     movinv::GRUPO_ART,   movinv::NUMERO_ART,  movinv::CLASE_ART,
     movinv::LOTE,         movinv::ANO,          movinv::MES,         movinv::DIA,         movinv::COD_TRANS,
     movinv::SUBCOD,       movinv::NUMERO_DOC,   movinv::SECUENCIA,   movinv::CANTIDAD,    movinv::VALOR,
     movinv::VLR_VENTA,    movinv::NIT,          movinv::FACTURA,     movinv::REFERENCIA,  movinv::CENTRO_COSTO,
     movinv::TIPO_DOC,     movinv::DIGITO_170,   movinv::TEXTO_171,   movinv::DETALLE,     movinv::NUM_2,
     movinv::TIPO_COMPROB, movinv::TEXTO_214,    movinv::NUMERO_244,  movinv::TEXTO_250,   movinv::TEXTO_251,
     movinv::TEXTO_256,    movinv::NUMERO_260,   movinv::NUMERO_270,  movinv::TEXTO_276,   movinv::DIGITO_280,
     movinv::NUMERO_281,   movinv::DIGITO_285,   movinv::TEXTO_286,   movinv::FECHA_2,     movinv::TEXTO_304,
     movinv::TEXTO_364,    movinv::EXT_1,        movinv::EXT_2,       movinv::EXT_3,       movinv::EXT_4,
     movinv::EXT_5,        movinv::EXT_6},
    "\\CONTROL\\KQ-MOVINV.DAT",
    {movinv::LLAVE, movinv::ARTICULO, movinv::ITEM, movinv::ALMACEN_ARTICULO, movinv::ITEM_DIA, movinv::FECHA,
     movinv::DOCUMENTO, movinv::DOCUMENTO_PREFIJO, movinv::COD_SUBCOD, movinv::FACTURA_REF, movinv::REFERENCIA_50,
     movinv::NUMERO_281_5, movinv::EXT_1_2, movinv::ALTERNA_5}};
IPS_REGISTER_LAYOUT(MOVIMIENTO_INVENT);

// The alternate keys by number.
namespace movinv {
inline constexpr int kKeyArticulo = 1;
inline constexpr int kKeyDocumento = 2;
inline constexpr int kKeyNit = 3;
inline constexpr int kKeyFecha = 4;
}  // namespace movinv

}  // namespace ips::rec
