// MAESTRO-ARTICULOS: the article master of a company (drugs, supplies and
// other inventory items), one 8233-byte record per article.  The prime key is
// the type digit, the group, the number and the class; the drug tariff table
// names an article by the 15 characters of group and number (the drugs have
// type "0"); the bar code is an alternate key.  The stock programs own the
// rest of the record; the fields here are those the drug tariff lists and
// the voucher entry read.  The amounts are unsigned, 12 whole digits and 2
// decimals; the withholding rate keeps a sign, 5 whole digits and 1 decimal.
#pragma once
#include "frame/record.h"

namespace ips::rec {

namespace maesart {
inline constexpr Field ART_CODIGO = text(0, 18, "ART-CODIGO");
inline constexpr Field ART_TIPO = unsigned_digits(0, 1, 0, "ART-TIPO");
inline constexpr Field ART_GRUPO = text(1, 2, "ART-GRUPO");
inline constexpr Field ART_NUMERO = text(3, 13, "ART-NUMERO");
inline constexpr Field ARTICULO = text(1, 15);  // group and number: the drug tariff table's article code
inline constexpr Field ART_CLASE = text(16, 2, "ART-CLASE");
inline constexpr Field ART_CODIGO_ALT = text(18, 15, "ART-CODIGO-ALT");
inline constexpr Field ART_DESCRIPCION = text(33, 50, "ART-DESCRIPCION");
inline constexpr Field ALTERNA_4 = text(158, 2);
inline constexpr Field ALTERNA_5 = text(173, 1);
inline constexpr Field ALTERNA_6 = text(174, 5);
inline constexpr Field ALTERNA_7 = text(241, 8);
inline constexpr Field ART_REFERENCIA = text(100, 15, "ART-REFERENCIA");
inline constexpr Field ART_UNIDAD = text(115, 5, "ART-UNIDAD");
inline constexpr Field ART_AUTORET = signed_digits(134, 6, 1, "ART-AUTORET");
inline constexpr Field ART_VLR_REFERENCIA = unsigned_digits(142, 14, 2, "ART-VLR-REFERENCIA");
// The tax class: "0" none; "1", "2", "3" the company's first, second and third rate.
inline constexpr Field ART_IVA = text(179, 1, "ART-IVA");
inline constexpr Field ART_COSTO_ULTIMO = unsigned_digits(194, 14, 2, "ART-COSTO-ULTIMO");
inline constexpr Field ART_VLR_3 = unsigned_digits(249, 14, 2, "ART-VLR-3");
inline constexpr Field ART_OTROS1 = text(276, 50, "ART-OTROS1");
inline constexpr Field ART_OTROS2 = text(326, 50, "ART-OTROS2");
inline constexpr Field ART_OTROS3 = text(376, 50, "ART-OTROS3");
inline constexpr Field ART_OTROS4 = text(426, 38, "ART-OTROS4");
// The first sale price (entry 1 of the price table).
inline constexpr Field ART_PRECIO_VENTA_1 = unsigned_digits(6205, 14, 2, "ART-PRECIO-VENTA");
inline constexpr Field ART_HOMOLOGO = text(7180, 1, "ART-HOMOLOGO");
}  // namespace maesart

inline const Layout MAESTRO_ARTICULOS{
    "MAESTRO-ARTICULOS", Organization::Indexed, 8233,
    {key(maesart::ART_CODIGO), key(maesart::ART_CLASE, kDuplicates), key(maesart::ART_CODIGO_ALT, kDuplicates),
     key(maesart::ART_DESCRIPCION, kDuplicates), key(maesart::ALTERNA_4, kDuplicates), key(maesart::ALTERNA_5,
     kDuplicates), key(maesart::ALTERNA_6, kDuplicates), key(maesart::ALTERNA_7, kDuplicates)},
    {maesart::ART_TIPO, maesart::ART_GRUPO, maesart::ART_NUMERO, maesart::ART_CLASE, maesart::ART_CODIGO_ALT,
     maesart::ART_DESCRIPCION, maesart::ART_REFERENCIA, maesart::ART_UNIDAD, maesart::ART_AUTORET,
     maesart::ART_VLR_REFERENCIA, maesart::ART_IVA, maesart::ART_COSTO_ULTIMO, maesart::ART_VLR_3, maesart::ART_OTROS1,
     maesart::ART_OTROS2, maesart::ART_OTROS3, maesart::ART_OTROS4, maesart::ART_PRECIO_VENTA_1,
     maesart::ART_HOMOLOGO},
    "\\CONTROL\\KQ-MAESART.DAT",
    {maesart::ART_CODIGO, maesart::ARTICULO, maesart::ALTERNA_4, maesart::ALTERNA_5, maesart::ALTERNA_6,
     maesart::ALTERNA_7}};
IPS_REGISTER_LAYOUT(MAESTRO_ARTICULOS);

}  // namespace ips::rec
