// MAESTRO-ARTICULOS: the article master of a company (drugs, supplies and
// other inventory items), one 8233-byte record per article.  The prime key is
// the type digit, the group, the number and the class; the drug tariff table
// names an article by the 15 characters of group and number (the drugs have
// type "0").  The stock programs own the rest of the record; the fields here
// are those the drug tariff lists read.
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
}  // namespace maesart

inline const Layout MAESTRO_ARTICULOS{
    "MAESTRO-ARTICULOS", Organization::Indexed, 8233,
    {key(maesart::ART_CODIGO), key(maesart::ART_CLASE, kDuplicates), key(maesart::ART_CODIGO_ALT, kDuplicates),
     key(maesart::ART_DESCRIPCION, kDuplicates), key(maesart::ALTERNA_4, kDuplicates), key(maesart::ALTERNA_5,
     kDuplicates), key(maesart::ALTERNA_6, kDuplicates), key(maesart::ALTERNA_7, kDuplicates)},
    {maesart::ART_TIPO, maesart::ART_GRUPO, maesart::ART_NUMERO, maesart::ART_CLASE, maesart::ART_CODIGO_ALT,
     maesart::ART_DESCRIPCION},
    "\\CONTROL\\KQ-MAESART.DAT",
    {maesart::ART_CODIGO, maesart::ARTICULO, maesart::ALTERNA_4, maesart::ALTERNA_5, maesart::ALTERNA_6,
     maesart::ALTERNA_7}};
IPS_REGISTER_LAYOUT(MAESTRO_ARTICULOS);

}  // namespace ips::rec
