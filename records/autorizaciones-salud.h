// AUTORIZACIONES-SALUD: the health authorizations, one 18689-byte record per
// nine-character authorization key, written outside the system: the
// professionals and specialty of the authorized care, thirty authorized
// articles (warehouse, article, batch, quantity, value) and five payments
// against it.  The company's external-voucher file "\CONTROL\KQ-FACEX.DAT"
// holds records of this layout; the setting authorization-file names the
// file the voucher entry reads.  The meanings of the alternate keys beside
// the patient are not the billing's: they are kept as the writer sets them.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace autorizaciones {
inline constexpr Field LLAVE = text(0, 9, "LLAVE_AUT");
inline constexpr Field ALTERNA_1 = text(9, 8);
inline constexpr Field ALTERNA_2 = text(17, 7);
inline constexpr Field ALTERNA_3 = text(24, 10);
inline constexpr Field ID_PACIENTE = text(34, 15, "ID_AUT");
inline constexpr Field ALTERNA_5 = text(49, 8);
inline constexpr Field COPAGO_ESTIM = text(9310, 9, "COPAGOESTIM");
inline constexpr Field MED_CIR = text(9331, 10, "MEDCIR");
inline constexpr Field MED_AYU = text(9341, 10, "MEDAYU");
inline constexpr Field MED_ANE = text(9351, 10, "MEDANE");
inline constexpr Field MED_INS = text(9361, 10, "MEDINS");
inline constexpr Field MED_OTR = text(9371, 10, "MEDOTR");
inline constexpr Field ESPEC = text(9415, 3, "ESPEC");
inline constexpr Field ALTERNA_6 = text(10678, 8);

// The thirty authorized articles, 66 bytes each (the last 20 hold nothing
// the billing reads).
inline constexpr int kArticles = 30;
constexpr uint32_t article_at(int i) { return 57 + 66 * static_cast<uint32_t>(i - 1); }
constexpr Field ALMACEN(int i) { return text(article_at(i), 5, "ALMACEN"); }
constexpr Field ARTICULO(int i) { return text(article_at(i) + 5, 17, "ARTICULO"); }
constexpr Field COD_LOTE(int i) { return text(article_at(i) + 22, 4, "CODLOTE"); }
constexpr Field CANTIDAD(int i) { return signed_digits(article_at(i) + 26, 8, 2, "CANTIDAD"); }
constexpr Field VALOR(int i) { return signed_digits(article_at(i) + 34, 12, 0, "VALOR"); }

// The five payments, 27 bytes each.
inline constexpr int kPayments = 5;
constexpr uint32_t payment_at(int j) { return 13554 + 27 * static_cast<uint32_t>(j - 1); }
constexpr Field FECHA_ABONO(int j) { return text(payment_at(j), 6, "FECHA_ABONO"); }
constexpr Field SECUENCIA(int j) { return text(payment_at(j) + 6, 9, "SECUENCIA"); }
constexpr Field VALOR_ABONO(int j) { return signed_digits(payment_at(j) + 15, 12, 0, "VALOR"); }

// Groups the older lookup answers whole: an article's first 48 bytes (its
// item), the five professionals of the surgical team, a whole payment.
constexpr Field ARTICULO_ITEM(int i) { return text(article_at(i), 48, "ITEM"); }
inline constexpr Field EQUIPO = text(9331, 50, "EQUIPO");
constexpr Field ABONO(int j) { return text(payment_at(j), 27, "ABONO"); }

inline std::vector<Field> fields() {
  std::vector<Field> f{LLAVE, ALTERNA_1, ALTERNA_2, ALTERNA_3, ID_PACIENTE, ALTERNA_5};
  for (int i = 1; i <= kArticles; ++i)
    for (Field x : {ALMACEN(i), ARTICULO(i), COD_LOTE(i), CANTIDAD(i), VALOR(i)}) f.push_back(x);
  for (Field x : {COPAGO_ESTIM, MED_CIR, MED_AYU, MED_ANE, MED_INS, MED_OTR, ESPEC, ALTERNA_6}) f.push_back(x);
  for (int j = 1; j <= kPayments; ++j)
    for (Field x : {FECHA_ABONO(j), SECUENCIA(j), VALOR_ABONO(j)}) f.push_back(x);
  return f;
}
}  // namespace autorizaciones

inline const Layout AUTORIZACIONES_SALUD{
    "AUTORIZACIONES-SALUD",
    Organization::Indexed,
    18689,
    {{0, 9, false}, {9, 8, true}, {17, 7, true}, {24, 10, true}, {34, 15, true}, {49, 8, true}, {10678, 8, true}},
    autorizaciones::fields(),
    "\\CONTROL\\KQ-FACEX.DAT"};

IPS_REGISTER_LAYOUT(AUTORIZACIONES_SALUD);

}  // namespace ips::rec
