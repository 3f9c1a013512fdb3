// NEGATIVO-TEMPORAL: the negatives work file of one invoice of a RIPS export
// (operator + "NG" + invoice key + ".TMP" in the temp folder), one 56-byte
// record per voucher line with a negative value: invoice, patient, service
// code, a sequence and the value.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace negativo {
inline constexpr Field FACTURA = text(0, 7, "FACT_NEG");
inline constexpr Field ID_PACIENTE = text(7, 15, "ID_PACI_NEG");
inline constexpr Field CODIGO = text(22, 17, "CODIGO_NEG");
inline constexpr Field SECUENCIA = unsigned_digits(39, 5, 0, "SECU_NEG");
inline constexpr Field LLAVE = text(0, 44, "LLAVE_NEG");
inline constexpr Field VALOR = signed_digits(44, 12, 0, "VALOR_NEG");
}  // namespace negativo

inline const Layout NEGATIVO_TEMPORAL{"NEGATIVO-TEMPORAL",
                                      Organization::Indexed,
                                      56,
                                      {key(negativo::LLAVE)},
                                      {negativo::FACTURA, negativo::ID_PACIENTE, negativo::CODIGO,
                                       negativo::SECUENCIA, negativo::VALOR},
                                      "C:\\ZELTRIO\\TEMP\\AAAANGnnnnnnn.TMP",
                                      {negativo::LLAVE}};
IPS_REGISTER_LAYOUT(NEGATIVO_TEMPORAL);

}  // namespace ips::rec
