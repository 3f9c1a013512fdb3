// ARCHIVO-TEMPORAL-INFORME: the work file of the objections report, one
// 348-byte record per reported invoice, keyed by the customer's report group,
// its name, the invoice and the customer's related code (the order of the
// answer), and by the invoice alone.  It holds the invoice's dates, value,
// movement columns by reason code and balance base, the first date of each
// objection state and the objection totals.  The program calls it
// ARCHIVO-TEMPORAL.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_informe {
inline constexpr Field GRUPO = unsigned_digits(0, 2, 0, "TMP-GRUPO");
inline constexpr Field NOMBRE = text(2, 40, "TMP-NOMBRE");
inline constexpr Field FACTURA = text(42, 7, "TMP-FACTURA");
inline constexpr Field PREFIJO = text(42, 1, "TMP-PREFIJO");
inline constexpr Field NUMERO = text(43, 6, "TMP-NUMERO");
inline constexpr Field CODIGO = text(49, 10, "TMP-CODIGO");
inline constexpr Field LLAVE = text(0, 59, "TMP-LLAVE");
inline constexpr Field TIPO_ID = text(59, 2, "TMP-TIPO-ID");
inline constexpr Field CIUDAD = unsigned_digits(61, 5, 0, "TMP-CIUDAD");
inline constexpr Field DEPARTAMENTO = unsigned_digits(61, 2, 0, "TMP-DPTO");
inline constexpr Field FECHA_FACT = unsigned_digits(66, 8, 0, "TMP-FECHA-FACT");
inline constexpr Field FECHA_PRES = unsigned_digits(74, 8, 0, "TMP-FECHA-PRES");
inline constexpr Field FECHA_MOV = unsigned_digits(82, 8, 0, "TMP-FECHA-MOV");
inline constexpr Field DIAS = signed_digits(90, 7, 0, "TMP-DIAS");
inline constexpr Field VALOR_FACT = signed_digits(97, 14, 2, "TMP-VALOR-FACT");
// The amount columns: the periods' values up to the last month, the
// payment and receipt movements, the objection answers, the balance base
// (co-payment) and the objected movements.
inline constexpr Field VALOR_PERIODO = signed_digits(111, 14, 2, "TMP-VALOR-PERIODO");
inline constexpr Field ABONOS = signed_digits(125, 14, 2, "TMP-ABONOS");
inline constexpr Field RESPUESTAS = signed_digits(139, 14, 2, "TMP-RESPUESTAS");
inline constexpr Field BASE_SALDO = signed_digits(153, 14, 2, "TMP-BASE-SALDO");
inline constexpr Field GLOSADO = signed_digits(167, 14, 2, "TMP-GLOSADO");
// The first date of the objection states 1 to 5, and the reception date of
// the last objection counted in state 1.
constexpr Field FECHA_ESTADO(int j) {
  return unsigned_digits(181 + 8 * static_cast<uint32_t>(j - 1), 8, 0, "TMP-FECHA-ESTADO");
}
inline constexpr Field FECHA_RECEP = unsigned_digits(221, 8, 0, "TMP-FECHA-RECEP");
// The objection totals: objected of state 1, accepted and answered of state
// 2, objected of state 3, accepted and answered of states 4 and 5.
constexpr Field TOTAL(int k) { return signed_digits(229 + 14 * static_cast<uint32_t>(k - 1), 14, 2, "TMP-TOTAL"); }
inline constexpr int kTotals = 8;
inline constexpr Field MARCA = text(341, 1, "TMP-MARCA");
inline constexpr Field ITEMS = unsigned_digits(342, 6, 0, "TMP-ITEMS");

inline std::vector<Field> fields() {
  std::vector<Field> f{GRUPO,     NOMBRE,    FACTURA,       CODIGO,     TIPO_ID,    CIUDAD,     FECHA_FACT,
                       FECHA_PRES, FECHA_MOV, DIAS,         VALOR_FACT, VALOR_PERIODO, ABONOS, RESPUESTAS,
                       BASE_SALDO, GLOSADO};
  for (int j = 1; j <= 5; ++j) f.push_back(FECHA_ESTADO(j));
  f.push_back(FECHA_RECEP);
  for (int k = 1; k <= kTotals; ++k) f.push_back(TOTAL(k));
  f.push_back(MARCA);
  f.push_back(ITEMS);
  return f;
}
}  // namespace temporal_informe

inline const Layout ARCHIVO_TEMPORAL_INFORME{"ARCHIVO-TEMPORAL-INFORME",
                                             Organization::Indexed,
                                             348,
                                             {key(temporal_informe::LLAVE), key(temporal_informe::FACTURA)},
                                             temporal_informe::fields(),
                                             "C:\\ZELTRIO\\TEMP\\",
                                             {temporal_informe::LLAVE, temporal_informe::PREFIJO,
                                              temporal_informe::NUMERO, temporal_informe::DEPARTAMENTO}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_INFORME);

}  // namespace ips::rec
