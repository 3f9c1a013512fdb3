// MAESTRO-ARTICULOS: the article master of a company (drugs, supplies and
// other inventory items), one 8233-byte record per article.  The prime key is
// the type digit, the group, the number and the class; the drug tariff table
// names an article by the 15 characters of group and number (the drugs have
// type "0"); the bar code is an alternate key.  Articles are described
// outside the system: the name and commercial data, the codes of the drug
// reports, the sale prices.  The stock programs keep the purchase figures on
// it (last cost, date, quantity and supplier of the last purchase, highest
// cost) and, after a purchase, the prices; the older voucher stock issue
// writes a bare record (the key, every other field blank or zero) for a
// billed article that has none.
//
// The amounts are unsigned, 12 whole digits and 2 decimals; the percentages
// of the price table 3 whole digits and 2 decimals; the withholding rate
// keeps a sign, 5 whole digits and 1 decimal.  Dates are YYYYMMDD.  Bytes
// 98-99, 120-133, 140-141, 156-157, 160-172, 180-193, 208-218, 220-221,
// 263-275, 464-499, 6200-6203, 7160-7179, 7199-7202, 7211-7298, 7309-7393,
// 7418, 7421-7434, 7450-8204 and 8215 to the end hold no field.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace maesart {
inline constexpr Field ART_TIPO = unsigned_digits(0, 1, 0, "ART-TIPO");
inline constexpr Field ART_GRUPO = text(1, 2, "ART-GRUPO");
inline constexpr Field ART_NUMERO = text(3, 13, "ART-NUMERO");
inline constexpr Field ART_CLASE = text(16, 2, "ART-CLASE");
// The alternative code: group and code as the voucher lines of group "XP"
// name the article (alternate key 2).
inline constexpr Field ART_CODIGO_ALT = text(18, 15, "ART-CODIGO-ALT");
inline constexpr Field ART_DESCRIPCION = text(33, 50, "ART-DESCRIPCION");
inline constexpr Field ART_MARCA = text(83, 15, "ART-MARCA");
// The ATC code and the article's codes of the drug reports (7 and 8).
inline constexpr Field ART_REFERENCIA = text(100, 15, "ART-REFERENCIA");
inline constexpr Field ART_UNIDAD = text(115, 5, "ART-UNIDAD");
inline constexpr Field ART_AUTORET = signed_digits(134, 6, 1, "ART-AUTORET");
// The reference unit price; 85 % of it is the fall-back cost of an article
// without a purchase cost.
inline constexpr Field ART_VLR_REFERENCIA = unsigned_digits(142, 14, 2, "ART-VLR-REFERENCIA");
// Three descriptive codes (alternate keys 4, 5 and 6).
inline constexpr Field ALTERNA_4 = text(158, 2);
inline constexpr Field ALTERNA_5 = text(173, 1);
inline constexpr Field ALTERNA_6 = text(174, 5);
// The tax class: "0" none; "1", "2", "3" the company's first, second and third rate.
inline constexpr Field ART_IVA = text(179, 1, "ART-IVA");
// The unit cost of the last purchase.
inline constexpr Field ART_COSTO_ULTIMO = unsigned_digits(194, 14, 2, "ART-COSTO-ULTIMO");
// "2": the sale prices follow the purchase cost with each entry's percentage.
inline constexpr Field ART_METODO_PRECIO = text(219, 1, "ART-METODO-PRECIO");
inline constexpr Field ART_CUENTA = text(222, 11, "ART-CUENTA");
inline constexpr Field ART_ANO_ULT_COMPRA = unsigned_digits(233, 4, 0, "ART-ANO-ULT-COMPRA");
inline constexpr Field ART_MES_ULT_COMPRA = unsigned_digits(237, 2, 0, "ART-MES-ULT-COMPRA");
inline constexpr Field ART_DIA_ULT_COMPRA = unsigned_digits(239, 2, 0, "ART-DIA-ULT-COMPRA");
inline constexpr Field ART_FECHA_2 = unsigned_digits(241, 8, 0, "ART-FECHA-2");
inline constexpr Field ALTERNA_7 = ART_FECHA_2;  // alternate key 7
// The second fall-back unit cost, when the reference price is zero too.
inline constexpr Field ART_VLR_3 = unsigned_digits(249, 14, 2, "ART-VLR-3");
// The pharmaceutical form text.
inline constexpr Field ART_OTROS1 = text(276, 50, "ART-OTROS1");
inline constexpr Field ART_OTROS2 = text(326, 50, "ART-OTROS2");
inline constexpr Field ART_OTROS3 = text(376, 50, "ART-OTROS3");
// The drug's code for the service reports ("NP" and ten blanks: outside the
// benefit plan), its national drug code and seven further characters.
inline constexpr Field ART_CODIGO_RIPS = text(426, 12, "ART-CODIGO-RIPS");
inline constexpr Field ART_CODIGO_CUM = text(438, 19, "ART-CODIGO-CUM");
inline constexpr Field ART_OTROS4_FIN = text(457, 7, "ART-OTROS4-FIN");

// ---- ten texts of 30 characters, sixty rows of three texts of 30 ----
inline constexpr int kTexts = 10;
constexpr Field ART_TEXTO(int i) { return text(500 + 30 * static_cast<uint32_t>(i - 1), 30, "ART-TEXTO"); }
inline constexpr int kTextRows = 60;
constexpr Field ART_TEXTOS(int row, int j) {
  return text(800 + 90 * static_cast<uint32_t>(row - 1) + 30 * static_cast<uint32_t>(j - 1), 30, "ART-TEXTOS");
}

// "S": the article's movements are left out of the drug reports.
inline constexpr Field ART_EXCLUIDO = text(6204, 1, "ART-EXCLUIDO");

// ---- the price table: 20 entries of 47 bytes ----
inline constexpr int kPrices = 20;
constexpr uint32_t price_at(int k) { return 6205 + 47 * static_cast<uint32_t>(k - 1); }
// The unit sale price; entry 1 is the price the stock posting uses.
constexpr Field ART_PRECIO_VENTA(int k) { return unsigned_digits(price_at(k), 14, 2, "ART-PRECIO-VENTA"); }
// The percentage over cost of the entry's price.
constexpr Field ART_PRECIO_PORC(int k) { return unsigned_digits(price_at(k) + 14, 5, 2, "ART-PRECIO-PORC"); }
// A second amount; in entry 1 the balance update reads it as the margin
// percentage from which it prices all twenty entries.
constexpr Field ART_PRECIO_VENTA_2(int k) { return unsigned_digits(price_at(k) + 19, 14, 2, "ART-PRECIO-VENTA-2"); }
constexpr Field ART_PRECIO_PORC_2(int k) { return unsigned_digits(price_at(k) + 33, 5, 2, "ART-PRECIO-PORC-2"); }
inline std::vector<Field> price_fields(int k) {
  return {ART_PRECIO_VENTA(k), ART_PRECIO_PORC(k), ART_PRECIO_VENTA_2(k), ART_PRECIO_PORC_2(k)};
}
// The first sale price (entry 1 of the price table).
inline constexpr Field ART_PRECIO_VENTA_1 = ART_PRECIO_VENTA(1);

// The national drug code (CUM) that the stock documents store; blank or NUL
// bytes while none is stored.
inline constexpr Field CUM_ART = text(7145, 15, "CUM-ART");
// "S": the drug has an equivalent (homologous) article, whose key follows.
inline constexpr Field ART_HOMOLOGO = text(7180, 1, "ART-HOMOLOGO");
inline constexpr Field ART_EQUIVALENTE = text(7181, 18, "ART-EQUIVALENTE");
inline constexpr Field ART_CANT_ULT_COMPRA = unsigned_digits(7203, 8, 0, "ART-CANT-ULT-COMPRA");
inline constexpr Field ART_NIT_ULT_COMPRA = unsigned_digits(7299, 10, 0, "ART-NIT-ULT-COMPRA");
inline constexpr Field ART_FECHA_COSTO_MAX = unsigned_digits(7394, 8, 0, "ART-FECHA-COSTO-MAX");
inline constexpr Field ART_COSTO_MAXIMO = unsigned_digits(7402, 14, 2, "ART-COSTO-MAXIMO");
inline constexpr Field ART_COD_FORMA = text(7416, 2, "ART-COD-FORMA");
inline constexpr Field ART_COD_UNIDAD = text(7419, 2, "ART-COD-UNIDAD");
inline constexpr Field ART_CONCENTRACION = text(7435, 15, "ART-CONCENTRACION");
inline constexpr Field ART_OPER_CREA = text(8205, 4, "ART-OPER-CREA");
inline constexpr Field ART_FECHA_CREA = unsigned_digits(8209, 6, 0, "ART-FECHA-CREA");

// Groups: several fields read or written as one.
inline constexpr Field ART_CODIGO = text(0, 18, "ART-CODIGO");
inline constexpr Field ARTICULO = text(1, 15);  // group and number: the drug tariff table's article code
inline constexpr Field ART_FECHA_ULT_COMPRA = unsigned_digits(233, 8, 0, "ART-FECHA-ULT-COMPRA");
inline constexpr Field ART_OTROS4 = text(426, 38, "ART-OTROS4");
inline constexpr Field ART_PRECIOS = text(6205, 940, "ART-PRECIO");

// Every field in record order.
inline std::vector<Field> fields() {
  std::vector<Field> f{ART_TIPO,         ART_GRUPO,          ART_NUMERO,         ART_CLASE,
                       ART_CODIGO_ALT,   ART_DESCRIPCION,    ART_MARCA,          ART_REFERENCIA,
                       ART_UNIDAD,       ART_AUTORET,        ART_VLR_REFERENCIA, ALTERNA_4,
                       ALTERNA_5,        ALTERNA_6,     ART_IVA,            ART_COSTO_ULTIMO,
                       ART_METODO_PRECIO, ART_CUENTA,        ART_ANO_ULT_COMPRA, ART_MES_ULT_COMPRA,
                       ART_DIA_ULT_COMPRA, ART_FECHA_2,      ART_VLR_3,          ART_OTROS1,
                       ART_OTROS2,       ART_OTROS3,         ART_CODIGO_RIPS,    ART_CODIGO_CUM,
                       ART_OTROS4_FIN};
  for (int i = 1; i <= kTexts; ++i) f.push_back(ART_TEXTO(i));
  for (int row = 1; row <= kTextRows; ++row)
    for (int j = 1; j <= 3; ++j) f.push_back(ART_TEXTOS(row, j));
  f.push_back(ART_EXCLUIDO);
  for (int k = 1; k <= kPrices; ++k)
    for (Field x : price_fields(k)) f.push_back(x);
  for (Field x : {CUM_ART, ART_HOMOLOGO, ART_EQUIVALENTE, ART_CANT_ULT_COMPRA, ART_NIT_ULT_COMPRA,
                  ART_FECHA_COSTO_MAX, ART_COSTO_MAXIMO, ART_COD_FORMA, ART_COD_UNIDAD, ART_CONCENTRACION,
                  ART_OPER_CREA, ART_FECHA_CREA})
    f.push_back(x);
  return f;
}
// Read by the service production report over the stretches above: the
// quantity divisor of the billed quantities (zero: quantities unconverted)
// and the 11 digits at 195, copied into its work file.
inline constexpr Field ART_DIVISOR = unsigned_digits(128, 6, 0);
inline constexpr Field ART_DATO_195 = unsigned_digits(195, 11, 0);
// The article's default pharmacy batch, read by the dispensed-drug report.
inline constexpr Field ART_LOTE_DEFECTO = text(422, 4);
}  // namespace maesart

inline const Layout MAESTRO_ARTICULOS{
    "MAESTRO-ARTICULOS", Organization::Indexed, 8233,
    {key(maesart::ART_CODIGO), key(maesart::ART_CLASE, kDuplicates), key(maesart::ART_CODIGO_ALT, kDuplicates),
     key(maesart::ART_DESCRIPCION, kDuplicates), key(maesart::ALTERNA_4, kDuplicates), key(maesart::ALTERNA_5,
     kDuplicates), key(maesart::ALTERNA_6, kDuplicates), key(maesart::ALTERNA_7, kDuplicates)},
    maesart::fields(),
    "\\CONTROL\\KQ-MAESART.DAT",
    {maesart::ART_CODIGO, maesart::ARTICULO, maesart::ART_FECHA_ULT_COMPRA, maesart::ART_OTROS4,
     maesart::ART_PRECIOS}};
IPS_REGISTER_LAYOUT(MAESTRO_ARTICULOS);

// The alternate keys by number.
namespace maesart {
inline constexpr int kKeyCodigoAlt = 2;
}  // namespace maesart

}  // namespace ips::rec
